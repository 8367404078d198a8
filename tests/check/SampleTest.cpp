// The shipped sample as `kestrix export` writes it: every option set checks
// clean of errors, and its preview looks as it did when it was reviewed.
#include "PngFile.h"
#include "ProgramRun.h"
#include "Rasterizer.h"
#include "RsdChecker.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace check {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Exports the sample from model/ to out/ship.rsd with the given options.
void ExportSample(const TempDir& temp, const std::vector<std::string>& options) {
    fs::create_directories(temp.path() / "model");
    fs::create_directories(temp.path() / "out");
    for (const char* name : {"ship.ms3d", "deck.tim", "sail.tim"}) {
        fs::copy_file(fs::path(KESTRIX_SAMPLES) / name, temp.path() / "model" / name,
                      fs::copy_options::overwrite_existing);
    }
    std::vector<std::string> arguments{"export", "model/ship.ms3d", "-o", "out/ship.rsd"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    testing_support::ProgramRun run = testing_support::RunKestrixProgram(arguments, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

TEST(Sample, EveryExportChecksCleanOfErrors) {
    const std::vector<std::string> optionSets[] = {
        {},
        {"--copy-tims"},
        {"--no-textures"},
        {"--no-colours"},
        {"--flat", "--no-groups"},
        {"--no-textures", "--no-colours", "--flat", "--no-groups"},
    };
    for (const auto& options : optionSets) {
        TempDir temp;
        ExportSample(temp, options);
        Diagnostics diagnostics;
        LoadRsdSet((temp.path() / "out/ship.rsd").string(), diagnostics);
        for (const Diagnostic& diagnostic : diagnostics) {
            EXPECT_EQ(diagnostic.severity, Severity::Warning)
                << testing::PrintToString(options) << ": " << FormatDiagnostic(diagnostic);
        }
    }
}

// The commands as a user runs them on the export.
TEST(Sample, CheckAndPreviewRunFromTheProgram) {
    TempDir temp;
    ExportSample(temp, {"--copy-tims"});
    using testing_support::RunKestrixProgram;
    testing_support::ProgramRun run = RunKestrixProgram({"check", "out/ship.rsd"}, temp.path());
    // Warnings only (the writer's D lines and full-width u), which fail the
    // check only when asked to.
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("out/ship.rsd: 0 errors, "), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
    run = RunKestrixProgram({"check", "--strict", "out/ship.rsd"}, temp.path());
    EXPECT_EQ(run.exitCode, 1) << run.out;

    run = RunKestrixProgram({"preview", "out/ship.rsd", "-o", "out/ship.png", "--size", "64x48", "--yaw", "-30"},
                            temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    RgbImage image;
    std::string error;
    ASSERT_TRUE(ReadPngFile((temp.path() / "out/ship.png").string(), image, error)) << error;
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 48);

    const std::vector<std::string> usageErrors[] = {
        {"preview", "out/ship.rsd"},
        {"preview", "out/ship.rsd", "-o", "out/bad.png", "--size", "0x10"},
        {"preview", "out/ship.rsd", "-o", "out/bad.png", "--pitch", "up"},
        {"check"},
        {"check", "a.rsd", "b.rsd"},
    };
    for (const auto& arguments : usageErrors) {
        run = RunKestrixProgram(arguments, temp.path());
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(arguments);
        EXPECT_EQ(run.err.rfind("kestrix: ", 0), 0u) << run.err;
        EXPECT_FALSE(fs::exists(temp.path() / "out/bad.png"));
    }
}

// Compared by a tolerance: another compiler or optimisation level may move
// an edge pixel or round a shade the other way.
TEST(Sample, PreviewMatchesTheReviewedImage) {
    TempDir temp;
    ExportSample(temp, {"--copy-tims"});
    Diagnostics diagnostics;
    RsdSet set = LoadRsdSet((temp.path() / "out/ship.rsd").string(), diagnostics);
    ASSERT_FALSE(HasErrors(diagnostics));
    PreviewView view;
    view.width = view.height = 128;
    view.yawDegrees = -30;
    view.pitchDegrees = 20;
    RgbImage image = RenderPreview(set, view);

    RgbImage expected;
    std::string error;
    ASSERT_TRUE(ReadPngFile((fs::path(KESTRIX_CHECK_DATA) / "preview/ship-128.png").string(), expected, error))
        << error;
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);
    int differing = 0;
    int shaded = 0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 3) {
        int largest = 0;
        for (std::size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(image.pixels[i + c] - expected.pixels[i + c]));
        if (largest > 24) ++differing;
        if (largest > 0) ++shaded;
    }
    EXPECT_LE(differing, 128 * 128 / 100) << shaded << " pixels differ at all";
}

}  // namespace
}  // namespace check
