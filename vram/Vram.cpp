/*
 * Keeps TIM blocks as raw 16-bit units and samples textures back out of them. Load interprets
 * nothing it copies; Texel decodes the units later, by the mode and palette position it is given.
 * A later write replaces an earlier one, so the order of Load calls decides what stays where
 * images overlap.
 */
#include "vram/Vram.h"

namespace vram {

using consoleformats::kVramHeight;
using consoleformats::kVramWidth;
using consoleformats::TexturePage;
using consoleformats::VramRect;

Vram::Vram() {
    for (std::vector<std::uint16_t>& half : m_halves)
        half.assign(static_cast<std::size_t>(kVramWidth) * kHalfHeight, 0);
}

void Vram::Load(const consoleformats::TimFile& tim) {
    const auto copy = [this](const VramRect& area, const std::vector<std::uint16_t>& units) {
        for (int row = 0; row < area.height; ++row) {
            const int y = area.y + row;
            if (y >= kVramHeight) break;
            for (int column = 0; column < area.width; ++column) {
                const int x = area.x + column;
                const std::size_t from = static_cast<std::size_t>(row) * static_cast<std::size_t>(area.width) +
                                         static_cast<std::size_t>(column);
                // UnitAt neither wraps nor checks its coordinates, so both limits are needed. When
                // the data is shorter than the block, each later row also stops at its first
                // column.
                if (x >= kVramWidth || from >= units.size()) break;
                UnitAt(x, y) = units[from];
            }
        }
    };
    if (tim.hasPalette) copy(consoleformats::TimPaletteRect(tim), tim.palette);
    copy(consoleformats::TimImageRect(tim), tim.image);
}

std::uint16_t Vram::Texel(std::uint16_t tpage, std::uint16_t cba, int u, int v) const {
    const TexturePage page = consoleformats::TexturePageOf(tpage);
    const int y = page.y + v;
    // The unit that holds texel column u of the page.
    const int x = page.x + u / consoleformats::TexelsPerUnit(page.PixelMode());
    const VramRect palette = consoleformats::PaletteOf(cba, 0);
    switch (page.mode) {
        // In this mode u = 6 reads unit page.x + 1 and shifts by 8, so bits 8 to 11 choose the
        // palette entry.
        case 0:
            // Four texels to a unit, the first in its low four bits.
            return At(palette.x + ((At(x, y) >> ((u & 3) * 4)) & 15), palette.y);
        case 1:
            return At(palette.x + ((At(x, y) >> ((u & 1) * 8)) & 255), palette.y);
        case 2:
            return At(x, y);
        default:
            return 0;
    }
}

}  // namespace vram
