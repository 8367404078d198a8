// The shipped sample as `kestrix export` writes it, drawn: its smooth preview
// looks as it did when it was reviewed, and as the TMD model it links into;
// its console preview is that of the TMD model.
#include "check/RsdChecker.h"
#include "check/TmdChecker.h"
#include "images/PngFile.h"
#include "preview/Rasterizer.h"
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"
#include "vram/Vram.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace preview {
namespace {

namespace fs = std::filesystem;
using namespace check;
using rsdset::RsdSet;
using testing_support::TempDir;

// Exports the sample from model/ to out/ship.rsd with the given options.
void ExportSample(const TempDir& temp, const std::vector<std::string>& options) {
    const testing_support::ProgramRun run = testing_support::ExportSample(temp.path(), KESTRIX_SAMPLES, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

// Reads an RGB image's pixels and counts those that differ by more than a
// shade: another compiler or optimisation level may move an edge pixel or
// round a shade the other way.
int DifferingPixels(const RgbImage& image, const RgbImage& expected) {
    int differing = 0;
    for (std::size_t i = 0; i + 2 < std::min(image.pixels.size(), expected.pixels.size()); i += 3) {
        int largest = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            largest = std::max(largest, std::abs(image.pixels[i + c] - expected.pixels[i + c]));
        }
        if (largest > 24) ++differing;
    }
    return differing;
}

// The sample linked into a TMD model looks as the set it came from, its
// textures sampled from video memory, where the shipped images stand apart.
TEST(Sample, LinkedModelLooksAsTheSet) {
    TempDir temp;
    ExportSample(temp, {"--copy-tims"});
    testing_support::ProgramRun run =
        testing_support::RunKestrixProgram({"link", "out/ship.rsd", "-o", "out/ship.tmd"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;

    PreviewView view;
    view.width = view.height = 128;
    view.yawDegrees = -30;
    view.pitchDegrees = 20;
    base::Diagnostics diagnostics;
    const RsdSet set = LoadRsdSet((temp.path() / "out/ship.rsd").string(), diagnostics);
    const TmdInput input =
        ReadTmdInput((temp.path() / "out/ship.tmd").string(),
                     {(temp.path() / "out/deck.tim").string(), (temp.path() / "out/sail.tim").string()}, diagnostics);
    CheckTmdInput(input, diagnostics);
    ASSERT_FALSE(base::HasErrors(diagnostics));
    for (const base::Diagnostic& diagnostic : diagnostics) {
        EXPECT_EQ(diagnostic.message.find("overlaps"), std::string::npos) << base::FormatDiagnostic(diagnostic);
    }
    vram::Vram vram;
    for (const GivenTim& tim : input.tims) vram.Load(tim.file);
    const RgbImage fromSet = RenderPreview(set, view);
    const RgbImage fromModel = RenderTmdPreview(input.model, vram, view);
    ASSERT_EQ(fromModel.pixels.size(), fromSet.pixels.size());
    EXPECT_LE(DifferingPixels(fromModel, fromSet), 128 * 128 / 100);
}

// Compared by a tolerance: another compiler or optimisation level may move
// an edge pixel or round a shade the other way.
TEST(Sample, PreviewMatchesTheReviewedImage) {
    TempDir temp;
    ExportSample(temp, {"--copy-tims"});
    base::Diagnostics diagnostics;
    RsdSet set = LoadRsdSet((temp.path() / "out/ship.rsd").string(), diagnostics);
    ASSERT_FALSE(base::HasErrors(diagnostics));
    PreviewView view;
    view.width = view.height = 128;
    view.yawDegrees = -30;
    view.pitchDegrees = 20;
    RgbImage image = RenderPreview(set, view);

    RgbImage expected;
    std::string error;
    ASSERT_TRUE(ReadPngFile((fs::path(KESTRIX_PREVIEW_DATA) / "ship-128.png").string(), expected, error)) << error;
    ASSERT_EQ(image.width, expected.width);
    ASSERT_EQ(image.height, expected.height);
    EXPECT_LE(DifferingPixels(image, expected), 128 * 128 / 100);
}

// The console preview of a set is the preview of the model it links into:
// the same command words, the same picture, the display area at twice its
// size by default.
TEST(Sample, ConsolePreviewOfTheSetIsThatOfItsModel) {
    TempDir temp;
    ExportSample(temp, {"--copy-tims"});
    using testing_support::RunKestrixProgram;
    testing_support::ProgramRun run = RunKestrixProgram({"link", "out/ship.rsd", "-o", "out/ship.tmd"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = RunKestrixProgram({"preview", "out/ship.rsd", "-o", "set.png", "--packets", "set.bin", "--yaw", "-30"},
                            temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    run = RunKestrixProgram({"preview", "out/ship.tmd", "--tim", "out/deck.tim", "--tim", "out/sail.tim", "-o",
                             "model.png", "--packets", "model.bin", "--yaw", "-30"},
                            temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string words = testing_support::ReadFile(temp.path() / "set.bin");
    EXPECT_GT(words.size(), 1000u);
    EXPECT_EQ(words, testing_support::ReadFile(temp.path() / "model.bin"));
    EXPECT_EQ(testing_support::ReadFile(temp.path() / "set.png"), testing_support::ReadFile(temp.path() / "model.png"));
    RgbImage image;
    std::string error;
    ASSERT_TRUE(ReadPngFile((temp.path() / "set.png").string(), image, error)) << error;
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
    EXPECT_FALSE(fs::exists(temp.path() / "set.bin.kestrix-tmp"));

    // Each renderer's options belong to it; bad values are refused. Nothing
    // is written either way.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--size", "64x48"}, "--size is for --smooth; the console's picture is --display times --zoom"},
        {{"--smooth", "--zoom", "3"}, "--zoom is for the console preview, not --smooth"},
        {{"--smooth", "--packets", "bad.bin"}, "--packets is for the console preview, not --smooth"},
        {{"--smooth", "--console"}, "--console and --smooth cannot both be given"},
        {{"--display", "1025x10"}, "--display takes WxH, 1 to 1024 by 1 to 512, not 1025x10"},
        {{"--zoom", "0"}, "--zoom takes a whole number from 1 to 8, not 0"},
        {{"--projection", "0"}, "--projection takes a whole number from 1 to 16383, not 0"},
        {{"--offset", "10"}, "--offset takes X,Y, 0 to 1023 and 0 to 511, not 10"},
        {{"--light", "0,0,0"}, "--light takes a direction X,Y,Z, not 0,0,0"},
        {{"--ambient", "1,2,300"}, "--ambient takes R,G,B, 0 to 255 each, not 1,2,300"},
        {{"--light-colour", "white"}, "--light-colour takes R,G,B, 0 to 255 each, not white"},
    };
    for (const auto& [options, message] : refused) {
        std::vector<std::string> arguments{"preview", "out/ship.rsd", "-o", "bad.png"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        run = RunKestrixProgram(arguments, temp.path());
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(options);
        EXPECT_EQ(run.err, "kestrix: preview: " + message + " (see 'kestrix preview --help')\n");
        EXPECT_FALSE(fs::exists(temp.path() / "bad.png"));
        EXPECT_FALSE(fs::exists(temp.path() / "bad.bin"));
    }
}

}  // namespace
}  // namespace preview
