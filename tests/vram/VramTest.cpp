// Video memory with TIM images loaded at their places, sampled as the GPU
// samples a texture: through the page's depth and the palette.
#include "vram/Vram.h"

#include <gtest/gtest.h>

namespace {

using consoleformats::CbaWord;
using consoleformats::TimFile;
using consoleformats::TimPixelMode;
using consoleformats::TPageWord;

TimFile Tim(TimPixelMode mode, int x, int y, int width, std::vector<std::uint16_t> units, int paletteX = 0,
            int paletteY = 0, int colours = 0) {
    TimFile tim;
    tim.mode = mode;
    tim.imageBlock = {0, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(units.size() / width)};
    tim.image = std::move(units);
    tim.hasPalette = colours > 0;
    tim.paletteBlock = {0, static_cast<std::uint16_t>(paletteX), static_cast<std::uint16_t>(paletteY),
                        static_cast<std::uint16_t>(colours), 1};
    for (int i = 0; i < colours; ++i) tim.palette.push_back(static_cast<std::uint16_t>(0x1000 + i));
    return tim;
}

TEST(Vram, SamplesTexelsThroughPageAndPalette) {
    vram::Vram memory;
    // 4-bit: one unit across, two rows, 4 units into page 17; its palette at 16,500.
    const TimFile four = Tim(TimPixelMode::Indexed4, 68, 256, 1, {0x3210, 0x7654}, 16, 500, 16);
    // 8-bit: one unit, 2 units into page 2; its palette at 0,510.
    const TimFile eight = Tim(TimPixelMode::Indexed8, 130, 0, 1, {0xAB01}, 0, 510, 256);
    // 16-bit: the last unit of memory.
    const TimFile sixteen = Tim(TimPixelMode::Direct16, 1023, 511, 1, {0x7FFF});
    for (const TimFile* tim : {&four, &eight, &sixteen}) memory.Load(*tim);

    struct Case {
        std::uint16_t tpage, cba;
        int u, v;
        std::uint16_t texel;
    };
    const std::uint16_t pageFour = TPageWord(68, 256, TimPixelMode::Indexed4);
    const std::uint16_t pageEight = TPageWord(130, 0, TimPixelMode::Indexed8);
    const Case cases[] = {
        {pageFour, CbaWord(16, 500), 16, 0, 0x1000},  // texel 16 is unit 4's low four bits
        {pageFour, CbaWord(16, 500), 17, 0, 0x1001},
        {pageFour, CbaWord(16, 500), 19, 1, 0x1007},
        {pageEight, CbaWord(0, 510), 4, 0, 0x1001},  // unit 2's low byte
        {pageEight, CbaWord(0, 510), 5, 0, 0x10AB},
        {TPageWord(960, 256, TimPixelMode::Direct16), 0, 63, 255, 0x7FFF},
        {static_cast<std::uint16_t>(3 << 7), 0, 0, 0, 0},  // the reserved mode
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memory.Texel(c.tpage, c.cba, c.u, c.v), c.texel) << c.tpage << " " << c.u << "," << c.v;
    }
}

// What lies past the edge is dropped, not wrapped; reads wrap, as the GPU's
// addresses do.
TEST(Vram, DropsWhatPassesTheEdgeAndWrapsReads) {
    vram::Vram memory;
    memory.Load(Tim(TimPixelMode::Direct16, 1023, 510, 2, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(memory.At(1023, 510), 1);
    EXPECT_EQ(memory.At(1023, 511), 3);
    EXPECT_EQ(memory.At(0, 510), 0);
    EXPECT_EQ(memory.At(1023, 0), 0);
    EXPECT_EQ(memory.At(1024 + 1023, 512 + 511), 3);
    EXPECT_EQ(memory.At(-1, -2), 1);
}

}  // namespace
