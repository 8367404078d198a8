// The console's video memory as textures use it, its fixed facts only:
// 1024 x 512 16-bit units, texture pages of 64 x 256 units, how many pixels
// a unit holds at each depth, where a TIM image's blocks stand, and the
// TPage and CBA words by which a primitive names its page and its palette.
#pragma once

#include "consoleformats/Tim.h"

#include <cstdint>

namespace consoleformats {

inline constexpr int kVramWidth = 1024;  // units
inline constexpr int kVramHeight = 512;
inline constexpr int kPageWidth = 64;  // units
inline constexpr int kPageHeight = 256;
inline constexpr int kPageTexels = 256;  // U and V each reach 0-255 from a page's origin
inline constexpr int kPaletteAlignment = 16;

// A unit of video memory: an image's top-left unit or a palette's first colour.
struct VramPoint {
    int x = 0;
    int y = 0;
};

// A rectangle of video memory in 16-bit units.
struct VramRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(int unitX, int unitY) const {
        return unitX >= x && unitX < Right() && unitY >= y && unitY < Bottom();
    }
    // Two rectangles that share a unit; an empty one shares none.
    bool Overlaps(const VramRect& other) const {
        return !Empty() && !other.Empty() && x < other.Right() && other.x < Right() && y < other.Bottom() &&
               other.y < Bottom();
    }
    bool InsideVram() const { return x >= 0 && y >= 0 && Right() <= kVramWidth && Bottom() <= kVramHeight; }
};

// Where a TIM file's image block and palette block go; the palette's is
// empty without one.
VramRect TimImageRect(const TimFile& tim);
VramRect TimPaletteRect(const TimFile& tim);

// The bits of a pixel in the mode: 4, 8, 16 or 24; a mixed image counts as 16.
int BitsPerPixel(TimPixelMode mode);
// The mode of a depth of 4, 8 or 24 bits; any other depth is 16-bit.
TimPixelMode ModeForBits(int bitsPerPixel);

// The pixels (texels, in a texture page) that one 16-bit unit holds: 4 at
// 4 bits, 2 at 8, 1 at 16. A 24-bit image holds two pixels in three units
// and is never a texture; 1 is given for it, and for a mixed image.
int TexelsPerUnit(TimPixelMode mode);

// The 16-bit units that a row of pixels takes at the depth, rounded up.
int UnitsForPixels(int pixels, int bitsPerPixel);

// The colours in a palette of the depth: 16 at 4 bits, 256 at 8; 0 for
// direct colour.
int PaletteSize(int bitsPerPixel);

// The pixel mode as TPage bits 7-8 hold it: 0 4-bit, 1 8-bit, 2 16-bit, 3
// (reserved for textures) 24-bit.
int TPagePixelMode(TimPixelMode mode);

// TPage: bits 0-3 the page's x / 64, bit 4 its y / 256, bits 7-8 the pixel
// mode; the semi-transparency rate (bits 5-6) is left 0, for the polygon to
// set. x and y are a unit inside video memory.
std::uint16_t TPageWord(int x, int y, TimPixelMode mode);
// CBA: bits 0-5 the palette's x / 16, bits 6-14 its y; a palette inside
// video memory.
std::uint16_t CbaWord(int x, int y);

// A TPage word's page: its top-left unit and its pixel mode.
struct TexturePage {
    int x = 0;
    int y = 0;
    int mode = 0;  // as TPagePixelMode gives it

    // The TIM pixel mode of the same number; the reserved 3 is 24-bit's.
    TimPixelMode PixelMode() const { return static_cast<TimPixelMode>(mode); }
};
TexturePage TexturePageOf(std::uint16_t tpage);
// The row of colours that a CBA word names.
VramRect PaletteOf(std::uint16_t cba, int colours);

// How far an image at unit x, y reaches beyond what its texture page can
// address: its texels must lie within 256 U and 256 V of the page's origin.
// bitsPerPixel is 4, 8 or 16.
struct PageReach {
    int page = 0;  // x / 64 + 16 x (y / 256)
    int pageX = 0;
    int pageY = 0;
    int beyondAcross = 0;  // texels past U 255; 0 when within
    int beyondDown = 0;    // rows past V 255
    bool Fits() const { return beyondAcross == 0 && beyondDown == 0; }
};
PageReach PageReachOf(int x, int y, int widthPixels, int height, int bitsPerPixel);

}  // namespace consoleformats
