/*
 * Turns display size text, pixel depths and unit positions into the numbers a TIM layout is built
 * from. Each function works on its arguments alone and shares no state, so they can be called in
 * any order. Only the text parser checks its input, answering nullopt; the conversions take their
 * numbers as given.
 */
#include "tim/VramLayout.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace tim {

using consoleformats::TimPixelMode;

namespace {

// The whole text must be the number: "240x2", left over from "320x240x2", stops at the second x
// and is refused.
std::optional<int> Dimension(std::string_view text, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, value);
    if (text.empty() || code != std::errc() || stop != end || value < 1 || value > high) return std::nullopt;
    return value;
}

}  // namespace

std::optional<DisplayArea> ParseDisplayArea(std::string_view text) {
    const std::size_t times = text.find('x');
    if (times == std::string_view::npos) return std::nullopt;
    const std::optional<int> width = Dimension(text.substr(0, times), kVramWidth);
    const std::optional<int> height = Dimension(text.substr(times + 1), kVramHeight);
    if (!width || !height) return std::nullopt;
    return DisplayArea{*width, *height};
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

// Not a full inverse of BitsPerPixel: Mixed gives 16 there and comes back as Direct16, as does a
// depth not listed here.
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

// Five pixels at 4 bits are 20 bits: (20 + 15) / 16 gives 2 units.
int UnitsForPixels(int pixels, int bitsPerPixel) {
    return (pixels * bitsPerPixel + 15) / 16;
}

PageReach PageReachOf(int x, int y, int widthPixels, int height, int bitsPerPixel) {
    PageReach reach;
    reach.pageX = x / kPageWidth * kPageWidth;
    reach.pageY = y / kPageHeight * kPageHeight;
    reach.page = x / kPageWidth + 16 * (y / kPageHeight);
    // The image's left edge is texel (x mod 64) x 16 / bits of its page.
    const int left = (x - reach.pageX) * 16 / bitsPerPixel;
    // At x 330, 4 bits and 250 pixels wide, pageX is 320 and left is 10 x 16 / 4 = 40, so the
    // image ends 34 texels beyond.
    const int top = y - reach.pageY;
    reach.beyondAcross = std::max(0, left + widthPixels - kPageTexels);
    reach.beyondDown = std::max(0, top + height - kPageTexels);
    return reach;
}

}  // namespace tim
