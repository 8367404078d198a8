// The shipped sample as `kestrix export` writes it: every option set checks
// clean of errors, and its preview looks as it did when it was reviewed.
#include "PngFile.h"
#include "ProgramRun.h"
#include "Rasterizer.h"
#include "RsdChecker.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
