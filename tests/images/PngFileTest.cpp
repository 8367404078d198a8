// PNG pictures, encoded by libpng in the test, read back through the reader.
#include "tests/images/PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

using images::Rgba8;
using testing_support::Decode;
using testing_support::EncodePng;
using testing_support::FileBytes;
using testing_support::PngLayout;

// A 9 x 5 picture, big enough for every pass of an interlaced file, whose
// channels differ from pixel to pixel and from each other.
constexpr int kWidth = 9, kHeight = 5;

// Pixel 7, for one, is {259 % 256 = 3, 77, 220, 371 % 256 = 115}. Blue has no remainder to wrap
// it, so i must not exceed 51, where blue reaches 0; the picture's last pixel is 44.
Rgba8 Colour(int i) {
    return {static_cast<std::uint8_t>(i * 37 % 256), static_cast<std::uint8_t>(i * 11 % 256),
            static_cast<std::uint8_t>(255 - i * 5), static_cast<std::uint8_t>(i * 53 % 256)};
}

// The name becomes the end of the test's name, so it must be unique in the list and hold only
// letters, digits and underscores.
struct DirectCase {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
};

void PrintTo(const DirectCase& c, std::ostream* out) {
    *out << c.name;
}

// Each sample of the picture's colours at the case's depth, and the
// picture that should come back: grey takes the red channel, a depth below 8
// keeps the levels it can hold, no alpha channel reads as opaque.
void MakeDirectPicture(const DirectCase& c, PngLayout& layout, std::vector<Rgba8>& expected) {
    layout = {kWidth, kHeight, c.colourType, c.bitDepth, c.interlaced};
    const bool colour = c.colourType == testing_support::kPngRgb || c.colourType == testing_support::kPngRgba;
    const bool alpha = c.colourType == testing_support::kPngGreyAlpha || c.colourType == testing_support::kPngRgba;
    const unsigned levels = (1u << c.bitDepth) - 1;
    // The highest samples at depths 1, 2 and 4 are 1, 3 and 15, which all divide 255 evenly, so
    // step is 255, 85 or 17 and full white stays 255.
    const unsigned step = c.bitDepth < 8 ? 255 / levels : 1;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        Rgba8 want = Colour(i);
        if (!alpha) want.alpha = 255;
        // Integer division drops to the level below: at 2 bits pixel 5 has red 185, 185 / 85 = 2,
        // so 170 is expected and the sample written is 2.
        if (!colour) want.green = want.blue = want.red = static_cast<std::uint8_t>(want.red / step * step);
        expected.push_back(want);
        const auto sample = [&](std::uint8_t value) {
            // Multiplying by 257 repeats the byte, 0x12 becoming 0x1212, so reducing the sample to
            // 8 bits gives back exactly the value expected.
            layout.samples.push_back(static_cast<std::uint16_t>(c.bitDepth == 16 ? value * 257u : value / step));
        };
        sample(want.red);
        if (colour) sample(want.green), sample(want.blue);
        if (alpha) sample(want.alpha);
    }
}

class PngDirect : public testing::TestWithParam<DirectCase> {};

TEST_P(PngDirect, ReadsEveryPixelAsRgba8) {
    PngLayout layout;
    std::vector<Rgba8> expected;
    MakeDirectPicture(GetParam(), layout, expected);
    const auto decoded = Decode(EncodePng(layout), "picture.png");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.picture.width, kWidth);
    EXPECT_EQ(decoded.picture.height, kHeight);
    EXPECT_EQ(decoded.picture.pixels, expected);
    EXPECT_TRUE(decoded.picture.palette.empty());
    EXPECT_TRUE(decoded.picture.indices.empty());
}

using testing_support::kPngGrey, testing_support::kPngGreyAlpha, testing_support::kPngRgb, testing_support::kPngRgba;
// PNG allows RGB and alpha only at 8 and 16 bits, so each direct type appears at each of its
// depths. The interlaced cases take samples smaller than a byte, of one byte and of two.
INSTANTIATE_TEST_SUITE_P(
    ColourTypes, PngDirect,
    testing::Values(DirectCase{"grey1", kPngGrey, 1, false}, DirectCase{"grey2", kPngGrey, 2, false},
                    DirectCase{"grey4", kPngGrey, 4, false}, DirectCase{"grey8", kPngGrey, 8, false},
                    DirectCase{"grey16", kPngGrey, 16, false}, DirectCase{"grey_alpha8", kPngGreyAlpha, 8, false},
                    DirectCase{"grey_alpha16", kPngGreyAlpha, 16, false}, DirectCase{"rgb8", kPngRgb, 8, false},
                    DirectCase{"rgb16", kPngRgb, 16, false}, DirectCase{"rgba8", kPngRgba, 8, false},
                    DirectCase{"rgba16", kPngRgba, 16, false}, DirectCase{"grey2_interlaced", kPngGrey, 2, true},
                    DirectCase{"rgb8_interlaced", kPngRgb, 8, true},
                    DirectCase{"rgba16_interlaced", kPngRgba, 16, true}),
    [](const testing::TestParamInfo<DirectCase>& param) { return std::string(param.param.name); });

TEST(PngFile, SixteenBitChannelsRoundToNearest) {
    PngLayout layout{4, 1, kPngGrey, 16};
    // Reduction divides by 65535 / 255 = 257: 0x1234 is 4660 and gives 18.13, while 0x8000 is
    // 32768 and gives 127.502, which must go up to 128 where a truncating division would stop at
    // 127.
    layout.samples = {0x0000, 0x1234, 0x8000, 0xffff};
    const auto decoded = Decode(EncodePng(layout), "grey.png");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.picture.pixels,
              (std::vector<Rgba8>{{0, 0, 0, 255}, {18, 18, 18, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}));
}

TEST(PngFile, ColourKeyBecomesTransparent) {
    PngLayout grey{3, 1, kPngGrey, 8};
    grey.samples = {10, 20, 10};
    grey.transparentColour = {10};
    auto decoded = Decode(EncodePng(grey), "grey.png");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.picture.pixels, (std::vector<Rgba8>{{10, 10, 10, 0}, {20, 20, 20, 255}, {10, 10, 10, 0}}));

    PngLayout rgb{2, 1, kPngRgb, 16};
    // The pixels differ only in the lowest bit of blue, 0x0300 against 0x0301, and both reduce to
    // 3. The key must therefore be compared at 16 bits, since after reduction both pixels would
    // match it.
    rgb.samples = {0x0100, 0x0200, 0x0300, 0x0100, 0x0200, 0x0301};
    rgb.transparentColour = {0x0100, 0x0200, 0x0300};
    decoded = Decode(EncodePng(rgb), "rgb.png");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.picture.pixels, (std::vector<Rgba8>{{1, 2, 3, 0}, {1, 2, 3, 255}}));
}

// Entries 0 and 2 are the same colour, 4 and 5 are used by no pixel, and 1
// is transparent: all kept, in order, and each pixel's own index.
TEST(PngFile, PaletteAndIndicesKeptAsStored) {
    const std::vector<Rgba8> palette = {{200, 10, 10, 255}, {0, 0, 0, 0},      {200, 10, 10, 255},
                                        {5, 6, 7, 255},     {90, 90, 90, 255}, {1, 1, 1, 255}};
    const std::vector<std::uint8_t> indices = {2, 0, 1, 3, 2, 2, 0, 3};
    for (const int depth : {4, 8}) {
        SCOPED_TRACE(depth);
        PngLayout layout{4, 2, testing_support::kPngPalette, depth};
        layout.samples.assign(indices.begin(), indices.end());
        layout.palette = palette;
        const auto decoded = Decode(EncodePng(layout), "palette.png");
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.picture.palette, palette);
        // Entries 0 and 2 look alike, so the pixels cannot show which of them was stored; the
        // indices can.
        EXPECT_EQ(decoded.picture.indices, indices);
        EXPECT_TRUE(decoded.picture.warnings.empty());
        for (std::size_t i = 0; i < indices.size(); ++i) {
            EXPECT_EQ(decoded.picture.pixels[i], palette[indices[i]]) << i;
        }
    }
}

TEST(PngFile, PalettesOfOneAndTwoBits) {
    for (const int depth : {1, 2}) {
        SCOPED_TRACE(depth);
        // Ten pixels do not fill whole bytes: a row uses 10 bits of 2 bytes, or 20 bits of 3, and
        // the padding must not be read as pixels.
        PngLayout layout{10, 1, testing_support::kPngPalette, depth};
        layout.samples = {1, 0, 0, 1, 1, 1, 0, 1, 0, 1};
        layout.palette = {{0, 0, 0, 255}, {255, 255, 255, 255}};
        const auto decoded = Decode(EncodePng(layout), "palette.png");
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.picture.indices, (std::vector<std::uint8_t>{1, 0, 0, 1, 1, 1, 0, 1, 0, 1}));
        EXPECT_EQ(decoded.picture.palette.size(), 2u);
    }
}

TEST(PngFile, DamagedFilesAreRefused) {
    PngLayout layout{2, 2, kPngRgb, 8};
    layout.samples.assign(12, 7);
    const FileBytes good = EncodePng(layout);
    // The IHDR chunk follows the 8-byte PNG signature. Its data starts 8 bytes further on, after
    // length and type, with the width at offset 0 and the height at 4, both big-endian.
    constexpr std::size_t kIhdr = 8;

    FileBytes wide = good;
    testing_support::RewritePngChunk(wide, kIhdr, 0, {0, 0, 0x4e, 0x20});  // width 20000
    EXPECT_EQ(Decode(wide, "wide.png").error,
              "wide.png: the picture is 20000 x 2 pixels, more than the 16384 x 16384 that kestrix reads");

    FileBytes zeroHeight = good;
    testing_support::RewritePngChunk(zeroHeight, kIhdr, 4, {0, 0, 0, 0});
    EXPECT_EQ(Decode(zeroHeight, "flat.png").error, "flat.png: damaged PNG: Invalid IHDR data");

    FileBytes badChecksum = good;
    // Past the length, the type and the 13 data bytes lies the first checksum byte; flipping a bit
    // there leaves the header's own values intact.
    badChecksum[kIhdr + 8 + 13] ^= 1;
    EXPECT_EQ(Decode(badChecksum, "crc.png").error, "crc.png: damaged PNG: IHDR: CRC error");

    // An IEND chunk is 12 bytes: length, type and checksum, with no data. The pixel data is all
    // there, yet the file must count as truncated.
    FileBytes cut(good.begin(), good.end() - 12);  // no IEND
    EXPECT_EQ(Decode(cut, "cut.png").error, "cut.png: truncated");
}

}  // namespace
