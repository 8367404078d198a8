// The console's video memory as TIM images use it: 1024 x 512 16-bit units,
// texture pages of 64 x 256 units, and the TPage and CBA words that name a
// page and a palette.
#pragma once

#include "Tim.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tim {

inline constexpr int kVramWidth = 1024;
inline constexpr int kVramHeight = 512;
inline constexpr int kPageWidth = 64;  // units
inline constexpr int kPageHeight = 256;
inline constexpr int kPageTexels = 256;  // U and V each reach 0-255 from a page's origin
inline constexpr int kPaletteAlignment = 16;

// A rectangle of video memory in 16-bit units.
struct VramRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool Overlaps(const VramRect& other) const {
        return x < other.Right() && other.x < Right() && y < other.Bottom() && other.y < Bottom();
    }
    bool InsideVram() const { return x >= 0 && y >= 0 && Right() <= kVramWidth && Bottom() <= kVramHeight; }
};

// The part of video memory the display buffers take: x 0 to width - 1 over
// the whole height; bufferHeight marks where one buffer ends.
struct DisplayArea {
    int width = 320;
    int bufferHeight = 240;

    VramRect Rect() const { return {0, 0, width, kVramHeight}; }
};

// "WxH": the display mode's width and height in pixels, 1 to 1024 and 1 to 512.
std::optional<DisplayArea> ParseDisplayArea(std::string_view text);

int BitsPerPixel(consoleformats::TimPixelMode mode);
consoleformats::TimPixelMode ModeForBits(int bitsPerPixel);

// The 16-bit units that a row of pixels takes, rounded up.
int UnitsForPixels(int pixels, int bitsPerPixel);

// Bits 0-3 the page's x / 64, bit 4 its y / 256, bits 7-8 the pixel mode;
// the semi-transparency rate (bits 5-6) is left 0, for the polygon to set.
std::uint16_t TPageWord(int x, int y, consoleformats::TimPixelMode mode);
// Bits 0-5 the palette's x / 16, bits 6-14 its y.
std::uint16_t CbaWord(int x, int y);

// How far an image at unit x, y reaches beyond what its texture page can
// address: its texels must lie within 256 U and 256 V of the page's origin.
struct PageReach {
    int page = 0;  // x / 64 + 16 x (y / 256)
    int pageX = 0;
    int pageY = 0;
    int beyondAcross = 0;  // texels past U 255; 0 when within
    int beyondDown = 0;    // rows past V 255
    bool Fits() const { return beyondAcross == 0 && beyondDown == 0; }
};
PageReach PageReachOf(int x, int y, int widthPixels, int height, int bitsPerPixel);

// "0x0085"
std::string Hex16(std::uint16_t value);

}  // namespace tim
