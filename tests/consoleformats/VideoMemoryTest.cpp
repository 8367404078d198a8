// Video memory: the TPage and CBA words, pixels per unit and how far a page reaches.
#include "consoleformats/VideoMemory.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace consoleformats;

TEST(VideoMemory, PageAndPaletteWords) {
    struct Case {
        int x, y;
        TimPixelMode mode;
        std::uint16_t tpage;
    };
    // Bits 0-3 x / 64, bit 4 y / 256, bits 7-8 the pixel mode.
    const Case pages[] = {
        {320, 0, TimPixelMode::Indexed4, 0x0005},
        {352, 0, TimPixelMode::Indexed8, 0x0085},
        {960, 256, TimPixelMode::Direct16, 0x011F},
        {1000, 300, TimPixelMode::Direct24, 0x019F},
    };
    for (const Case& c : pages) {
        EXPECT_EQ(TPageWord(c.x, c.y, c.mode), c.tpage) << c.x << "," << c.y;
        const TexturePage page = TexturePageOf(c.tpage);
        EXPECT_EQ((std::array{page.x, page.y, page.mode}),
                  (std::array{c.x / 64 * 64, c.y / 256 * 256, TPagePixelMode(c.mode)}));
    }
    // Bits 0-5 x / 16, bits 6-14 y.
    EXPECT_EQ(CbaWord(0, 480), 0x7800);
    EXPECT_EQ(CbaWord(1008, 511), 0x7FFF);
    const VramRect palette = PaletteOf(0x7840, 16);
    EXPECT_EQ((std::array{palette.x, palette.y, palette.width, palette.height}), (std::array{0, 481, 16, 1}));
}

// Pixels per unit at each depth, and the units and pixels of a row.
TEST(VideoMemory, PixelsPerUnitAtEachDepth) {
    struct Case {
        TimPixelMode mode;
        int bits;
        int texelsPerUnit;
        int paletteColours;
        std::size_t pixelsIn12Units;
        int unitsFor10Pixels;
    };
    const Case depths[] = {
        {TimPixelMode::Indexed4, 4, 4, 16, 48, 3},
        {TimPixelMode::Indexed8, 8, 2, 256, 24, 5},
        {TimPixelMode::Direct16, 16, 1, 0, 12, 10},
        {TimPixelMode::Direct24, 24, 1, 0, 8, 15},  // two pixels in three units
        {TimPixelMode::Mixed, 16, 1, 0, 12, 10},
    };
    for (const Case& c : depths) {
        TimFile tim;
        tim.mode = c.mode;
        tim.imageBlock.width = 12;
        EXPECT_EQ(
            (std::array{BitsPerPixel(c.mode), TexelsPerUnit(c.mode), PaletteSize(c.bits), UnitsForPixels(10, c.bits)}),
            (std::array{c.bits, c.texelsPerUnit, c.paletteColours, c.unitsFor10Pixels}))
            << c.bits;
        EXPECT_EQ(tim.PixelWidth(), c.pixelsIn12Units) << c.bits;
        if (c.mode != TimPixelMode::Mixed) {
            EXPECT_EQ(ModeForBits(c.bits), c.mode);
        }
    }
}

// An image's texels must lie within 256 U and 256 V of its page's origin.
TEST(VideoMemory, HowFarAnImageReachesPastItsPage) {
    struct Case {
        int x, y, widthPixels, height, bits;
        std::array<int, 5> reach;  // page, its x and y, texels beyond across and rows beyond down
    };
    const Case cases[] = {
        {352, 0, 128, 256, 4, {5, 320, 0, 0, 0}},  // 32 units into the page: texel 128
        {352, 0, 129, 256, 4, {5, 320, 0, 1, 0}},
        {400, 0, 240, 8, 8, {6, 384, 0, 16, 0}},  // 16 units in: texel 32
        {960, 300, 64, 212, 16, {31, 960, 256, 0, 0}},
        {960, 300, 64, 213, 16, {31, 960, 256, 0, 1}},
    };
    for (const Case& c : cases) {
        const PageReach reach = PageReachOf(c.x, c.y, c.widthPixels, c.height, c.bits);
        EXPECT_EQ((std::array{reach.page, reach.pageX, reach.pageY, reach.beyondAcross, reach.beyondDown}), c.reach)
            << c.x << "," << c.y;
        EXPECT_EQ(reach.Fits(), c.reach[3] == 0 && c.reach[4] == 0);
    }
}

}  // namespace
