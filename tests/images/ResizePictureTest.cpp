// The resampler: flat colours kept exactly, filtering in linear light and
// weighted by alpha, a side of unchanged length left as it is, and the
// edges read clamped or wrapped.
#include "images/ResizePicture.h"

#include "tests/images/PictureFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using images::PictureEdges;
using images::PictureSize;
using images::Rgba8;

images::Picture Picture(int width, int height, Rgba8 colour = {}) {
    images::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    return picture;
}

images::Picture Resized(const images::Picture& picture, PictureSize size, PictureEdges edges = PictureEdges::Clamp) {
    images::Picture resized;
    std::string error;
    EXPECT_TRUE(images::ResizePicture(picture, size, edges, resized, error)) << error;
    EXPECT_EQ(resized.width, size.width);
    EXPECT_EQ(resized.height, size.height);
    EXPECT_TRUE(resized.palette.empty());
    return resized;
}

// Every grey, and colours with and without alpha, at a ratio that is no
// whole number and at the sizes that fitting gives: each pixel exactly the
// colour, with either edge.
TEST(ResizePicture, FlatColourStaysExactlyThatColour) {
    std::vector<Rgba8> colours = {{200, 10, 90, 255}, {7, 255, 128, 128}, {1, 2, 3, 1}, {250, 128, 0, 0}};
    for (int grey = 0; grey < 256; ++grey) {
        const auto value = static_cast<std::uint8_t>(grey);
        colours.push_back({value, value, value, 255});
    }
    for (const Rgba8& colour : colours) {
        for (const PictureEdges edges : {PictureEdges::Clamp, PictureEdges::Wrap}) {
            const images::Picture resized = Resized(Picture(37, 23, colour), {10, 6}, edges);
            ASSERT_EQ(resized.pixels, std::vector<Rgba8>(60, colour)) << testing::PrintToString(colour);
        }
    }
    const Rgba8 colour{200, 10, 90, 255};
    EXPECT_EQ(Resized(Picture(512, 512, colour), {256, 256}).pixels, std::vector<Rgba8>(256 * 256, colour));
    EXPECT_EQ(Resized(Picture(1000, 100, colour), {256, 26}).pixels, std::vector<Rgba8>(256 * 26, colour));
}

// Black and white pixels in a checkerboard, halved: half the light of white,
// which sRGB writes as 188; averaging the stored values would give 128.
// Clamped, the pixels at the edge see the edge's colour repeated, so only
// the wrapped result is even up to its edge.
TEST(ResizePicture, CheckerboardBecomesMidGreyInLinearLight) {
    images::Picture board = Picture(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t value = (x + y) % 2 == 0 ? 0 : 255;
            board.pixels[static_cast<std::size_t>(y * 64 + x)] = {value, value, value, 255};
        }
    }
    for (const PictureEdges edges : {PictureEdges::Clamp, PictureEdges::Wrap}) {
        const images::Picture resized = Resized(board, {32, 32}, edges);
        const int margin = edges == PictureEdges::Clamp ? 2 : 0;
        for (int y = margin; y < 32 - margin; ++y) {
            for (int x = margin; x < 32 - margin; ++x) {
                const Rgba8& pixel = resized.pixels[static_cast<std::size_t>(y * 32 + x)];
                ASSERT_NEAR(pixel.red, 188, 1) << testing::PrintToString(pixel);
                ASSERT_EQ(pixel.green, pixel.red);
                ASSERT_EQ(pixel.blue, pixel.red);
                ASSERT_EQ(pixel.alpha, 255);
            }
        }
    }
}

// An opaque red disc on transparent pixels of another colour (black, or
// green): where the result can be seen at all it is the disc's red, with no
// dark or green fringe, and its edge is partly transparent.
TEST(ResizePicture, TransparentEdgesLeaveNoFringe) {
    constexpr Rgba8 kRed{255, 0, 0, 255};
    for (const Rgba8 around : {Rgba8{0, 0, 0, 0}, Rgba8{0, 255, 0, 0}}) {
        SCOPED_TRACE(testing::PrintToString(around));
        images::Picture disc = Picture(100, 100, around);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                if ((x - 50) * (x - 50) + (y - 50) * (y - 50) < 30 * 30)
                    disc.pixels[static_cast<std::size_t>(y * 100 + x)] = kRed;
            }
        }
        const images::Picture resized = Resized(disc, {23, 23});
        int partly = 0;
        for (const Rgba8& pixel : resized.pixels) {
            if (pixel.alpha == 0) continue;
            if (pixel.alpha < 255) ++partly;
            ASSERT_GE(pixel.red, 254) << testing::PrintToString(pixel);
            ASSERT_LE(pixel.green, 1) << testing::PrintToString(pixel);
            ASSERT_EQ(pixel.blue, 0) << testing::PrintToString(pixel);
        }
        EXPECT_GT(partly, 10);
    }
}

// Rows of three colours, halved across only: each row stays its own colour,
// where a filter run down the unchanged side would blur them together.
TEST(ResizePicture, SideOfUnchangedLengthIsLeftAsItIs) {
    const Rgba8 rows[] = {{255, 0, 0, 255}, {0, 0, 255, 128}, {9, 200, 50, 255}};
    images::Picture striped = Picture(40, 3);
    for (int y = 0; y < 3; ++y) std::fill_n(striped.pixels.begin() + y * 40, 40, rows[y]);
    const images::Picture resized = Resized(striped, {20, 3});
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(std::vector<Rgba8>(resized.pixels.begin() + y * 20, resized.pixels.begin() + (y + 1) * 20),
                  std::vector<Rgba8>(20, rows[y]))
            << y;
    }
    // Both sides unchanged: the picture as it is, its palette too.
    images::Picture indexed = Picture(2, 1, {1, 2, 3, 255});
    indexed.palette = {{1, 2, 3, 255}};
    indexed.indices = {0, 0};
    images::Picture same;
    std::string error;
    ASSERT_TRUE(images::ResizePicture(indexed, {2, 1}, PictureEdges::Clamp, same, error));
    EXPECT_EQ(same.pixels, indexed.pixels);
    EXPECT_EQ(same.palette, indexed.palette);
    EXPECT_EQ(same.indices, indexed.indices);
}

// White in the two left columns only: clamped, the right end stays black;
// wrapped, as for a picture that repeats, it takes light from the left edge.
TEST(ResizePicture, EdgesClampedOrWrapped) {
    images::Picture picture = Picture(32, 1, {0, 0, 0, 255});
    picture.pixels[0] = picture.pixels[1] = {255, 255, 255, 255};
    const Rgba8 clamped = Resized(picture, {8, 1}, PictureEdges::Clamp).pixels.back();
    const Rgba8 wrapped = Resized(picture, {8, 1}, PictureEdges::Wrap).pixels.back();
    EXPECT_EQ(clamped, (Rgba8{0, 0, 0, 255}));
    EXPECT_GT(wrapped.red, 0);
}

}  // namespace
