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

namespace {

bool Overlap(const VramArea& a, const VramArea& b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const char* block, const VramArea& area) {
    return std::string(block) + " block (" + std::to_string(area.width) + " x " + std::to_string(area.height) +
           " units at " + std::to_string(area.x) + ", " + std::to_string(area.y) + ")";
}

}  // namespace

std::vector<VramOverlap> FindVramOverlaps(const std::vector<NamedTim>& tims) {
    struct Block {
        const char* kind;
        VramArea area;
        const std::vector<std::uint16_t>* units;
    };
    const auto blocksOf = [](const consoleformats::TimFile& tim) {
        std::vector<Block> blocks;
        if (tim.hasPalette) blocks.push_back({"palette", PaletteArea(tim), &tim.palette});
        blocks.push_back({"image", ImageArea(tim), &tim.image});
        return blocks;
    };
    std::vector<VramOverlap> overlaps;
    for (std::size_t later = 1; later < tims.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            std::string message;
            for (const Block& a : blocksOf(*tims[later].file)) {
                for (const Block& b : blocksOf(*tims[earlier].file)) {
                    // The same block loaded twice changes nothing.
                    const bool same = a.area.x == b.area.x && a.area.y == b.area.y && a.area.width == b.area.width &&
                                      a.area.height == b.area.height && *a.units == *b.units;
                    if (message.empty() && !same && Overlap(a.area, b.area)) {
                        message = "its " + Describe(a.kind, a.area) + " overlaps the " + Describe(b.kind, b.area) +
                                  " of " + tims[earlier].name +
                                  " in video memory: the console keeps what is loaded last";
                    }
                }
            }
            if (!message.empty()) overlaps.push_back({later, message});
        }
    }
    return overlaps;
}

Vram::Vram() {
    for (std::vector<std::uint16_t>& half : m_halves)
        half.assign(static_cast<std::size_t>(kVramWidth) * kHalfHeight, 0);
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
                UnitAt(x, y) = units[from];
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
