// The shipped sample as `kestrix export` writes it: every option set checks
// clean of errors, and check, preview and info run from the program.
#include "check/RsdChecker.h"
#include "consoleformats/Tmd.h"
#include "images/PngFile.h"
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"
#include "vram/Vram.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace check {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Exports the sample from model/ to out/ship.rsd with the given options.
void ExportSample(const TempDir& temp, const std::vector<std::string>& options) {
    const testing_support::ProgramRun run = testing_support::ExportSample(temp.path(), KESTRIX_SAMPLES, options);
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
        base::Diagnostics diagnostics;
        LoadRsdSet((temp.path() / "out/ship.rsd").string(), diagnostics);
        for (const base::Diagnostic& diagnostic : diagnostics) {
            EXPECT_EQ(diagnostic.severity, base::Severity::Warning)
                << testing::PrintToString(options) << ": " << base::FormatDiagnostic(diagnostic);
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

    run = RunKestrixProgram(
        {"preview", "out/ship.rsd", "-o", "out/ship.png", "--smooth", "--size", "64x48", "--yaw", "-30"}, temp.path());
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

// A TMD model with its TIM image, through the program's command line.
TEST(Program, ChecksDrawsAndDescribesATmdModel) {
    TempDir temp;
    // A 16-bit 2 x 2 TIM image at 640, 0: the first texels of page 10.
    const std::uint8_t tim[] = {
        0x10, 0,    0,    0,    0x02, 0,    0,    0,  // ID; 16-bit, no palette
        20,   0,    0,    0,                          // image block length
        0x80, 0x02, 0,    0,    2,    0,    2,    0,  // x 640, y 0, 2 units, 2 rows
        0x1F, 0x80, 0xE0, 0x83, 0x00, 0xFC, 0xFF, 0xFF,
    };
    testing_support::WriteFile(temp.path() / "m.tim", std::string(std::begin(tim), std::end(tim)));
    consoleformats::TmdObject object;
    object.vertices = {{-100, -100, 0, 0}, {100, -100, 0, 0}, {-100, 100, 0, 0}};
    // Unlit textured flat triangle: (UV, CBA), (UV, TPage 16-bit page 10), (UV, 0), colour, vertices.
    object.primitives = {{0x25, 0x01, 7, {0x00000000, 0x010A0001, 0x00000100, 0x00808080, 0x00010000, 0x00000002}}};
    consoleformats::TmdModel model;
    model.objects = {object};
    const std::vector<std::uint8_t> bytes = consoleformats::WriteTmd(model);
    testing_support::WriteFile(temp.path() / "m.tmd", std::string(bytes.begin(), bytes.end()));

    using testing_support::RunKestrixProgram;
    testing_support::ProgramRun run = RunKestrixProgram({"check", "m.tmd", "--tim", "m.tim"}, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, "m.tmd: no errors, no warnings\n");
    // Without its image, a warning: only --strict fails on it.
    run = RunKestrixProgram({"check", "m.tmd"}, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    run = RunKestrixProgram({"check", "m.tmd", "--strict"}, temp.path());
    EXPECT_EQ(run.exitCode, 1) << run.out;

    run = RunKestrixProgram({"info", "m.tmd"}, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "m.tmd: 1 object\n"
              "object 0: 3 vertices, 0 normals, 1 primitive, scale 0\n"
              "  count  mode  flag  ilen  olen  kind\n"
              "      1  0x25  0x01     6     7  textured flat triangle, unlit\n");

    run = RunKestrixProgram({"preview", "m.tmd", "--tim", "m.tim", "-o", "m.png", "--smooth", "--size", "16x16"},
                            temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    RgbImage image;
    std::string error;
    ASSERT_TRUE(ReadPngFile((temp.path() / "m.png").string(), image, error)) << error;
    EXPECT_EQ(image.width, 16);
    EXPECT_FALSE(fs::exists(temp.path() / "m.png.kestrix-tmp"));

    // A model with errors draws nothing; --tim belongs to TMD models only.
    testing_support::WriteFile(temp.path() / "bad.tmd", std::string("A\0\0\0", 4));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"preview", "bad.tmd", "-o", "bad.png"},
          std::vector<std::string>{"check", "ship.rsd", "--tim", "m.tim"},
          std::vector<std::string>{"preview", "ship.rsd", "--tim", "m.tim", "-o", "bad.png"}}) {
        run = RunKestrixProgram(arguments, temp.path());
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(arguments);
        EXPECT_NE(run.err, "") << testing::PrintToString(arguments);
        EXPECT_FALSE(fs::exists(temp.path() / "bad.png"));
    }
    run = RunKestrixProgram({"info", "bad.tmd"}, temp.path());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "kestrix: bad.tmd: error: truncated in the header: 4 of 12 bytes\n");
}

}  // namespace
}  // namespace check
