// BMP pictures assembled field by field: each depth and compression read to
// the pixel, a palette kept entry for entry, and damaged headers refused.
#include "tests/images/PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

using images::Rgba8;
using testing_support::BmpFile;
using testing_support::BmpInfoHeader;
using testing_support::ByteWriter;
using testing_support::Decode;
using testing_support::FileBytes;

constexpr Rgba8 kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255};

// Palette entries as BMP stores them: blue, green, red, reserved.
const FileBytes kBlackWhite = {0, 0, 0, 0, 255, 255, 255, 0};
const FileBytes kRedGreenBlue = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};

// One picture file and all that must come out of it. For a file without a palette, indices and
// palette stay empty, and the test compares them too, so such a picture must come back without
// either.
struct BmpCase {
    const char* name;
    FileBytes file;
    int width, height;
    std::vector<Rgba8> pixels;               // rows top to bottom
    std::vector<std::uint8_t> indices = {};  // for a palette file
    std::vector<Rgba8> palette = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a case instead of the
// raw bytes of the struct.
void PrintTo(const BmpCase& c, std::ostream* out) {
    *out << c.name;
}

// Stored rows run from the bottom up unless the height is negative, and each is padded to a
// multiple of 4 bytes. In bits1_bottom_up, 9 pixels take 2 bytes and 2 of padding: 0x80 0x00 comes
// first and is the bottom row, one white and eight black, while 0x55 0x80 is the top row, 0 1 0 1
// 0 1 0 1 1.
std::vector<BmpCase> Cases() {
    // The V5 header: 124 bytes, masks at 40, then the colour space fields.
    ByteWriter v5;
    v5.Append(BmpInfoHeader(2, 1, 32, 3));
    // The header size is little-endian and 124 fits in its lowest byte, so the other three stay 0.
    v5.bytes[0] = 124;
    // The masks are in an unusual order, so a reader that ignores them gives wrong colours. The
    // first pixel, ff 00 00 80, is 0x800000ff as a number: blue is its top byte, 0x80, alpha its
    // lowest, 0xff, and red and green are 0.
    v5.U32(0x0000ff00).U32(0x00ff0000).U32(0xff000000).U32(0x000000ff);  // red, green, blue, alpha masks
    v5.bytes.resize(124, 0);
    // The OS/2 1.x core header: 12 bytes, 16-bit sizes, a palette of 2^depth
    // entries of 3 bytes.
    const FileBytes core = ByteWriter{}.U32(12).U16(3).U16(1).U16(1).U16(1).bytes;

    // Narrow channels are scaled to the full 0 to 255: 0x0421 in 5-5-5 has 1 in each channel, and
    // 1 * 255 / 31 gives 8; 0x0020 in 5-6-5 has green 1, and 1 * 255 / 63 gives 4. Alpha of 0 is
    // kept when another pixel has some, but a picture where all are 0 is read as opaque. In RLE
    // data, pixels that a move skips or that a row never reaches take index 0: in rle8 the move
    // goes from the start of stored row 1 to column 1 of row 2, which leaves row 1 wholly red.
    return {
        {"bits1_bottom_up",
         BmpFile(BmpInfoHeader(9, 2, 1), kBlackWhite, {0x80, 0x00, 0, 0, 0x55, 0x80, 0, 0}),
         9,
         2,
         {kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kWhite, kWhite, kBlack, kBlack, kBlack,
          kBlack, kBlack, kBlack, kBlack, kBlack},
         {0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
         {kBlack, kWhite}},
        {"bits4_top_down",
         BmpFile(BmpInfoHeader(3, -2, 4, 0, 3), kRedGreenBlue, {0x01, 0x20, 0, 0, 0x22, 0x10, 0, 0}),
         3,
         2,
         {kRed, kGreen, kBlue, kBlue, kBlue, kGreen},
         {0, 1, 2, 2, 2, 1},
         {kRed, kGreen, kBlue}},
        {"bits2",
         BmpFile(BmpInfoHeader(4, 1, 2), {0, 0, 0, 0, 85, 85, 85, 0, 170, 170, 170, 0, 255, 255, 255, 0},
                 {0x1b, 0, 0, 0}),
         4,
         1,
         {kBlack, {85, 85, 85, 255}, {170, 170, 170, 255}, kWhite},
         {0, 1, 2, 3},
         {kBlack, {85, 85, 85, 255}, {170, 170, 170, 255}, kWhite}},
        {"core_header",
         BmpFile(core, {0, 0, 255, 255, 255, 255}, {0x60, 0, 0, 0}),
         3,
         1,
         {kRed, kWhite, kWhite},
         {0, 1, 1},
         {kRed, kWhite}},
        {"bits24",
         BmpFile(BmpInfoHeader(2, 2, 24), {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}),
         2,
         2,
         {{9, 8, 7, 255}, {12, 11, 10, 255}, {3, 2, 1, 255}, {6, 5, 4, 255}}},
        // The last row's padding left out, as some writers do.
        {"bits24_short_last_row",
         BmpFile(BmpInfoHeader(1, 2, 24), {}, {1, 2, 3, 0, 4, 5, 6}),
         1,
         2,
         {{6, 5, 4, 255}, {3, 2, 1, 255}}},
        {"bits32_alpha",
         BmpFile(BmpInfoHeader(2, 1, 32), {}, {1, 2, 3, 128, 4, 5, 6, 0}),
         2,
         1,
         {{3, 2, 1, 128}, {6, 5, 4, 0}}},
        {"bits32_alpha_all_zero_is_opaque",
         BmpFile(BmpInfoHeader(2, 1, 32), {}, {1, 2, 3, 0, 4, 5, 6, 0}),
         2,
         1,
         {{3, 2, 1, 255}, {6, 5, 4, 255}}},
        {"bits16_555",
         BmpFile(BmpInfoHeader(3, 1, 16), {}, {0x00, 0x7c, 0x1f, 0x00, 0x21, 0x04, 0, 0}),
         3,
         1,
         {kRed, kBlue, {8, 8, 8, 255}}},
        {"bits16_565_bitfields",
         BmpFile(BmpInfoHeader(3, 1, 16, 3), ByteWriter{}.U32(0xf800).U32(0x07e0).U32(0x001f).bytes,
                 {0x00, 0xf8, 0xe0, 0x07, 0x20, 0x00, 0, 0}),
         3,
         1,
         {kRed, kGreen, {0, 4, 0, 255}}},
        {"bits32_v5_masks",
         BmpFile(v5.bytes, {}, {0xff, 0x00, 0x00, 0x80, 0x40, 0xff, 0xff, 0xff}),
         2,
         1,
         {{0, 0, 0x80, 0xff}, {0xff, 0xff, 0xff, 0x40}}},
        // RLE8 on 4 x 3: a run of one, three as they stand (padded), end of
        // row; a move of one right and one down; a run of two; end.
        {"rle8",
         BmpFile(BmpInfoHeader(4, 3, 8, 1, 3), kRedGreenBlue, {1, 2, 0, 3, 0, 1, 2, 0, 0, 0, 0, 2, 1, 1, 2, 1, 0, 1}),
         4,
         3,
         {kRed, kGreen, kGreen, kRed, kRed, kRed, kRed, kRed, kBlue, kRed, kGreen, kBlue},
         {0, 1, 1, 0, 0, 0, 0, 0, 2, 0, 1, 2},
         {kRed, kGreen, kBlue}},
        // RLE4 on 5 x 2: a run of five alternating 1 and 0, end of row; five
        // as they stand in three bytes (padded); end.
        {"rle4",
         BmpFile(BmpInfoHeader(5, 2, 4, 2, 2), kBlackWhite, {5, 0x10, 0, 0, 0, 5, 0x01, 0x10, 0x10, 0, 0, 1}),
         5,
         2,
         {kBlack, kWhite, kWhite, kBlack, kWhite, kWhite, kBlack, kWhite, kBlack, kWhite},
         {0, 1, 1, 0, 1, 1, 0, 1, 0, 1},
         {kBlack, kWhite}},
        // Data that ends once every row is full, without its end mark.
        {"rle8_without_end_mark",
         BmpFile(BmpInfoHeader(2, 1, 8, 1, 2), kBlackWhite, {2, 1}),
         2,
         1,
         {kWhite, kWhite},
         {1, 1},
         {kBlack, kWhite}},
    };
}

class BmpRead : public testing::TestWithParam<BmpCase> {};

// The missing padding and the missing end mark among the cases must be accepted without a warning
// as well. A failed decode stops the test at once, since comparing its picture would only add
// noise.
TEST_P(BmpRead, GivesEveryPixel) {
    const BmpCase& c = GetParam();
    const auto decoded = Decode(c.file, "picture.bmp");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.picture.width, c.width);
    EXPECT_EQ(decoded.picture.height, c.height);
    EXPECT_EQ(decoded.picture.pixels, c.pixels);
    EXPECT_EQ(decoded.picture.indices, c.indices);
    EXPECT_EQ(decoded.picture.palette, c.palette);
    EXPECT_TRUE(decoded.picture.warnings.empty());
}

// The case name becomes the end of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, BmpRead, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<BmpCase>& param) { return std::string(param.param.name); });

// Entries 1 and 3 are the same colour, 4 to 6 are used by no pixel: all
// kept, in file order, and each pixel's own index.
TEST(BmpFile, PaletteKeptEntryForEntry) {
    // The header announces 7 colours, fewer than the 256 that 8 bits can address. Index 3 has the
    // same colour as index 1, so a reader that looked indices up by colour, or merged equal
    // entries, would give 1 for the first pixel instead of 3.
    const FileBytes palette = {0, 0, 255, 0, 9, 9, 9, 0, 0, 255, 0, 0, 9, 9, 9, 0, 1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    const auto decoded = Decode(BmpFile(BmpInfoHeader(4, 1, 8, 0, 7), palette, {3, 1, 0, 2}), "palette.bmp");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    const Rgba8 grey{9, 9, 9, 255};
    EXPECT_EQ(decoded.picture.palette,
              (std::vector<Rgba8>{kRed, grey, kGreen, grey, {3, 2, 1, 255}, {6, 5, 4, 255}, {9, 8, 7, 255}}));
    EXPECT_EQ(decoded.picture.indices, (std::vector<std::uint8_t>{3, 1, 0, 2}));
    EXPECT_EQ(decoded.picture.pixels, (std::vector<Rgba8>{grey, grey, kRed, kGreen}));
}

// A damaged file and the whole message it must give, compared exactly, with the file name in
// front.
struct Refusal {
    const char* name;
    FileBytes file;
    const char* error;
};

void PrintTo(const Refusal& c, std::ostream* out) {
    *out << c.name;
}

// Most cases break one thing in a file that is otherwise well formed, so that the message expected
// is the one for that fault and not for an earlier check.
std::vector<Refusal> Refusals() {
    FileBytes offsetPastEnd = BmpFile(BmpInfoHeader(1, 1, 24), {}, {1, 2, 3, 0});
    // Byte 10 is the low byte of the little-endian offset to the pixels. The file has 14 + 40 + 4
    // = 58 bytes, so 200 lies past its end.
    offsetPastEnd[10] = 200;
    FileBytes offsetInPalette = BmpFile(BmpInfoHeader(1, 1, 8, 0, 2), kBlackWhite, {1, 0, 0, 0});
    // The headers end at byte 54 and the two palette entries at 62, so 58 falls on the second
    // entry.
    offsetInPalette[10] = 58;
    // The numbers in the messages follow from the headers: size_lies needs 100 rows of 100 * 3
    // bytes, 30000, and has 40. INT32_MIN has no positive counterpart in 32 bits, so its height
    // must be negated in a wider type to be reported as 2147483648. rle_without_end has the same
    // data, a run of two, as the accepted rle8_without_end_mark, but its picture has a second row
    // that is never filled. header_cut declares 40 bytes and stops after the width.
    return {
        {"size_lies", BmpFile(BmpInfoHeader(100, 100, 24), {}, FileBytes(40, 0)),
         "bad.bmp: truncated in its pixels: 40 of 30000 bytes"},
        {"too_wide", BmpFile(BmpInfoHeader(16385, 1, 24), {}, {}),
         "bad.bmp: the picture is 16385 x 1 pixels, more than the 16384 x 16384 that kestrix reads"},
        {"lowest_height", BmpFile(BmpInfoHeader(1, INT32_MIN, 24), {}, {}),
         "bad.bmp: the picture is 1 x 2147483648 pixels, more than the 16384 x 16384 that kestrix reads"},
        {"no_width", BmpFile(BmpInfoHeader(0, 1, 24), {}, {}), "bad.bmp: the picture is 0 x 1 pixels: it has none"},
        {"offset_past_end", offsetPastEnd, "bad.bmp: truncated before its pixels, which start at byte 200"},
        {"offset_in_palette", offsetInPalette, "bad.bmp: its pixels start at byte 58, inside its headers and palette"},
        {"palette_too_long", BmpFile(BmpInfoHeader(1, 1, 8, 0, 300), {}, {}),
         "bad.bmp: its palette has 300 colours, more than the 256 that 8 bits can address"},
        {"palette_cut", BmpFile(BmpInfoHeader(1, 1, 8, 0, 200), kBlackWhite, {}), "bad.bmp: truncated in its palette"},
        {"rle_run_past_row", BmpFile(BmpInfoHeader(4, 2, 8, 1, 2), kBlackWhite, {5, 1, 0, 1}),
         "bad.bmp: an RLE run passes the end of stored row 0"},
        {"rle_absolute_past_row", BmpFile(BmpInfoHeader(2, 1, 8, 1, 2), kBlackWhite, {0, 3, 1, 1, 1, 0, 0, 1}),
         "bad.bmp: an RLE run passes the end of stored row 0"},
        {"rle_past_last_row", BmpFile(BmpInfoHeader(2, 1, 8, 1, 2), kBlackWhite, {2, 1, 0, 0, 1, 1, 0, 1}),
         "bad.bmp: its RLE data runs past the last row"},
        {"rle_move_past_picture", BmpFile(BmpInfoHeader(2, 2, 4, 2, 2), kBlackWhite, {0, 2, 3, 0, 0, 1}),
         "bad.bmp: an RLE move goes past the picture, to (3, 0)"},
        {"rle_absolute_cut", BmpFile(BmpInfoHeader(8, 1, 8, 1, 2), kBlackWhite, {0, 8, 1, 1}),
         "bad.bmp: truncated in its RLE data at stored row 0 of 1"},
        {"rle_without_end", BmpFile(BmpInfoHeader(2, 2, 8, 1, 2), kBlackWhite, {2, 1}),
         "bad.bmp: truncated in its RLE data at stored row 0 of 2"},
        {"rle8_with_24_bits", BmpFile(BmpInfoHeader(1, 1, 24, 1), {}, {0, 1}),
         "bad.bmp: BMP compression 1 does not go with 24-bit pixels"},
        {"depth_unknown", BmpFile(BmpInfoHeader(1, 1, 7), {}, {0, 0, 0, 0}), "bad.bmp: 7-bit BMP pixels are not read"},
        {"embedded_png", BmpFile(BmpInfoHeader(1, 1, 0, 5), {}, {}),
         "bad.bmp: a BMP holding a PNG picture is not read"},
        {"masks_not_runs",
         BmpFile(BmpInfoHeader(1, 1, 16, 3), ByteWriter{}.U32(0xf00f).U32(0x0ff0).U32(0).bytes, {0, 0, 0, 0}),
         "bad.bmp: its colour masks are not runs of bits"},
        {"header_unknown", ByteWriter{}.Append({'B', 'M'}).U32(0).U32(0).U32(26).U32(99).bytes,
         "bad.bmp: not a BMP picture: a header of 99 bytes"},
        {"header_cut", ByteWriter{}.Append({'B', 'M'}).U32(0).U32(0).U32(54).U32(40).U32(1).bytes,
         "bad.bmp: truncated in its header"},
    };
}

class BmpRefusal : public testing::TestWithParam<Refusal> {};

// Besides the message, a refused file must leave no pixels, even when the fault lies in the middle
// of its RLE data and rows before it were already read.
TEST_P(BmpRefusal, SaysWhatIsWrong) {
    const auto decoded = Decode(GetParam().file, "bad.bmp");
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.error, GetParam().error);
    EXPECT_TRUE(decoded.picture.pixels.empty());
}

// A failing case shows up under its own name, as in Damaged/BmpRefusal.SaysWhatIsWrong/size_lies.
INSTANTIATE_TEST_SUITE_P(Damaged, BmpRefusal, testing::ValuesIn(Refusals()),
                         [](const testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

}  // namespace
