// TGA pictures assembled field by field: each kind, depth and origin read to
// the pixel, a colour map kept entry for entry, and damaged headers refused.
#include "tests/images/PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

using images::Rgba8;
using testing_support::ByteWriter;
using testing_support::Decode;
using testing_support::FileBytes;
using testing_support::TgaHeader;
using testing_support::TgaLayout;

// Red comes first here but blue comes first in the files: kRed is the bytes 0, 0, 255 in a 24-bit
// colour.
constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Descriptor bits: 4 rows right to left, 5 rows top to bottom.
constexpr int kRightToLeft = 0x10, kTopDown = 0x20;

// The layout lists, in order, image ID length, colour map type, image type, the map's first entry,
// length and entry bits, then width, height, pixel bits and descriptor. The rest is what follows
// the header: ID, map, pixels. Nothing compares the two, so a case can promise more than it holds.
FileBytes Tga(const TgaLayout& layout, std::initializer_list<std::uint8_t> rest) {
    return ByteWriter{}.Append(TgaHeader(layout)).Append(rest).bytes;
}

struct TgaCase {
    const char* name;
    // An RLE packet starts with a byte whose top bit marks a run and whose low seven bits hold the
    // count less one: 0x82 repeats one pixel three times, 0x01 precedes two pixels written out.
    // 16-bit colours are little-endian: 0x00, 0xfc is 0xfc00, alpha set and red 31, which widens
    // to 255; a channel of 1 widens to 8.
    FileBytes file;
    std::vector<Rgba8> pixels;  // 2 x 2, rows top to bottom
    // Left empty, this demands that the reader return no indices; it does not skip the check. The
    // same holds for the palette.
    std::vector<std::uint8_t> indices = {};
    std::vector<Rgba8> palette = {};
};

// GoogleTest finds this overload by the argument's type and shows the name when a case fails;
// otherwise it would dump the struct's bytes.
void PrintTo(const TgaCase& c, std::ostream* out) {
    *out << c.name;
}

// Every case is 2 x 2, so that each origin shows.
std::vector<TgaCase> Cases() {
    // The plain 24-bit cases store a, b, c, d in that order, and the descriptor decides where they
    // land. Bottom up, a and b are the lower row, giving c, d, a, b; right to left, each row is
    // mirrored into b, a, d, c. The descriptor's low four bits count alpha bits: with 8, a stored
    // alpha of 0 stays 0, but with none and every alpha 0 the picture reads as opaque.
    const Rgba8 a{1, 2, 3, 255}, b{4, 5, 6, 255}, c{7, 8, 9, 255}, d{10, 11, 12, 255};
    // Colour map entries 24 bits, blue first: red, green, blue.
    return {
        {"truecolour24_bottom_up",
         Tga({0, 0, 2, 0, 0, 0, 2, 2, 24, 0}, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}),
         {c, d, a, b}},
        {"truecolour24_top_down",
         Tga({0, 0, 2, 0, 0, 0, 2, 2, 24, kTopDown}, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}),
         {a, b, c, d}},
        {"truecolour24_right_to_left",
         Tga({0, 0, 2, 0, 0, 0, 2, 2, 24, kTopDown | kRightToLeft}, {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}),
         {b, a, d, c}},
        {"truecolour32",
         Tga({0, 0, 2, 0, 0, 0, 2, 2, 32, 8 | kTopDown}, {3, 2, 1, 0, 6, 5, 4, 64, 9, 8, 7, 128, 12, 11, 10, 255}),
         {{1, 2, 3, 0}, {4, 5, 6, 64}, {7, 8, 9, 128}, d}},
        {"truecolour32_alpha_all_zero_is_opaque",
         Tga({0, 0, 2, 0, 0, 0, 2, 2, 32, kTopDown}, {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0, 12, 11, 10, 0}),
         {a, b, c, d}},
        // 16 bits: alpha bit, then five each of red, green, blue.
        {"truecolour16_alpha",
         Tga({0, 0, 2, 0, 0, 0, 2, 2, 16, 1 | kTopDown}, {0x00, 0xfc, 0xe0, 0x03, 0x1f, 0x80, 0x21, 0x84}),
         {{255, 0, 0, 255}, {0, 255, 0, 0}, {0, 0, 255, 255}, {8, 8, 8, 255}}},
        {"truecolour16_without_alpha_bits",
         Tga({0, 0, 2, 0, 0, 0, 2, 2, 16, kTopDown}, {0x00, 0x7c, 0xe0, 0x03, 0x1f, 0x00, 0x21, 0x04}),
         {kRed, kGreen, kBlue, {8, 8, 8, 255}}},
        {"truecolour15",
         Tga({0, 0, 2, 0, 0, 0, 2, 2, 15, kTopDown}, {0x00, 0x7c, 0xe0, 0x03, 0x1f, 0x00, 0x21, 0x04}),
         {kRed, kGreen, kBlue, {8, 8, 8, 255}}},
        {"grey8_with_image_id",
         Tga({3, 0, 3, 0, 0, 0, 2, 2, 8, kTopDown}, {'i', 'd', '!', 0, 85, 170, 255}),
         {{0, 0, 0, 255}, {85, 85, 85, 255}, {170, 170, 170, 255}, {255, 255, 255, 255}}},
        {"grey16_with_alpha",
         Tga({0, 0, 3, 0, 0, 0, 2, 2, 16, 8 | kTopDown}, {9, 0, 9, 50, 9, 100, 9, 255}),
         {{9, 9, 9, 0}, {9, 9, 9, 50}, {9, 9, 9, 100}, {9, 9, 9, 255}}},
        {"mapped",
         Tga({0, 1, 1, 0, 3, 24, 2, 2, 8, kTopDown}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 2, 2, 0, 1}),
         {kBlue, kBlue, kRed, kGreen},
         {2, 2, 0, 1},
         {kRed, kGreen, kBlue}},
        // The map's first entry is number 4: stored indices count from it.
        {"mapped_first_entry_4",
         Tga({0, 1, 1, 4, 2, 24, 2, 2, 8, kTopDown}, {0, 0, 255, 0, 255, 0, 5, 4, 4, 5}),
         {kGreen, kRed, kRed, kGreen},
         {1, 0, 0, 1},
         {kRed, kGreen}},
        {"mapped_16bit_entries_with_alpha",
         Tga({0, 1, 1, 0, 2, 16, 2, 2, 8, 1 | kTopDown}, {0x00, 0xfc, 0x1f, 0x00, 0, 1, 1, 0}),
         {{255, 0, 0, 255}, {0, 0, 255, 0}, {0, 0, 255, 0}, {255, 0, 0, 255}},
         {0, 1, 1, 0},
         {{255, 0, 0, 255}, {0, 0, 255, 0}}},
        // A true-colour picture may carry a colour map it does not use.
        {"truecolour_with_unused_map",
         Tga({0, 1, 2, 0, 1, 24, 2, 2, 24, kTopDown}, {50, 50, 50, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}),
         {a, b, c, d}},
        // A run of three across the row's end, then one pixel as it stands.
        {"rle24", Tga({0, 0, 10, 0, 0, 0, 2, 2, 24, kTopDown}, {0x82, 3, 2, 1, 0x00, 6, 5, 4}), {a, a, a, b}},
        {"rle_mapped_bottom_up",
         Tga({0, 1, 9, 0, 2, 24, 2, 2, 8, 0}, {0, 0, 255, 0, 255, 0, 0x01, 1, 0, 0x81, 1}),
         {kGreen, kGreen, kGreen, kRed},
         {1, 1, 1, 0},
         {kRed, kGreen}},
        {"rle_grey",
         Tga({0, 0, 11, 0, 0, 0, 2, 2, 8, kTopDown}, {0x83, 77}),
         {{77, 77, 77, 255}, {77, 77, 77, 255}, {77, 77, 77, 255}, {77, 77, 77, 255}}},
    };
}

class TgaRead : public testing::TestWithParam<TgaCase> {};

TEST_P(TgaRead, GivesEveryPixel) {
    const TgaCase& c = GetParam();
    const auto decoded = Decode(c.file, "picture.tga");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.picture.width, 2);
    EXPECT_EQ(decoded.picture.height, 2);
    EXPECT_EQ(decoded.picture.pixels, c.pixels);
    EXPECT_EQ(decoded.picture.indices, c.indices);
    EXPECT_EQ(decoded.picture.palette, c.palette);
    // Skipping an unused colour map or reading all-zero alpha as opaque must not raise a warning
    // either.
    EXPECT_TRUE(decoded.picture.warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TgaRead, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TgaCase>& param) { return std::string(param.param.name); });

// Entries 0 and 2 are the same colour, 3 is used by no pixel: all kept, in
// file order, and each pixel's own index.
TEST(TgaFile, ColourMapKeptEntryForEntry) {
    // Sixteen bytes of map, four to an entry as blue, green, red, alpha, then four indices. The
    // last entry, 1, 2, 3, 4, therefore reads as {3, 2, 1, 4}.
    const auto decoded = Decode(Tga({0, 1, 1, 0, 4, 32, 2, 2, 8, 8 | kTopDown},
                                    {0, 0, 255, 255, 0, 255, 0, 0, 0, 0, 255, 255, 1, 2, 3, 4, 2, 0, 1, 2}),
                                "map.tga");
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.picture.palette, (std::vector<Rgba8>{kRed, {0, 255, 0, 0}, kRed, {3, 2, 1, 4}}));
    // Equal entries give equal pixels, so only the indices tell whether a pixel used entry 0 or 2.
    EXPECT_EQ(decoded.picture.indices, (std::vector<std::uint8_t>{2, 0, 1, 2}));
    EXPECT_EQ(decoded.picture.pixels, (std::vector<Rgba8>{kRed, kRed, {0, 255, 0, 0}, kRed}));
}

struct Refusal {
    const char* name;
    FileBytes file;
    // The whole message, starting with the name that the test passes to Decode.
    const char* error;
};

void PrintTo(const Refusal& c, std::ostream* out) {
    *out << c.name;
}

// Sizes are held against the bytes present: 300 x 200 pixels of 24 bits need 180000 bytes and 3
// are there. Even in runs of 128, the longest a packet can hold, 16384 x 16384 pixels take 2097152
// packets, and there is one. Where a case has two faults, the text fixes which is reported: the
// map of 300 entries has no bytes at all, yet its length is named and not the truncation.
std::vector<Refusal> Refusals() {
    return {
        {"header_cut", {0, 0, 2, 0, 0}, "bad.tga: truncated in its header"},
        {"not_tga", Tga({0, 2, 2, 0, 0, 0, 1, 1, 24, 0}, {1, 2, 3}), "bad.tga: not a TGA picture: colour map type 2"},
        {"image_type_unknown", Tga({0, 0, 7, 0, 0, 0, 1, 1, 24, 0}, {1, 2, 3}),
         "bad.tga: not a TGA picture: image type 7"},
        {"no_image", Tga({0, 0, 0, 0, 0, 0, 1, 1, 24, 0}, {}), "bad.tga: the TGA file holds no picture (image type 0)"},
        {"size_lies", Tga({0, 0, 2, 0, 0, 0, 300, 200, 24, 0}, {1, 2, 3}), "bad.tga: truncated in its pixels"},
        {"rle_claims_too_much", Tga({0, 0, 10, 0, 0, 0, 16384, 16384, 32, 0}, {0xff, 1, 2, 3, 4}),
         "bad.tga: truncated in its pixels"},
        {"no_width", Tga({0, 0, 2, 0, 0, 0, 0, 5, 24, 0}, {}), "bad.tga: the picture is 0 x 5 pixels: it has none"},
        {"id_cut", Tga({200, 0, 2, 0, 0, 0, 1, 1, 24, 0}, {1, 2, 3}), "bad.tga: truncated in its image ID"},
        {"map_cut", Tga({0, 1, 1, 0, 200, 24, 1, 1, 8, 0}, {1, 2, 3}), "bad.tga: truncated in its colour map"},
        {"mapped_without_map", Tga({0, 0, 1, 0, 0, 0, 1, 1, 8, 0}, {0}),
         "bad.tga: a colour-mapped TGA picture without a colour map"},
        {"map_too_long", Tga({0, 1, 1, 0, 300, 24, 1, 1, 8, 0}, {}),
         "bad.tga: its colour map has 300 entries, more than the 256 that 8 bits can address"},
        {"rle_packet_past_end", Tga({0, 0, 10, 0, 0, 0, 2, 1, 24, 0}, {0x82, 1, 2, 3}),
         "bad.tga: an RLE packet runs past the end of the picture"},
        {"rle_raw_cut", Tga({0, 0, 10, 0, 0, 0, 2, 1, 24, 0}, {0x01, 1, 2, 3, 4, 5}),
         "bad.tga: truncated in its pixels"},
        {"depth_unknown", Tga({0, 0, 2, 0, 0, 0, 1, 1, 8, 0}, {1}),
         "bad.tga: TGA true-colour pixels of 8 bits are not read"},
        {"wide_indices", Tga({0, 1, 1, 0, 1, 24, 1, 1, 16, 0}, {1, 2, 3, 0, 0}),
         "bad.tga: TGA colour indices of 16 bits are not read (8 are)"},
        {"huffman", Tga({0, 0, 32, 0, 0, 0, 1, 1, 8, 0}, {1}),
         "bad.tga: TGA image type 32 (Huffman-compressed) is not read"},
    };
}

class TgaRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(TgaRefusal, SaysWhatIsWrong) {
    const auto decoded = Decode(GetParam().file, "bad.tga");
    EXPECT_FALSE(decoded.ok);
    EXPECT_EQ(decoded.error, GetParam().error);
    // A refusal must not hand back a half-read picture, even in rle_raw_cut, where one whole pixel
    // comes before the cut.
    EXPECT_TRUE(decoded.picture.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Damaged, TgaRefusal, testing::ValuesIn(Refusals()),
                         [](const testing::TestParamInfo<Refusal>& param) { return std::string(param.param.name); });

}  // namespace
