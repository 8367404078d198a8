#include "consoleformats/Tim.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace consoleformats;

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

// 4-bit, with the quirks of real files: reserved flag bits set, a wrong
// palette length, and two palettes of which the first is used.
const std::string kFourBit = Bytes({
    0x10, 0x00, 0x00, 0x00,  // ID 0x10, version 0
    0x08, 0x01, 0x00, 0x00,  // flags: 4-bit, palette follows, reserved bit 8 set
    0x99, 0x00, 0x00, 0x00,  // palette block length (wrong: 12 + 64 = 76)
    0x00, 0x00, 0xE0, 0x01,  // palette x 0, y 480
    0x10, 0x00, 0x02, 0x00,  // 16 colours, 2 palettes
    // palette 0: 0 transparent, 1 red, 2 green, 3 blue, 4 white with the
    // semi-transparency bit, 5 black with it (drawn), 6-15 grey 16
    0x00, 0x00, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C, 0xFF, 0xFF, 0x00, 0x80, 0x10, 0x42, 0x10, 0x42,  //
    0x10, 0x42, 0x10, 0x42, 0x10, 0x42, 0x10, 0x42, 0x10, 0x42, 0x10, 0x42, 0x10, 0x42, 0x10, 0x42,  //
    // palette 1: all red
    0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00,  //
    0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x1F, 0x00,  //
    0x10, 0x00, 0x00, 0x00,  // image block length (12 + 4 = 16)
    0x40, 0x01, 0x00, 0x00,  // image x 320, y 0
    0x01, 0x00, 0x02, 0x00,  // 1 unit (4 pixels) wide, 2 rows
    0x21, 0x43,              // row 0: pixels 1 2 3 4, the first in the low bits
    0x05, 0xF6,              // row 1: pixels 5 0 6 15
});

const std::string kEightBit = Bytes({
    0x10, 0x00, 0x00, 0x00,                          // ID
    0x09, 0x00, 0x00, 0x00,                          // flags: 8-bit, palette follows
    0x14, 0x00, 0x00, 0x00,                          // palette block length 12 + 8
    0x00, 0x00, 0x00, 0x00,                          // palette x, y
    0x04, 0x00, 0x01, 0x00,                          // 4 colours, 1 palette
    0x00, 0x00, 0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C,  // transparent, red, green, blue
    0x10, 0x00, 0x00, 0x00,                          // image block length
    0x00, 0x00, 0x00, 0x00,                          // image x, y
    0x02, 0x00, 0x01, 0x00,                          // 2 units (4 pixels) wide, 1 row
    0x03, 0x01, 0x04, 0x00,                          // blue, red, beyond the palette, transparent
});

const std::string kSixteenBit = Bytes({
    0x10, 0x00, 0x00, 0x00,              // ID
    0x02, 0x00, 0x00, 0x00,              // flags: 16-bit, no palette
    0x12, 0x00, 0x00, 0x00,              // image block length
    0x00, 0x00, 0x00, 0x00,              // image x, y
    0x03, 0x00, 0x01, 0x00,              // 3 pixels, 1 row
    0xFF, 0x7F, 0x00, 0x00, 0x00, 0x80,  // white, transparent, black with bit 15
});

const std::string kTwentyFourBit = Bytes({
    0x10, 0x00, 0x00, 0x00,              // ID
    0x03, 0x00, 0x00, 0x00,              // flags: 24-bit, no palette
    0x12, 0x00, 0x00, 0x00,              // image block length
    0x00, 0x00, 0x00, 0x00,              // image x, y
    0x03, 0x00, 0x01, 0x00,              // 3 units: 6 bytes, 2 pixels; 1 row
    0x01, 0x02, 0x03, 0x00, 0x00, 0x00,  // R G B (1, 2, 3), then black
});

struct Expected {
    int x, y;
    int red, green, blue;
    bool transparent;
};

void ExpectTexels(const TimImage& image, std::initializer_list<Expected> texels) {
    for (const Expected& e : texels) {
        const TexelColour& t = image.At(e.x, e.y);
        EXPECT_EQ((std::array<int, 4>{t.red, t.green, t.blue, t.transparent}),
                  (std::array<int, 4>{e.red, e.green, e.blue, e.transparent}))
            << "texel " << e.x << ", " << e.y;
    }
}

TEST(TimImage, DecodesEachPixelMode) {
    TimImage image;
    std::string error;
    ASSERT_TRUE(DecodeTimImage(AsBytes(kFourBit), image, error)) << error;
    EXPECT_EQ(image.mode, TimPixelMode::Indexed4);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 2);
    ExpectTexels(image, {{0, 0, 255, 0, 0, false},
                         {1, 0, 0, 255, 0, false},
                         {2, 0, 0, 0, 255, false},
                         {3, 0, 255, 255, 255, false},
                         {0, 1, 0, 0, 0, false},
                         {1, 1, 0, 0, 0, true},
                         {2, 1, 132, 132, 132, false},
                         {3, 1, 132, 132, 132, false}});

    ASSERT_TRUE(DecodeTimImage(AsBytes(kEightBit), image, error)) << error;
    EXPECT_EQ(image.width, 4);
    ExpectTexels(image,
                 {{0, 0, 0, 0, 255, false}, {1, 0, 255, 0, 0, false}, {2, 0, 0, 0, 0, true}, {3, 0, 0, 0, 0, true}});

    ASSERT_TRUE(DecodeTimImage(AsBytes(kSixteenBit), image, error)) << error;
    EXPECT_EQ(image.width, 3);
    ExpectTexels(image, {{0, 0, 255, 255, 255, false}, {1, 0, 0, 0, 0, true}, {2, 0, 0, 0, 0, false}});

    ASSERT_TRUE(DecodeTimImage(AsBytes(kTwentyFourBit), image, error)) << error;
    EXPECT_EQ(image.width, 2);
    ExpectTexels(image, {{0, 0, 1, 2, 3, false}, {1, 0, 0, 0, 0, false}});
}

// The blocks as stored: where they go in video memory, and every unit.
TEST(TimImage, ParsesTheBlocksAsStored) {
    TimFile tim;
    std::string error;
    ASSERT_TRUE(ParseTim(AsBytes(kFourBit), tim, error)) << error;
    EXPECT_EQ(tim.flags, 0x108u);
    ASSERT_TRUE(tim.hasPalette);
    EXPECT_EQ((std::array<int, 5>{int(tim.paletteBlock.length), tim.paletteBlock.x, tim.paletteBlock.y,
                                  tim.paletteBlock.width, tim.paletteBlock.height}),
              (std::array<int, 5>{0x99, 0, 480, 16, 2}));
    ASSERT_EQ(tim.palette.size(), 32u);
    EXPECT_EQ(tim.palette[1], 0x001F);
    EXPECT_EQ(tim.palette[16], 0x001F);
    EXPECT_EQ((std::array<int, 5>{int(tim.imageBlock.length), tim.imageBlock.x, tim.imageBlock.y, tim.imageBlock.width,
                                  tim.imageBlock.height}),
              (std::array<int, 5>{16, 320, 0, 1, 2}));
    EXPECT_EQ(tim.image, (std::vector<std::uint16_t>{0x4321, 0xF605}));
    EXPECT_EQ(tim.PixelWidth(), 4u);
}

// A palette block that holds no colour is no palette for an indexed image.
TEST(TimImage, AnEmptyPaletteIsNoPalette) {
    const std::string bytes = Bytes({
        0x10, 0, 0, 0, 0x08, 0, 0, 0,  // ID; 4-bit, palette follows
        12,   0, 0, 0, 0,    0, 0, 0,  // palette length, x, y
        0x10, 0, 0, 0,                 // 16 colours, 0 palettes
        12,   0, 0, 0, 0,    0, 0, 0,  // image length, x, y
        0,    0, 0, 0,                 // 0 x 0 units
    });
    TimImage image;
    std::string error;
    EXPECT_FALSE(DecodeTimImage(AsBytes(bytes), image, error));
    EXPECT_EQ(error, "an indexed image without a palette");
}

// Every prefix of a valid image is refused with a reason, never read past.
TEST(TimImage, RefusesEveryTruncatedPrefix) {
    for (const std::string* bytes : {&kFourBit, &kEightBit, &kSixteenBit, &kTwentyFourBit}) {
        for (std::size_t size = 0; size < bytes->size(); ++size) {
            TimImage image;
            std::string error;
            EXPECT_FALSE(DecodeTimImage(AsBytes(std::string_view(*bytes).substr(0, size)), image, error)) << size;
            EXPECT_EQ(error.rfind("truncated", 0), 0u) << size << ": " << error;
        }
    }
}

TEST(TimImage, RefusesWhatItCannotDraw) {
    struct Case {
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {Bytes({0x11, 0, 0, 0, 0x02, 0, 0, 0}), "not a TIM image (no 0x10 in its first word)"},
        {Bytes({0x10, 0, 0, 0, 0x04, 0, 0, 0}), "mixed-mode images are not supported"},
        {Bytes({0x10, 0, 0, 0, 0x00, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "an indexed image without a palette"},
    };
    for (const Case& c : cases) {
        TimImage image;
        std::string error;
        EXPECT_FALSE(DecodeTimImage(AsBytes(c.bytes), image, error));
        EXPECT_EQ(error, c.error);
    }
}

// A file whose length words are right and whose flags hold no reserved bits
// is written back byte for byte.
TEST(TimImage, EncodesWhatItParsed) {
    for (const std::string& file : {kEightBit, kSixteenBit}) {
        TimFile tim;
        std::string error;
        ASSERT_TRUE(ParseTim(AsBytes(file), tim, error)) << error;
        const std::vector<std::uint8_t> bytes = EncodeTim(tim);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file);
    }
}

}  // namespace
