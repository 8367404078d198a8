#pragma once

#include <cstdint>
#include <vector>

namespace images {

// 8-bit RGB, three bytes per pixel, rows top to bottom: a rendered preview.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

}  // namespace images
