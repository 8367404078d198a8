// Colour quantization: an RGB picture to a palette of at most a given
// number of colours and one index per pixel.
#pragma once

#include "images/Picture.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace images {

enum class Dithering { On, Off };

struct QuantizeRequest {
    int width = 0;
    int height = 0;
    std::span<const images::Rgba8> pixels;  // alpha is ignored: every pixel is taken as opaque
    std::span<const std::uint8_t> used;     // 1 for each pixel whose colour counts, 0 for one that does not
    int colours = 256;                      // 2 to 256
    Dithering dithering = Dithering::On;
};

struct QuantizeResult {
    std::vector<images::Rgba8> palette;  // at most request.colours entries
    std::vector<std::uint8_t> indices;   // one per pixel, each below palette.size()
    std::string error;                   // empty on success
};

// Quantizes for 5-bit channels, the precision the console keeps.
QuantizeResult Quantize(const QuantizeRequest& request);

}  // namespace images
