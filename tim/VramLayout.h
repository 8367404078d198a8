// Video memory as the TIM maker lays it out: the display area kept free,
// depths and units, how far a texture page reaches; the console's own facts
// (sizes, pages, TPage and CBA words) are the console formats'.
#pragma once

#include "base/Text.h"
#include "consoleformats/Tim.h"
#include "consoleformats/VideoMemory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tim {

using consoleformats::kPageHeight;
using consoleformats::kPageTexels;
using consoleformats::kPageWidth;
using consoleformats::kPaletteAlignment;
using consoleformats::kVramHeight;
using consoleformats::kVramWidth;
using consoleformats::VramRect;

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

using consoleformats::CbaWord;
using consoleformats::TPageWord;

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

using base::Hex16;

}  // namespace tim
