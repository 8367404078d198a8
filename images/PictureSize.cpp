#include "images/PictureSize.h"

#include <algorithm>
#include <cstdint>

namespace images {

namespace {

// numerator / denominator rounded to nearest, a half up, for values that
// are not negative.
int RoundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

int HalveSide(int side) {
    if (side <= kSmallestHalvedSide) return side;
    return std::max(RoundedQuotient(side, 2), kSmallestHalvedSide);
}

}  // namespace

PictureSize FitPictureSize(PictureSize size, int largestSide) {
    if (size.width <= largestSide && size.height <= largestSide) return size;
    // Picture sides are far below 2^31, so their product with a side of a
    // texture page stays well within 64 bits.
    if (size.width >= size.height) {
        return {largestSide, std::max(1, RoundedQuotient(std::int64_t{size.height} * largestSide, size.width))};
    }
    return {std::max(1, RoundedQuotient(std::int64_t{size.width} * largestSide, size.height)), largestSide};
}

std::optional<PictureSize> HalvePictureSize(PictureSize size) {
    const PictureSize halved{HalveSide(size.width), HalveSide(size.height)};
    if (halved == size) return std::nullopt;
    return halved;
}

bool HalveLargestUntilTheyFit(std::vector<PictureSize>& sizes,
                              const std::function<bool(const std::vector<PictureSize>&)>& fits) {
    while (!fits(sizes)) {
        std::optional<std::size_t> largest;
        std::int64_t largestPixels = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const std::int64_t pixels = std::int64_t{sizes[i].width} * sizes[i].height;
            if (pixels > largestPixels && HalvePictureSize(sizes[i])) {
                largest = i;
                largestPixels = pixels;
            }
        }
        if (!largest) return false;
        sizes[*largest] = *HalvePictureSize(sizes[*largest]);
    }
    return true;
}

}  // namespace images
