// The console's 4 x 4 dither: before an 8-bit colour channel is cut to the
// 5 bits of a video memory unit, it gets the signed value at (y mod 4,
// x mod 4) of this matrix, clamped to 0-255. The GPU dithers gouraud and
// modulated (textured, not raw) polygons and gouraud lines when the drawing
// mode's bit 9 is set; rectangles and flat untextured primitives never.
#pragma once

#include <algorithm>

namespace console {

inline constexpr int kDitherMatrix[4][4] = {
    {-4, 0, -3, 1},
    {2, -2, 3, -1},
    {-3, 1, -4, 0},
    {3, -1, 2, -2},
};

// An 8-bit channel, or a modulated one of up to 9 bits before saturation,
// cut to 5 bits with the dither of pixel (x, y).
inline int DitherChannel(int value, int x, int y) {
    return std::clamp(value + kDitherMatrix[y & 3][x & 3], 0, 255) >> 3;
}

// The same without dither: the channel saturated, then its low 3 bits dropped.
inline int CutChannel(int value) {
    return std::clamp(value, 0, 255) >> 3;
}

}  // namespace console
