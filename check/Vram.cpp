/*
 * Models the console's video memory in two ways. FindVramOverlaps compares the places of TIM
 * blocks without loading them and describes the conflicts. The Vram class holds the units
 * themselves: Load copies images in, and Texel reads a colour back through a texture page and
 * palette. Images must be loaded before sampling, and later loads overwrite earlier ones.
 */
#include "check/Vram.h"

#include <map>

namespace check {

// The division drops the texel's place within its unit: on a 4-bit page at x = 320, u = 5 is in
// unit 321.
int TexelUnitX(const TexturePage& page, int u) {
    return page.x + u / consoleformats::TexelsPerUnit(page.PixelMode());
}

namespace {

std::string Describe(const char* block, const consoleformats::VramRect& area) {
    return std::string(block) + " block (" + std::to_string(area.width) + " x " + std::to_string(area.height) +
           " units at " + std::to_string(area.x) + ", " + std::to_string(area.y) + ")";
}

}  // namespace

std::vector<VramOverlap> FindVramOverlaps(const std::vector<NamedTim>& tims) {
    using consoleformats::TimBlock;
    // Keeps the order of tims, so that an index found in the overlaps serves both lists.
    std::vector<const consoleformats::TimFile*> files;
    for (const NamedTim& named : tims) files.push_back(named.file);
    const auto unitsOf = [&files](const consoleformats::TimBlockArea& area) {
        const consoleformats::TimFile& file = *files[area.tim];
        return area.block == TimBlock::Palette ? &file.palette : &file.image;
    };
    // For each later image and each earlier one, the first of their blocks
    // that overlap, the later image's palette before its pixels.
    std::map<std::pair<std::size_t, std::size_t>, consoleformats::TimOverlap> firsts;
    for (const consoleformats::TimOverlap& overlap : consoleformats::FindTimOverlaps(files)) {
        const consoleformats::TimBlockArea& earlier = overlap.first;
        const consoleformats::TimBlockArea& later = overlap.second;
        // Only conflicts between two different images are reported, not an image's palette against
        // its own pixels.
        if (earlier.tim == later.tim) continue;
        // The same block loaded twice changes nothing.
        const consoleformats::VramRect& a = later.rect;
        const consoleformats::VramRect& b = earlier.rect;
        if (a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
            *unitsOf(later) == *unitsOf(earlier)) {
            continue;
        }
        // The later image leads the key, so the findings come out sorted by it and then by the
        // earlier one.
        const auto key = std::pair{later.tim, earlier.tim};
        const auto found = firsts.find(key);
        const auto order = [](const consoleformats::TimOverlap& o) { return std::pair{o.second.block, o.first.block}; };
        // Keeps the lowest pair of blocks whatever order the overlaps arrive in, the later image's
        // block compared first.
        if (found == firsts.end() || order(overlap) < order(found->second)) firsts[key] = overlap;
    }
    std::vector<VramOverlap> overlaps;
    for (const auto& [key, overlap] : firsts) {
        const auto describe = [](const consoleformats::TimBlockArea& area) {
            return Describe(area.block == TimBlock::Palette ? "palette" : "image", area.rect);
        };
        overlaps.push_back({key.first, "its " + describe(overlap.second) + " overlaps the " + describe(overlap.first) +
                                           " of " + tims[key.second].name +
                                           " in video memory: the console keeps what is loaded last"});
    }
    return overlaps;
}

Vram::Vram() {
    // Units that no image covers read as 0.
    for (std::vector<std::uint16_t>& half : m_halves)
        half.assign(static_cast<std::size_t>(kVramWidth) * kHalfHeight, 0);
}

void Vram::Load(const consoleformats::TimFile& tim) {
    const auto copy = [this](const consoleformats::VramRect& area, const std::vector<std::uint16_t>& units) {
        for (int row = 0; row < area.height; ++row) {
            const int y = area.y + row;
            if (y >= kVramHeight) break;
            for (int column = 0; column < area.width; ++column) {
                const int x = area.x + column;
                const std::size_t from = static_cast<std::size_t>(row) * static_cast<std::size_t>(area.width) +
                                         static_cast<std::size_t>(column);
                // Ends this row at the right edge, or when the file holds fewer units than its
                // rectangle claims.
                if (x >= kVramWidth || from >= units.size()) break;
                UnitAt(x, y) = units[from];
            }
        }
    };
    // The palette goes first, so where an image's own two blocks overlap, the pixels remain.
    if (tim.hasPalette) copy(consoleformats::TimPaletteRect(tim), tim.palette);
    copy(consoleformats::TimImageRect(tim), tim.image);
}

std::uint16_t Vram::Texel(std::uint16_t tpage, std::uint16_t cba, int u, int v) const {
    const TexturePage page = consoleformats::TexturePageOf(tpage);
    const int y = page.y + v;
    const int x = TexelUnitX(page, u);
    // Only the palette's position is used, so the colour count is passed as 0.
    const consoleformats::VramRect palette = consoleformats::PaletteOf(cba, 0);
    switch (page.mode) {
        case 0:
            // Four texels to a unit, the first in its low four bits.
            return At(palette.x + ((At(x, y) >> ((u & 3) * 4)) & 15), palette.y);
        case 1:
            // Two texels to a unit, the first in the low byte: u = 3 is in the page's second unit,
            // shifted right by 8.
            return At(palette.x + ((At(x, y) >> ((u & 1) * 8)) & 255), palette.y);
        case 2:
            return At(x, y);
        default:
            return 0;
    }
}

}  // namespace check
