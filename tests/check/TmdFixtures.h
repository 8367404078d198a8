// TMD models for the tests of check and preview: one textured triangle over
// a TIM image of each pixel mode, at their own places in video memory.
#pragma once

#include "consoleformats/Tmd.h"

#include <cstdint>
#include <string>

namespace tmd_fixtures {

// A 4 x 4 texture whose texel (x, y) has the colour Colour(x, y), texel
// (1, 1) transparent, stored in one pixel mode, with its image block and
// palette where the test puts them.
struct TextureLayout {
    const char* name;
    int mode;  // 0 4-bit, 1 8-bit, 2 16-bit
    int imageX;
    int imageY;
    int paletteX;
    int paletteY;
    std::uint16_t tpage;  // of the page that holds the image
    int uOffset;          // the image's texel offset in its page
    int vOffset;
};

inline constexpr const TextureLayout kLayouts[] = {
    // Page (10, 1), two units (eight texels) into it, eight rows down;
    // palette at 48, 500.
    {"4-bit", 0, 642, 264, 48, 500, 10 | 16, 8, 8},
    // Page 11, one unit (two texels) in; palette at 0, 490.
    {"8-bit", 1, 705, 0, 0, 490, 11 | (1 << 7), 2, 0},
    // Page 12, three units in, sixteen rows down.
    {"16-bit", 2, 771, 16, 0, 0, 12 | (2 << 7), 3, 16},
};

// The TIM image of the layout's texture.
std::string TextureTim(const TextureLayout& layout);

// One unlit textured triangle: the texture's corners (0, 0), (3, 0),
// (0, 3) at the page's texel offsets, and the colour 128 that keeps a
// texel as it is.
consoleformats::TmdModel TriangleModel(const TextureLayout& layout);

// The model's bytes as a file holds them.
std::string Bytes(const consoleformats::TmdModel& model);

}  // namespace tmd_fixtures
