// A plain median-cut quantizer, the yardstick for the TIM conversion's
// quality: boxes of colours split at the median of their longest side, each
// box's mean a palette entry, each pixel mapped to its nearest entry.
#pragma once

#include "images/Picture.h"

#include <cstdint>
#include <vector>

namespace bench {

struct MedianCutResult {
    std::vector<images::Rgba8> palette;
    std::vector<std::uint8_t> indices;
};

// At most colours entries (2 to 256), each channel rounded to 5 bits and
// widened again, as the console will show it.
MedianCutResult MedianCut(const std::vector<images::Rgba8>& pixels, int colours);

}  // namespace bench
