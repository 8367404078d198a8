/*
 * Works on a copy of the pixels' colours, which the split loop reorders in place. Each Box is a
 * half-open range of that copy, and together the boxes cover it without gap or overlap. A box must
 * be measured again whenever its bounds change, because the loop picks its next box by the stored
 * range and axis. The indices come from a last pass over the input itself, since the copy has lost
 * the pixels' order.
 */
#include "bench/MedianCut.h"

#include <algorithm>
#include <array>
#include <limits>

namespace bench {
namespace {

using Colour = std::array<int, 3>;

struct Box {
    std::size_t begin = 0;
    std::size_t end = 0;
    int axis = 0;
    int range = 0;
};

Colour Channels(const images::Rgba8& pixel) {
    return {pixel.red, pixel.green, pixel.blue};
}

void Measure(const std::vector<Colour>& colours, Box& box) {
    Colour low{255, 255, 255};
    Colour high{0, 0, 0};
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[static_cast<std::size_t>(c)] =
                std::min(low[static_cast<std::size_t>(c)], colours[i][static_cast<std::size_t>(c)]);
            high[static_cast<std::size_t>(c)] =
                std::max(high[static_cast<std::size_t>(c)], colours[i][static_cast<std::size_t>(c)]);
        }
    }
    // An occupied box has a range of at least 0, so its axis is set here, the lower channel
    // winning a tie. An empty box gives 0 - 255 for each channel and stays at -1.
    box.range = -1;
    for (int c = 0; c < 3; ++c) {
        const int range = high[static_cast<std::size_t>(c)] - low[static_cast<std::size_t>(c)];
        if (range > box.range) {
            box.range = range;
            box.axis = c;
        }
    }
}

// Rounds to 5 bits, then repeats the top bits below so that 31 widens to 255: 200 gives 6327 / 255
// = 24, then 192 | 6 = 198.
std::uint8_t Console(int channel) {
    const int five = (channel * 31 + 127) / 255;
    return static_cast<std::uint8_t>((five << 3) | (five >> 2));
}

}  // namespace

MedianCutResult MedianCut(const std::vector<images::Rgba8>& pixels, int colours) {
    std::vector<Colour> sorted;
    sorted.reserve(pixels.size());
    for (const images::Rgba8& pixel : pixels) sorted.push_back(Channels(pixel));
    std::vector<Box> boxes{{0, sorted.size(), 0, 0}};
    Measure(sorted, boxes[0]);
    while (static_cast<int>(boxes.size()) < colours) {
        // The box whose longest side is longest, and that can be split.
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return (a.end - a.begin > 1 ? a.range : -1) < (b.end - b.begin > 1 ? b.range : -1);
        });
        // Nothing left to split: each box holds one pixel or one repeated colour, so the palette
        // may end up shorter than asked.
        if (widest->end - widest->begin < 2 || widest->range <= 0) break;
        Box box = *widest;
        // With two or more colours, both halves are occupied: 10 to 15 splits at 12, into 2 and 3.
        const std::size_t middle = box.begin + (box.end - box.begin) / 2;
        const auto axis = static_cast<std::size_t>(box.axis);
        std::nth_element(sorted.begin() + static_cast<std::ptrdiff_t>(box.begin),
                         sorted.begin() + static_cast<std::ptrdiff_t>(middle),
                         sorted.begin() + static_cast<std::ptrdiff_t>(box.end),
                         [axis](const Colour& a, const Colour& b) { return a[axis] < b[axis]; });
        Box upper{middle, box.end, 0, 0};
        box.end = middle;
        Measure(sorted, box);
        Measure(sorted, upper);
        *widest = box;
        // Comes after the write through widest, as growing the vector may invalidate that
        // iterator.
        boxes.push_back(upper);
    }

    MedianCutResult result;
    for (const Box& box : boxes) {
        std::array<long long, 3> sum{};
        for (std::size_t i = box.begin; i < box.end; ++i) {
            for (std::size_t c = 0; c < 3; ++c) sum[c] += sorted[i][c];
        }
        // Without pixels the single box is empty; a count of 1 avoids dividing by zero and yields
        // one black entry.
        const auto count = static_cast<long long>(std::max<std::size_t>(1, box.end - box.begin));
        result.palette.push_back({Console(static_cast<int>((sum[0] + count / 2) / count)),
                                  Console(static_cast<int>((sum[1] + count / 2) / count)),
                                  Console(static_cast<int>((sum[2] + count / 2) / count)), 255});
    }
    result.indices.reserve(pixels.size());
    for (const images::Rgba8& pixel : pixels) {
        int best = 0;
        int bestDistance = std::numeric_limits<int>::max();
        for (std::size_t i = 0; i < result.palette.size(); ++i) {
            const images::Rgba8& entry = result.palette[i];
            const int dr = entry.red - pixel.red;
            const int dg = entry.green - pixel.green;
            const int db = entry.blue - pixel.blue;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i);
            }
        }
        // The index must fit a byte, hence the limit of 256 colours.
        result.indices.push_back(static_cast<std::uint8_t>(best));
    }
    return result;
}

}  // namespace bench
