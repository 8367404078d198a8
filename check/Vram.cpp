#include "Vram.h"

namespace check {

VramArea ImageArea(const consoleformats::TimFile& tim) {
    return {tim.imageBlock.x, tim.imageBlock.y, tim.imageBlock.width, tim.imageBlock.height};
}

VramArea PaletteArea(const consoleformats::TimFile& tim) {
    if (!tim.hasPalette) return {};
    return {tim.paletteBlock.x, tim.paletteBlock.y, tim.paletteBlock.width, tim.paletteBlock.height};
}

// TPage: bits 0-3 x / 64, bit 4 y / 256, bits 7-8 the pixel mode.
TexturePage TexturePageOf(std::uint16_t tpage) {
    return {(tpage & 15) * 64, ((tpage >> 4) & 1) * 256, (tpage >> 7) & 3};
}

// CBA: bits 0-5 x / 16, bits 6-14 y.
VramArea PaletteOf(std::uint16_t cba, int colours) {
    return {(cba & 63) * 16, (cba >> 6) & 511, colours, 1};
}

int TexelUnitX(const TexturePage& page, int u) {
    switch (page.mode) {
        case 0:
            return page.x + u / 4;
        case 1:
            return page.x + u / 2;
        default:
            return page.x + u;
    }
}

void Vram::Load(const consoleformats::TimFile& tim) {
    const auto copy = [this](const VramArea& area, const std::vector<std::uint16_t>& units) {
        for (int row = 0; row < area.height; ++row) {
            const int y = area.y + row;
            if (y >= kVramHeight) break;
            for (int column = 0; column < area.width; ++column) {
                const int x = area.x + column;
                const std::size_t from = static_cast<std::size_t>(row) * static_cast<std::size_t>(area.width) +
                                         static_cast<std::size_t>(column);
                if (x >= kVramWidth || from >= units.size()) break;
                m_units[static_cast<std::size_t>(y) * kVramWidth + static_cast<std::size_t>(x)] = units[from];
            }
        }
    };
    if (tim.hasPalette) copy(PaletteArea(tim), tim.palette);
    copy(ImageArea(tim), tim.image);
}

std::uint16_t Vram::Texel(std::uint16_t tpage, std::uint16_t cba, int u, int v) const {
    const TexturePage page = TexturePageOf(tpage);
    const int y = page.y + v;
    const int x = TexelUnitX(page, u);
    const VramArea palette = PaletteOf(cba, 0);
    switch (page.mode) {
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

}  // namespace check
