// Video memory: the TPage and CBA words, pixels per unit, how far a page reaches, and
// where TIM blocks stand and overlap.
#include "consoleformats/VideoMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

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

TimFile Tim(VramRect image, VramRect palette) {
    TimFile tim;
    tim.imageBlock.x = static_cast<std::uint16_t>(image.x);
    tim.imageBlock.y = static_cast<std::uint16_t>(image.y);
    tim.imageBlock.width = static_cast<std::uint16_t>(image.width);
    tim.imageBlock.height = static_cast<std::uint16_t>(image.height);
    tim.hasPalette = !palette.Empty();
    tim.paletteBlock.x = static_cast<std::uint16_t>(palette.x);
    tim.paletteBlock.y = static_cast<std::uint16_t>(palette.y);
    tim.paletteBlock.width = static_cast<std::uint16_t>(palette.width);
    tim.paletteBlock.height = static_cast<std::uint16_t>(palette.height);
    return tim;
}

// Every pair of blocks that share a unit, in list order, palettes first;
// an image and its own palette too; empty blocks and mere neighbours never.
TEST(VideoMemory, OverlapsOfTimBlocks) {
    const std::vector<TimFile> tims = {
        Tim({320, 0, 32, 32}, {0, 480, 256, 1}),  // 0
        Tim({352, 0, 8, 32}, {0, 481, 16, 1}),    // 1: beside 0, its palette in the next row
        Tim({340, 16, 8, 8}, {0, 480, 16, 1}),    // 2: inside 0's image, its palette on 0's
        Tim({400, 0, 4, 4}, {400, 2, 16, 1}),     // 3: its palette over its own pixels
        Tim({0, 0, 0, 10}, {}),                   // 4: no units at all
    };
    std::vector<const TimFile*> files;
    for (const TimFile& tim : tims) files.push_back(&tim);
    const std::vector<TimOverlap> overlaps = FindTimOverlaps(files);
    ASSERT_EQ(overlaps.size(), 3u);
    const auto pair = [](const TimOverlap& o) {
        return std::array{int(o.first.tim), int(o.first.block), int(o.second.tim), int(o.second.block)};
    };
    constexpr int kPalette = int(TimBlock::Palette);
    constexpr int kImage = int(TimBlock::Image);
    EXPECT_EQ(pair(overlaps[0]), (std::array{0, kPalette, 2, kPalette}));
    EXPECT_EQ(pair(overlaps[1]), (std::array{0, kImage, 2, kImage}));
    EXPECT_EQ(pair(overlaps[2]), (std::array{3, kPalette, 3, kImage}));
    const VramRect& common = overlaps[2].common;
    EXPECT_EQ((std::array{common.x, common.y, common.width, common.height}), (std::array{400, 2, 4, 1}));
}

}  // namespace
