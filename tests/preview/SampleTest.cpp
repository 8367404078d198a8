// The shipped sample as `kestrix export` writes it, drawn: its preview looks
// as it did when it was reviewed, and as the TMD model it links into.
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

}  // namespace
}  // namespace preview
