// `kestrix vram` as a user runs it: TIM images drawn on a map of video
// memory, their overlaps listed.
#include "consoleformats/Tim.h"
#include "consoleformats/VideoMemory.h"
#include "images/PngFile.h"
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace {

namespace fs = std::filesystem;
using consoleformats::VramPoint;
using testing_support::ProgramRun;
using testing_support::RunKestrixProgram;
using testing_support::TempDir;

// A 20 x 10 8-bit TIM image: 10 x 10 units at image, 256 colours at palette.
void WriteTim(const fs::path& path, VramPoint image, VramPoint palette) {
    consoleformats::TimFile tim;
    tim.mode = consoleformats::TimPixelMode::Indexed8;
    tim.hasPalette = true;
    tim.paletteBlock = {0, static_cast<std::uint16_t>(palette.x), static_cast<std::uint16_t>(palette.y), 256, 1};
    tim.palette.assign(256, 0x7C1F);
    // Block widths count 16-bit units, and a unit holds two 8-bit pixels, so 20 pixels are 10
    // units and the block holds 10 x 10 = 100.
    tim.imageBlock = {0, static_cast<std::uint16_t>(image.x), static_cast<std::uint16_t>(image.y), 10, 10};
    tim.image.assign(100, 0x0201);
    const std::vector<std::uint8_t> bytes = consoleformats::EncodeTim(tim);
    // Building the string from a range keeps zero bytes, which a C string would end at.
    testing_support::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

TEST(VramProgram, ListsOverlapsAndDrawsThem) {
    TempDir temp;
    // The images stand 80 columns apart and the palettes in neighbouring rows, so no unit is
    // shared and the first run exits with 0.
    WriteTim(temp.path() / "at32.tim", {320, 0}, {0, 300});
    WriteTim(temp.path() / "at40.tim", {400, 0}, {0, 301});
    ProgramRun run = RunKestrixProgram({"vram", "at32.tim", "at40.tim", "-o", "map.png"}, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    RgbImage map;
    std::string error;
    ASSERT_TRUE(ReadPngFile((temp.path() / "map.png").string(), map, error)) << error;
    // The map draws each unit of the 1024 x 512 memory as 2 x 2 pixels.
    EXPECT_EQ(map.width, 2048);
    EXPECT_EQ(map.height, 1024);

    // Overlaps give exit code 1, yet the map is still drawn, as the pixels below show.
    run = RunKestrixProgram({"vram", "at32.tim", "at32.tim", "at40.tim", "-o", "map.png", "--display", "640x480"},
                            temp.path());
    EXPECT_EQ(run.exitCode, 1);
    // The same file twice: its image and its palette each overlap.
    EXPECT_EQ(run.err,
              "kestrix: overlap: at32.tim's palette (0,300, 256 x 1 units) and at32.tim's palette (0,300, 256 x 1 "
              "units) share 256 x 1 units at 0,300\n"
              "kestrix: overlap: at32.tim's image (320,0, 10 x 10 units) and at32.tim's image (320,0, 10 x 10 "
              "units) share 10 x 10 units at 320,0\n");
    ASSERT_TRUE(ReadPngFile((temp.path() / "map.png").string(), map, error)) << error;
    // Hatched red where they overlap, the display's blue where nothing stands.
    const auto at = [&map](int x, int y) {
        // Three bytes a pixel, in rows of 2048 pixels without padding.
        const std::size_t i = (static_cast<std::size_t>(y) * 2048 + static_cast<std::size_t>(x)) * 3;
        return std::array<int, 3>{map.pixels[i], map.pixels[i + 1], map.pixels[i + 2]};
    };
    // Unit 322,3 is inside the doubled image. Its two neighbouring pixels differ because the
    // hatching runs through single units.
    EXPECT_EQ(at(2 * 322 + 1, 2 * 3), (std::array<int, 3>{235, 30, 30}));
    EXPECT_EQ(at(2 * 322, 2 * 3), (std::array<int, 3>{255, 236, 236}));
    // Unit 500,100 is within the 640 x 480 display and clear of the images and palettes.
    EXPECT_EQ(at(2 * 500, 2 * 100), (std::array<int, 3>{34, 52, 92}));

    testing_support::WriteFile(temp.path() / "bad.tim", "not a TIM");
    run = RunKestrixProgram({"vram", "at32.tim", "bad.tim", "-o", "other.png"}, temp.path());
    EXPECT_EQ(run.exitCode, 2);
    // Searching from position 0 alone makes rfind a test of how the text begins.
    EXPECT_EQ(run.err.rfind("kestrix: bad.tim: ", 0), 0u) << run.err;
    // One unreadable input stops the run before a map is written, even though at32.tim is good.
    // The new name keeps the earlier map.png out of this check.
    EXPECT_FALSE(fs::exists(temp.path() / "other.png"));
}

}  // namespace
