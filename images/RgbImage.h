#pragma once

#include <cstdint>
#include <vector>

// 8-bit RGB, three bytes per pixel, rows top to bottom.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};
