/*
 * Turns TIM blocks, pixel depths and video-memory positions into one another by integer
 * arithmetic, with no state kept between calls. TPageWord and CbaWord pack a position into a
 * primitive's words, and TexturePageOf and PaletteOf unpack them, giving back the position rounded
 * down to its page or palette step. PageReachOf builds on the depth helpers to measure how far an
 * image overruns its page.
 */
#include "consoleformats/VideoMemory.h"

#include <algorithm>

namespace consoleformats {

VramRect TimImageRect(const TimFile& tim) {
    return {tim.imageBlock.x, tim.imageBlock.y, tim.imageBlock.width, tim.imageBlock.height};
}

VramRect TimPaletteRect(const TimFile& tim) {
    // The default rectangle has no width or height, so Empty() holds and it overlaps nothing.
    if (!tim.hasPalette) return {};
    return {tim.paletteBlock.x, tim.paletteBlock.y, tim.paletteBlock.width, tim.paletteBlock.height};
}

int BitsPerPixel(TimPixelMode mode) {
    switch (mode) {
        case TimPixelMode::Indexed4:
            return 4;
        case TimPixelMode::Indexed8:
            return 8;
        case TimPixelMode::Direct24:
            return 24;
        case TimPixelMode::Direct16:
        case TimPixelMode::Mixed:
            break;
    }
    return 16;
}

// Mixed does not survive a round trip: BitsPerPixel gives 16 for it, and 16 comes back as
// Direct16.
TimPixelMode ModeForBits(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 4:
            return TimPixelMode::Indexed4;
        case 8:
            return TimPixelMode::Indexed8;
        case 24:
            return TimPixelMode::Direct24;
        default:
            return TimPixelMode::Direct16;
    }
}

int TexelsPerUnit(TimPixelMode mode) {
    switch (mode) {
        case TimPixelMode::Indexed4:
            return 4;
        case TimPixelMode::Indexed8:
            return 2;
        case TimPixelMode::Direct16:
        case TimPixelMode::Direct24:
        case TimPixelMode::Mixed:
            break;
    }
    return 1;
}

int UnitsForPixels(int pixels, int bitsPerPixel) {
    // Adding 15 rounds up: 5 pixels at 4 bits are 20 bits, and 35 / 16 gives 2 units.
    return (pixels * bitsPerPixel + 15) / 16;
}

int PaletteSize(int bitsPerPixel) {
    return bitsPerPixel == 4 ? 16 : bitsPerPixel == 8 ? 256 : 0;
}

int TPagePixelMode(TimPixelMode mode) {
    return mode == TimPixelMode::Direct24 ? 3 : static_cast<int>(mode) & 3;
}

std::uint16_t TPageWord(int x, int y, TimPixelMode mode) {
    // The masks keep each field inside its own bits. Unit (640, 256) at 8 bits gives 10 | 1 << 4 |
    // 1 << 7 = 0x9A.
    return static_cast<std::uint16_t>((static_cast<unsigned>(x / kPageWidth) & 15u) |
                                      ((static_cast<unsigned>(y / kPageHeight) & 1u) << 4) |
                                      (static_cast<unsigned>(TPagePixelMode(mode)) << 7));
}

std::uint16_t CbaWord(int x, int y) {
    // The division drops the low four bits of x, so x = 330 names the same palette as 320. (320,
    // 480) gives 20 | 480 << 6 = 0x7814.
    return static_cast<std::uint16_t>((static_cast<unsigned>(x / kPaletteAlignment) & 63u) |
                                      ((static_cast<unsigned>(y) & 511u) << 6));
}

TexturePage TexturePageOf(std::uint16_t tpage) {
    return {(tpage & 15) * kPageWidth, ((tpage >> 4) & 1) * kPageHeight, (tpage >> 7) & 3};
}

VramRect PaletteOf(std::uint16_t cba, int colours) {
    return {(cba & 63) * kPaletteAlignment, (cba >> 6) & 511, colours, 1};
}

PageReach PageReachOf(int x, int y, int widthPixels, int height, int bitsPerPixel) {
    PageReach reach;
    reach.pageX = x / kPageWidth * kPageWidth;
    reach.pageY = y / kPageHeight * kPageHeight;
    reach.page = x / kPageWidth + 16 * (y / kPageHeight);
    // The image's left edge is texel (x mod 64) x texels per unit of its page.
    const int left = (x - reach.pageX) * TexelsPerUnit(ModeForBits(bitsPerPixel));
    const int top = y - reach.pageY;
    // A 200-pixel 8-bit image at x = 672 starts 32 units into page 640, at texel 64, so it ends 8
    // texels beyond.
    reach.beyondAcross = std::max(0, left + widthPixels - kPageTexels);
    reach.beyondDown = std::max(0, top + height - kPageTexels);
    return reach;
}

}  // namespace consoleformats
