// The fitted sizes: a picture within a texture page or a smaller cap, its
// aspect ratio kept; the halving step and the order in which the largest
// pictures are halved until they fit.
#include "images/PictureSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace images {

void PrintTo(const PictureSize& size, std::ostream* out) {
    *out << size.width << " x " << size.height;
}

}  // namespace images

namespace {

using images::FitPictureSize;
using images::HalvePictureSize;
using images::PictureSize;

TEST(FitPictureSize, ScalesTheLongerSideToTheCap) {
    const struct {
        PictureSize size;
        int cap;
        PictureSize fitted;
    } cases[] = {
        {{512, 512}, 256, {256, 256}}, {{1000, 100}, 256, {256, 26}},    // 25.6
        {{100, 1000}, 256, {26, 256}}, {{2085, 1573}, 256, {256, 193}},  // 193.1
        {{256, 512}, 256, {128, 256}}, {{1024, 256}, 256, {256, 64}},
        {{512, 3}, 256, {256, 2}},                                   // 1.5: a half rounds up
        {{300, 3}, 256, {256, 3}},                                   // 2.56: nearest, not down
        {{4000, 1}, 256, {256, 1}},                                  // 0.064: never below one pixel
        {{256, 256}, 256, {256, 256}},                               // fits: kept
        {{200, 30}, 256, {200, 30}},                                 // smaller: never scaled up
        {{512, 512}, 64, {64, 64}},                                  // --texture-size 64
        {{1000, 100}, 128, {128, 13}},                               // 12.8
        {{100, 50}, 100, {100, 50}},   {{101, 50}, 100, {100, 50}},  // 49.5
        {{7, 9}, 1, {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitPictureSize(c.size, c.cap), c.fitted) << c.size.width << " x " << c.size.height << " in " << c.cap;
    }
    EXPECT_EQ(FitPictureSize({1000, 100}), (PictureSize{256, 26}));  // the texture page by default
}

// Over many sizes: within the cap, never larger, the longer side at the cap
// when the picture did not fit, and the shorter within half a pixel of the
// exact ratio.
TEST(FitPictureSize, KeepsTheAspectRatio) {
    for (const int cap : {16, 100, 256}) {
        for (int width = 1; width <= 1200; width += 13) {
            for (int height = 1; height <= 1200; height += 29) {
                const PictureSize fitted = FitPictureSize({width, height}, cap);
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " in " + std::to_string(cap));
                ASSERT_GE(fitted.width, 1);
                ASSERT_GE(fitted.height, 1);
                ASSERT_LE(fitted.width, std::min(width, cap));
                ASSERT_LE(fitted.height, std::min(height, cap));
                if (width <= cap && height <= cap) {
                    ASSERT_EQ(fitted, (PictureSize{width, height}));
                } else if (width >= height) {
                    ASSERT_EQ(fitted.width, cap);
                    ASSERT_LE(std::abs(fitted.height - std::max(1.0, static_cast<double>(height) * cap / width)), 0.5);
                } else {
                    ASSERT_EQ(fitted.height, cap);
                    ASSERT_LE(std::abs(fitted.width - std::max(1.0, static_cast<double>(width) * cap / height)), 0.5);
                }
            }
        }
    }
}

TEST(HalvePictureSize, HalvesEachSideDownToSixteen) {
    const struct {
        PictureSize size;
        std::optional<PictureSize> halved;
    } cases[] = {
        {{256, 256}, PictureSize{128, 128}}, {{256, 193}, PictureSize{128, 97}},  // 96.5: a half rounds up
        {{256, 26}, PictureSize{128, 16}},                                        // 13: not below 16
        {{256, 16}, PictureSize{128, 16}},                                        // 16 stays
        {{300, 8}, PictureSize{150, 8}},                                          // smaller than 16 already: stays
        {{17, 17}, PictureSize{16, 16}},     {{16, 16}, std::nullopt},           {{10, 3}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HalvePictureSize(c.size), c.halved) << c.size.width << " x " << c.size.height;
    }
}

// Three pictures within a budget of pixels: the largest is halved first, of
// two equal ones the first, one step at a time until they fit; when even
// 16 x 16 each would not fit, false, every picture at its smallest.
TEST(HalveLargestUntilTheyFit, HalvesTheLargestInTurn) {
    const std::vector<PictureSize> start = {{256, 256}, {256, 128}, {128, 128}};
    const auto withinPixels = [](std::int64_t budget) {
        return [budget](const std::vector<PictureSize>& sizes) {
            std::int64_t pixels = 0;
            for (const PictureSize& size : sizes) pixels += std::int64_t{size.width} * size.height;
            return pixels <= budget;
        };
    };
    const struct {
        std::int64_t budget;
        bool fit;
        std::vector<PictureSize> sizes;
    } cases[] = {
        {114688, true, start},
        {70000, true, {{128, 128}, {256, 128}, {128, 128}}},
        {40000, true, {{64, 64}, {128, 64}, {128, 128}}},
        {100, false, {{16, 16}, {16, 16}, {16, 16}}},
    };
    for (const auto& c : cases) {
        std::vector<PictureSize> sizes = start;
        EXPECT_EQ(images::HalveLargestUntilTheyFit(sizes, withinPixels(c.budget)), c.fit) << c.budget;
        EXPECT_EQ(sizes, c.sizes) << c.budget;
    }
}

}  // namespace
