// The console's video memory, 1024 x 512 16-bit units, with TIM images
// loaded at their own positions, and textures sampled from it as the GPU
// samples them: through a polygon's texture page and palette.
#pragma once

#include "Tim.h"

#include <cstdint>
#include <vector>

namespace check {

inline constexpr int kVramWidth = 1024;
inline constexpr int kVramHeight = 512;

// An area of video memory, in 16-bit units.
struct VramArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(int unitX, int unitY) const {
        return unitX >= x && unitX < x + width && unitY >= y && unitY < y + height;
    }
};

// The areas that a TIM file's image and palette blocks fill.
VramArea ImageArea(const consoleformats::TimFile& tim);
VramArea PaletteArea(const consoleformats::TimFile& tim);

// The fields of a TPage word: the page's top-left unit and its pixel mode
// (0 4-bit, 1 8-bit, 2 16-bit, 3 reserved); and of a CBA word: the
// palette's first colour.
struct TexturePage {
    int x = 0;
    int y = 0;
    int mode = 0;
};
TexturePage TexturePageOf(std::uint16_t tpage);
VramArea PaletteOf(std::uint16_t cba, int colours);

// The unit of video memory that holds texel column u of a page.
int TexelUnitX(const TexturePage& page, int u);

class Vram {
public:
    Vram() : m_units(static_cast<std::size_t>(kVramWidth) * kVramHeight, 0) {}

    // Copies the palette and the image block to their places; what lies
    // beyond the edge of video memory is dropped.
    void Load(const consoleformats::TimFile& tim);

    // Coordinates wrap at the edges, as the GPU's addresses do.
    std::uint16_t At(int x, int y) const {
        return m_units[static_cast<std::size_t>(y & (kVramHeight - 1)) * kVramWidth +
                       static_cast<std::size_t>(x & (kVramWidth - 1))];
    }

    // The colour value of texel (u, v) of the page: 4-bit and 8-bit through
    // the palette at cba, 16-bit direct; 0 for the reserved mode.
    std::uint16_t Texel(std::uint16_t tpage, std::uint16_t cba, int u, int v) const;

private:
    std::vector<std::uint16_t> m_units;
};

}  // namespace check
