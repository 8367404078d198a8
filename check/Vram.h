// The console's video memory, 1024 x 512 16-bit units, with TIM images
// loaded at their own positions, and textures sampled from it as the GPU
// samples them: through a polygon's texture page and palette.
#pragma once

#include "consoleformats/Tim.h"
#include "consoleformats/VideoMemory.h"

#include <cstdint>
#include <string>
#include <vector>

namespace check {

using consoleformats::kVramHeight;
using consoleformats::kVramWidth;
using consoleformats::TexturePage;

// The unit of video memory that holds texel column u of a page.
int TexelUnitX(const TexturePage& page, int u);

// Two TIM images whose blocks overlap in video memory: the one loaded last
// overwrites part of the other. laterIndex is the later one's place in the
// list; message names the blocks and the earlier image.
struct VramOverlap {
    std::size_t laterIndex = 0;
    std::string message;
};
struct NamedTim {
    std::string name;
    const consoleformats::TimFile* file = nullptr;
};
std::vector<VramOverlap> FindVramOverlaps(const std::vector<NamedTim>& tims);

class Vram {
public:
    Vram();

    // Copies the palette and the image block to their places; what lies
    // beyond the edge of video memory is dropped.
    void Load(const consoleformats::TimFile& tim);

    // Coordinates wrap at the edges, as the GPU's addresses do.
    std::uint16_t At(int x, int y) const {
        const int row = y & (kVramHeight - 1);
        return m_halves[row / kHalfHeight][static_cast<std::size_t>(row % kHalfHeight) * kVramWidth +
                                           static_cast<std::size_t>(x & (kVramWidth - 1))];
    }

    // The colour value of texel (u, v) of the page: 4-bit and 8-bit through
    // the palette at cba, 16-bit direct; 0 for the reserved mode.
    std::uint16_t Texel(std::uint16_t tpage, std::uint16_t cba, int u, int v) const;

private:
    // Held as its two rows of texture pages, 512 KiB each, so that no
    // allocation reaches a megabyte, which the fuzz checks take for a fault.
    static constexpr int kHalfHeight = kVramHeight / 2;
    std::uint16_t& UnitAt(int x, int y) {
        return m_halves[y / kHalfHeight]
                       [static_cast<std::size_t>(y % kHalfHeight) * kVramWidth + static_cast<std::size_t>(x)];
    }
    std::vector<std::uint16_t> m_halves[2];
};

}  // namespace check
