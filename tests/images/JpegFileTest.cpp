// JPEG pictures, encoded by libjpeg in the test at full quality, read back
// within the few levels that the transform can move a colour.
#include "tests/images/PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using images::Rgba8;
using testing_support::Decode;
using testing_support::EncodeJpeg;
using testing_support::FileBytes;
using testing_support::JpegCoding;
using testing_support::JpegColours;

// Compares the columns from x0 up to, but not including, x1 in every row. Colours may be off by 2
// levels, since JPEG is lossy, but alpha must be exactly 255. With no pixels nothing is compared,
// so callers check first that decoding went well.
void ExpectNear(const std::vector<Rgba8>& pixels, int x0, int x1, int width, Rgba8 want) {
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // With a width of 16, index 24 is column 8 of the second row, in the right block.
        const int x = static_cast<int>(i) % width;
        if (x < x0 || x >= x1) continue;
        const Rgba8 got = pixels[i];
        EXPECT_LE(std::abs(got.red - want.red), 2) << i;
        EXPECT_LE(std::abs(got.green - want.green), 2) << i;
        EXPECT_LE(std::abs(got.blue - want.blue), 2) << i;
        EXPECT_EQ(got.alpha, 255) << i;
    }
}

// Two 8 x 8 blocks, one colour each.
FileBytes TwoBlocks(int components, std::initializer_list<std::uint8_t> left,
                    std::initializer_list<std::uint8_t> right) {
    // JPEG transforms blocks of 8 x 8, so the edge between the colours falls between two blocks
    // and neither has detail for the coding to blur.
    FileBytes samples;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) samples.insert(samples.end(), x < 8 ? left : right);
    }
    // 16 x 8 pixels make 128. A colour given with too many or too few values would shift the
    // samples after it.
    EXPECT_EQ(samples.size(), 128u * static_cast<std::size_t>(components));
    return samples;
}

// The same samples go through both codings and must give the same colours within the tolerance.
// The trace tells which coding failed.
TEST(JpegFile, ReadsRgbBaselineAndProgressive) {
    const FileBytes samples = TwoBlocks(3, {250, 20, 30}, {10, 40, 220});
    for (const auto coding : {JpegCoding::Baseline, JpegCoding::Progressive}) {
        SCOPED_TRACE(static_cast<int>(coding));
        const auto decoded = Decode(EncodeJpeg(16, 8, JpegColours::Rgb, samples, coding), "rgb.jpg");
        ASSERT_TRUE(decoded.ok) << decoded.error;
        EXPECT_EQ(decoded.picture.width, 16);
        EXPECT_EQ(decoded.picture.height, 8);
        ExpectNear(decoded.picture.pixels, 0, 8, 16, {250, 20, 30, 255});
        ExpectNear(decoded.picture.pixels, 8, 16, 16, {10, 40, 220, 255});
        EXPECT_TRUE(decoded.picture.palette.empty());
    }
}

TEST(JpegFile, ReadsGreyAsRgb) {
    const auto decoded = Decode(EncodeJpeg(16, 8, JpegColours::Grey, TwoBlocks(1, {30}, {200})), "grey.jpg");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    ExpectNear(decoded.picture.pixels, 0, 8, 16, {30, 30, 30, 255});
    ExpectNear(decoded.picture.pixels, 8, 16, 16, {200, 200, 200, 255});
}

// libjpeg writes CMYK with the Adobe marker, inverted: 255 is no ink.
TEST(JpegFile, ConvertsCmykToRgb) {
    // The left block has full magenta ink and nothing else, which leaves red and blue at 255 and
    // takes green to 0. The right has only black ink at 128, about half, which gives the grey 128,
    // 128, 128.
    const FileBytes samples = TwoBlocks(4, {255, 0, 255, 255}, {255, 255, 255, 128});
    const auto decoded = Decode(EncodeJpeg(16, 8, JpegColours::Cmyk, samples), "cmyk.jpg");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    ExpectNear(decoded.picture.pixels, 0, 8, 16, {255, 0, 255, 255});
    ExpectNear(decoded.picture.pixels, 8, 16, 16, {128, 128, 128, 255});
}

TEST(JpegFile, DamagedFilesAreRefused) {
    FileBytes good = EncodeJpeg(16, 8, JpegColours::Rgb, TwoBlocks(3, {1, 2, 3}, {4, 5, 6}));
    // Makes sure that taking 40 bytes off the end below still leaves most of the file.
    ASSERT_GT(good.size(), 200u);

    const FileBytes noImage = {0xff, 0xd8, 0xff, 0xd9};  // start, end
    EXPECT_EQ(Decode(noImage, "empty.jpg").error, "empty.jpg: damaged JPEG: JPEG datastream contains no image");
    EXPECT_EQ(Decode({0xff, 0xd8, 0xff, 0, 'x', 'y'}, "short.jpg").error, "short.jpg: truncated");

    // The cut takes away the end mark. The usual libjpeg data sources only warn here and supply an
    // end mark of their own, which would give a partly grey picture, so the test demands an error.
    const FileBytes cut(good.begin(), good.end() - 40);
    EXPECT_EQ(Decode(cut, "cut.jpg").error, "cut.jpg: truncated");

    // Each scan is read over the whole picture: a file of hundreds costs
    // time out of all proportion to its size.
    const FileBytes manyScans = EncodeJpeg(8, 8, JpegColours::Grey, FileBytes(64, 77), JpegCoding::EveryBitItsOwnScan);
    // An empty file would be refused for another reason, so the encoding is checked first. The
    // picture is a single grey block, which shows that the limit counts scans and not size.
    ASSERT_FALSE(manyScans.empty());
    EXPECT_EQ(Decode(manyScans, "scans.jpg").error, "scans.jpg: damaged JPEG: more than 256 scans");
}

}  // namespace
