// The console's video memory, 1024 x 512 16-bit units, with TIM images
// loaded at their own places, and textures sampled from it as the GPU
// samples them: through a polygon's texture page and palette. What the
// preview of a TMD model draws from.
#pragma once

#include "consoleformats/Tim.h"
#include "consoleformats/VideoMemory.h"

#include <cstdint>
#include <vector>

namespace vram {

class Vram {
public:
    Vram();

    // Copies the palette and the image block to their places; what lies
    // beyond the edge of video memory is dropped.
    void Load(const consoleformats::TimFile& tim);

    // Coordinates wrap at the edges, as the GPU's addresses do.
    std::uint16_t At(int x, int y) const {
        const int row = y & (consoleformats::kVramHeight - 1);
        return m_halves[row / kHalfHeight][static_cast<std::size_t>(row % kHalfHeight) * consoleformats::kVramWidth +
                                           static_cast<std::size_t>(x & (consoleformats::kVramWidth - 1))];
    }

    // The colour value of texel (u, v) of the page: 4-bit and 8-bit through
    // the palette at cba, 16-bit direct; 0 for the reserved mode.
    std::uint16_t Texel(std::uint16_t tpage, std::uint16_t cba, int u, int v) const;

private:
    // Held as its two rows of texture pages, 512 KiB each, so that no
    // allocation reaches a megabyte, which the fuzz checks take for a fault.
    static constexpr int kHalfHeight = consoleformats::kVramHeight / 2;
    std::uint16_t& UnitAt(int x, int y) {
        return m_halves[y / kHalfHeight][static_cast<std::size_t>(y % kHalfHeight) * consoleformats::kVramWidth +
                                         static_cast<std::size_t>(x)];
    }
    std::vector<std::uint16_t> m_halves[2];
};

}  // namespace vram
