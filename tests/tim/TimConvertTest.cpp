// Pictures to TIM images: transparency texel by texel, kept palettes, the
// place in video memory, refusals and warnings, whole files byte for byte.
#include "tim/TimConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using images::Picture;
using images::Rgba8;
using tim::TimSettings;

// Copies the size without checking it against the pixel count, so callers keep width * height
// equal to the number of pixels. Palette and indices stay as Picture makes them; tests of indexed
// pictures fill those in afterwards, and some pass an empty list and append the pixels themselves.
Picture MakePicture(int width, int height, std::vector<Rgba8> pixels) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels = std::move(pixels);
    return picture;
}

// A 4 x 4 picture: a row of alpha steps, a row of the colour key and its
// near misses, a row of blacks and near blacks, a row of 5-bit rounding.
Picture TransparencyPicture() {
    // Pixels run row by row, so pixel i stands at column i % 4, row i / 4. Entries with three
    // values take Rgba8's default alpha, which has to be opaque: with the threshold at 255, {254,
    // 0, 255} is still expected as 0x7C1F.
    return MakePicture(4, 4,
                       {
                           {255, 0, 0, 0},
                           {255, 0, 0, 127},
                           {255, 0, 0, 128},
                           {255, 0, 0, 255},  //
                           {255, 0, 255},
                           {254, 0, 255},
                           {255, 1, 255},
                           {255, 0, 254},  //
                           {0, 0, 0},
                           {4, 4, 4},
                           {5, 0, 0},
                           {0, 0, 0, 100},  //
                           {132, 123, 255},
                           {8, 16, 24},
                           {127, 128, 129},
                           {255, 255, 255},  //
                       });
}

// Each case converts the same picture with one rule changed, so comparing a table with the
// defaults shows which texels that rule touches.
TEST(TimConvert, TransparencyTexelByTexel) {
    struct Case {
        const char* name;
        void (*adjust)(TimSettings&);
        // Red is in the low five bits, then green, then blue, with 0x8000 on top. {132, 123, 255}
        // rounds to 16, 15, 31, which gives 16 + 15 * 32 + 31 * 1024 = 0x7DF0. A unit of 0x0000
        // means transparent, so opaque black is stored as 0x8000, and so is {4, 4, 4}, which
        // rounds to black.
        std::array<std::uint16_t, 16> units;
    };
    // 5-bit rounding: 4 -> 0, 5 -> 1, 8 -> 1, 16 -> 2, 24 -> 3, 123 -> 15, 127 -> 15, 128 -> 16,
    // 129 -> 16, 132 -> 16, 254 -> 31, 255 -> 31.
    const Case cases[] = {
        {"defaults",
         [](TimSettings&) {},
         {0x0000, 0x0000, 0x001F, 0x001F,  //
          0x7C1F, 0x7C1F, 0x7C1F, 0x7C1F,  //
          0x8000, 0x8000, 0x0001, 0x0000,  //
          0x7DF0, 0x0C41, 0x420F, 0x7FFF}},
        {"alpha threshold 255 and a colour key",
         [](TimSettings& settings) {
             // A pixel is transparent when its alpha is below the threshold. At 255 the pixel of
             // alpha 128 joins those of 0 and 127, and just the one of 255 keeps its red. At 0
             // nothing can be below, so even alpha 0 is drawn.
             settings.alphaThreshold = 255;
             // The key is compared with the 8-bit colours, before rounding. {254, 0, 255} and
             // {255, 1, 255} would also round to 0x7C1F, the key's own stored value, yet they stay
             // visible.
             settings.transparentColour = tim::RgbKey{255, 0, 255};
         },
         {0x0000, 0x0000, 0x0000, 0x001F,  //
          0x0000, 0x7C1F, 0x7C1F, 0x7C1F,  //
          0x8000, 0x8000, 0x0001, 0x0000,  //
          0x7DF0, 0x0C41, 0x420F, 0x7FFF}},
        {"alpha threshold 0: alpha is ignored",
         [](TimSettings& settings) { settings.alphaThreshold = 0; },
         {0x001F, 0x001F, 0x001F, 0x001F,  //
          0x7C1F, 0x7C1F, 0x7C1F, 0x7C1F,  //
          0x8000, 0x8000, 0x0001, 0x8000,  //
          0x7DF0, 0x0C41, 0x420F, 0x7FFF}},
        {"black transparent",
         [](TimSettings& settings) { settings.black = tim::BlackPixels::Transparent; },
         {0x0000, 0x0000, 0x001F, 0x001F,  //
          0x7C1F, 0x7C1F, 0x7C1F, 0x7C1F,  //
          0x0000, 0x0000, 0x0001, 0x0000,  //
          0x7DF0, 0x0C41, 0x420F, 0x7FFF}},
        {"semi-transparent",
         [](TimSettings& settings) { settings.semiTransparent = true; },
         {0x0000, 0x0000, 0x801F, 0x801F,  //
          0xFC1F, 0xFC1F, 0xFC1F, 0xFC1F,  //
          0x8000, 0x8000, 0x8001, 0x0000,  //
          0xFDF0, 0x8C41, 0xC20F, 0xFFFF}},
    };
    for (const Case& testCase : cases) {
        TimSettings settings;
        // At 16 bits each texel is one unit of the image, so the units can be compared with the
        // table directly, without going through a palette.
        settings.bitsPerPixel = 16;
        testCase.adjust(settings);
        const tim::TimConversion conversion = tim::ConvertPicture(TransparencyPicture(), settings);
        ASSERT_EQ(conversion.error, "") << testCase.name;
        // The size has to be right before the loop below indexes the image, so this stops the test
        // instead of letting it read past the end.
        ASSERT_EQ(conversion.tim.image.size(), 16u) << testCase.name;
        for (std::size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(conversion.tim.image[i], testCase.units[i])
                << testCase.name << ": texel " << i % 4 << "," << i / 4;
        }
    }
}

// The same rules reach an indexed image through its palette entries.
TEST(TimConvert, TransparencyInAPalette) {
    // The picture has 16 pixels, so a 4-bit palette has room for them all and no colour has to be
    // merged with another before its transparency is looked at.
    TimSettings settings;
    settings.bitsPerPixel = 4;
    settings.semiTransparent = true;
    const tim::TimConversion conversion = tim::ConvertPicture(TransparencyPicture(), settings);
    ASSERT_EQ(conversion.error, "");
    const auto& tim = conversion.tim;
    for (int i = 0; i < 16; ++i) {
        // Four texels share a unit, the leftmost in the lowest four bits, and a row of this
        // picture is exactly one unit. Texel 6 is in unit 1, shifted down by 8. Going through the
        // index leaves the order of the palette open.
        const int index = (tim.image[static_cast<std::size_t>(i / 4)] >> (4 * (i % 4))) & 15;
        const std::uint16_t colour = tim.palette[static_cast<std::size_t>(index)];
        // These are the pixels with alpha 0, 127 and 100, the ones below the default threshold of
        // 128.
        const bool transparent = i == 0 || i == 1 || i == 11;
        EXPECT_EQ(colour == 0, transparent) << "texel " << i;
        if (!transparent) {
            // Semi-transparency sets the top bit of every visible entry. Opaque black has that bit
            // in any case, since without it the entry would be 0 and vanish.
            EXPECT_NE(colour & 0x8000, 0) << "texel " << i;
        }
    }
}

// An indexed picture within the depth keeps its palette, entry for entry and
// in order, and its indices, even unused entries and repeated colours.
TEST(TimConvert, KeepsAnIndexedPicturesPalette) {
    Picture picture = MakePicture(4, 2, {});
    // Entries 0 and 2 are the same blue, entry 3 is used by no pixel and entry 4 is transparent. A
    // converter that rebuilt the palette from the pixels would merge, drop or reorder some of
    // these.
    picture.palette = {{0, 0, 255}, {255, 255, 255}, {0, 0, 255}, {10, 200, 30}, {0, 0, 0, 0}, {255, 0, 0}};
    picture.indices = {5, 5, 0, 2, 4, 1, 2, 0};
    // The pixels repeat what the indices say, so both descriptions of the picture agree.
    for (std::uint8_t index : picture.indices) picture.pixels.push_back(picture.palette[index]);

    const tim::TimConversion four = tim::ConvertPicture(picture, TimSettings{});
    ASSERT_EQ(four.error, "");
    EXPECT_EQ(four.bitsPerPixel, 4);
    // The six entries are followed by zeros up to the 16 that a 4-bit palette holds. {10, 200, 30}
    // rounds to 1, 24, 4, which is 0x1301.
    const std::vector<std::uint16_t> palette{0x7C00, 0x7FFF, 0x7C00, 0x1301, 0x0000, 0x001F, 0, 0,
                                             0,      0,      0,      0,      0,      0,      0, 0};
    EXPECT_EQ(four.tim.palette, palette);
    // The first row's indices 5, 5, 0, 2 fill one unit from the low end, giving 0x2055; 4, 1, 2, 0
    // give 0x0214.
    EXPECT_EQ(four.tim.image, (std::vector<std::uint16_t>{0x2055, 0x0214}));
    // Counts the palette entries that pixels use, not distinct colours: 0, 1, 2, 4 and 5. Both
    // blues count, and so does the transparent entry, but the unused entry 3 does not.
    EXPECT_EQ(four.coloursUsed, 5);

    TimSettings eight;
    eight.bitsPerPixel = 8;
    const tim::TimConversion wide = tim::ConvertPicture(picture, eight);
    ASSERT_EQ(wide.error, "");
    ASSERT_EQ(wide.tim.palette.size(), 256u);
    EXPECT_TRUE(std::equal(palette.begin(), palette.begin() + 6, wide.tim.palette.begin()));
    // At 8 bits a unit holds two texels, the left one in the low byte, so the indices 0, 2 become
    // 0x0200.
    EXPECT_EQ(wide.tim.image, (std::vector<std::uint16_t>{0x0505, 0x0200, 0x0104, 0x0002}));
}

TEST(TimConvert, ChoosesTheDepth) {
    const auto colours = [](int count) {
        std::vector<Rgba8> pixels;
        // Steps of 8 stay apart after rounding to five bits: even the largest here, 8 * 16 = 128,
        // rounds to 16. So count is also the number of colours that the console sees.
        for (int i = 0; i < 32; ++i) pixels.push_back({static_cast<std::uint8_t>(8 * (i % count)), 0, 0});
        return MakePicture(32, 1, pixels);
    };
    // A 4-bit palette has 16 entries, so 16 colours are the most it can hold and the 17th moves
    // the choice to 8 bits.
    EXPECT_EQ(tim::ChooseBitsPerPixel(colours(16), TimSettings{}), 4);
    EXPECT_EQ(tim::ChooseBitsPerPixel(colours(17), TimSettings{}), 8);
    // Colours that the console cannot tell apart count once.
    Picture close = MakePicture(20, 1, {});
    for (int i = 0; i < 20; ++i) close.pixels.push_back({static_cast<std::uint8_t>(i < 10 ? i / 5 : 100 + i), 0, 0});
    EXPECT_EQ(tim::ChooseBitsPerPixel(close, TimSettings{}), 4);
    // An indexed picture's own palette decides, so that it is kept.
    Picture indexed = colours(2);
    // The pixels have just two colours and every index is 0, but 20 entries do not fit in a 4-bit
    // palette. Counting the colours in use would choose 4 bits and lose the palette.
    indexed.palette.assign(20, Rgba8{});
    indexed.indices.assign(32, 0);
    EXPECT_EQ(tim::ChooseBitsPerPixel(indexed, TimSettings{}), 8);
}

// Whole files: a 4-bit image padded to a whole unit, with a palette placed
// by hand, and a 24-bit image of odd width.
TEST(TimConvert, GoldenFiles) {
    TimSettings four;
    four.image = {640, 256};
    four.palette = tim::VramPoint{0, 500};
    // No depth is set, and the four colours lead to 4 bits. The palette takes them in the order
    // they first appear: red 0, green 1, transparent 2, blue 3. Three texels leave a quarter of
    // each unit over, which is filled with index 2, so the first row is 0x2210, stored low byte
    // first.
    const tim::TimConversion padded = tim::ConvertPicture(MakePicture(3, 2,
                                                                      {{255, 0, 0},
                                                                       {0, 255, 0},
                                                                       {0, 0, 0, 0},  //
                                                                       {0, 0, 255},
                                                                       {255, 0, 0},
                                                                       {255, 0, 0}}),
                                                          four);
    ASSERT_EQ(padded.error, "");
    std::vector<std::uint8_t> expected{
        0x10, 0x00, 0x00, 0x00,                          // ID
        0x08, 0x00, 0x00, 0x00,                          // 4-bit, a palette follows
        0x2C, 0x00, 0x00, 0x00,                          // palette block length 12 + 32
        0x00, 0x00, 0xF4, 0x01,                          // palette at 0,500
        0x10, 0x00, 0x01, 0x00,                          // 16 colours, 1 palette
        0x1F, 0x00, 0xE0, 0x03, 0x00, 0x00, 0x00, 0x7C,  // red, green, transparent, blue
    };
    // 16 entries take 32 bytes, of which the four colours above fill 8.
    expected.resize(expected.size() + 24, 0x00);  // the rest of the palette
    const std::vector<std::uint8_t> image{
        0x10, 0x00, 0x00, 0x00,  // image block length 12 + 4
        0x80, 0x02, 0x00, 0x01,  // at 640,256
        0x01, 0x00, 0x02, 0x00,  // 1 unit, 2 rows
        0x10, 0x22,              // red green | transparent, and the transparent pad
        0x03, 0x20,              // blue red | red, pad
    };
    expected.insert(expected.end(), image.begin(), image.end());
    EXPECT_EQ(consoleformats::EncodeTim(padded.tim), expected);
    // Exactly one warning: the image lies inside one texture page, so the padding is all there is
    // to report.
    ASSERT_EQ(padded.warnings.size(), 1u);
    EXPECT_NE(padded.warnings[0].find("padded with transparent texels"), std::string::npos);

    TimSettings deep;
    deep.bitsPerPixel = 24;
    // One pixel is three bytes, and a row has to end on a whole 16-bit unit, so it takes two units
    // with a zero byte at the end. The channels keep all eight bits. No position is set, so the
    // image stands at the default 320,0.
    const tim::TimConversion direct = tim::ConvertPicture(MakePicture(1, 1, {{0x12, 0x34, 0x56}}), deep);
    ASSERT_EQ(direct.error, "");
    EXPECT_EQ(consoleformats::EncodeTim(direct.tim), (std::vector<std::uint8_t>{
                                                         0x10, 0x00, 0x00, 0x00,  // ID
                                                         0x03, 0x00, 0x00, 0x00,  // 24-bit, no palette
                                                         0x10, 0x00, 0x00, 0x00,  // image block length 12 + 4
                                                         0x40, 0x01, 0x00, 0x00,  // at 320,0
                                                         0x02, 0x00, 0x01, 0x00,  // 2 units, 1 row
                                                         0x12, 0x34, 0x56, 0x00,  // red, green, blue, pad
                                                     }));
}

TEST(TimConvert, RefusesWhatVideoMemoryCannotHold) {
    struct Case {
        // Width is in pixels, while video memory is measured in 16-bit units: a unit holds four
        // texels at 4 bits, two at 8 and one at 16. 5000 pixels at 4 bits are 1250 units, more
        // than the 1024 there are.
        int width, height, bits;
        tim::VramPoint at;
        std::optional<tim::VramPoint> palette;
        const char* error;
    };
    // Most cases go just past one limit: 1000 + 100 is beyond column 1024, and 500 + 20 is beyond
    // row 512. With {16, 12, 4} at 320,500 the image itself fits, ending with the last row, but
    // the palette that would go below it does not. The overlaps come from both sides: an image 32
    // units wide covers columns 320 to 351, and 256 colours from column 96 reach the same column
    // 351.
    const Case cases[] = {
        {100, 10, 16, {1000, 0}, {}, "the image (100 x 10 units at 1000,0) does not fit in video memory"},
        {16, 20, 16, {0, 500}, {}, "the image (16 x 20 units at 0,500) does not fit"},
        {5000, 1, 4, {0, 0}, {}, "is larger than video memory"},
        {16, 8, 4, {320, 0}, tim::VramPoint{1024, 0}, "the palette (16 colours at 1024,0) does not fit"},
        {16, 8, 8, {320, 0}, tim::VramPoint{800, 511}, "the palette (256 colours at 800,511) does not fit"},
        {16, 12, 4, {320, 500}, {}, "does not fit in video memory (1024 x 512 units); place it with --clut X,Y"},
        {16, 8, 4, {320, 0}, tim::VramPoint{328, 100}, "the palette's x 328 is not a multiple of 16"},
        {64, 8, 8, {320, 0}, tim::VramPoint{336, 7}, "the palette (256 colours at 336,7) overlaps the image"},
        {64, 8, 8, {320, 0}, tim::VramPoint{96, 7}, "overlaps the image (32 x 8 units at 320,0)"},
        {8, 8, 24, {320, 0}, tim::VramPoint{0, 480}, "a 24-bit image has no palette, so --clut does not apply"},
        {8, 8, 16, {320, 0}, tim::VramPoint{0, 480}, "a 16-bit image has no palette"},
    };
    for (const Case& testCase : cases) {
        TimSettings settings;
        settings.bitsPerPixel = testCase.bits;
        settings.image = testCase.at;
        // When empty, an indexed image gets its palette directly below it; when set for 16 or 24
        // bits, the conversion is refused.
        settings.palette = testCase.palette;
        const Picture picture =
            MakePicture(testCase.width, testCase.height,
                        std::vector<Rgba8>(static_cast<std::size_t>(testCase.width * testCase.height)));
        const tim::TimConversion conversion = tim::ConvertPicture(picture, settings);
        // A conversion that wrongly succeeds has an empty error, in which the expected text is not
        // found, so it fails here too. The check does not stop the loop, so the remaining cases
        // still run.
        EXPECT_NE(conversion.error.find(testCase.error), std::string::npos)
            << testCase.error << "\n  got: " << conversion.error;
    }
}

TEST(TimConvert, WarnsOfAnImageBeyondOneTexturePage) {
    struct Case {
        int width, height, bits;
        tim::VramPoint at;
        const char* warning;  // empty: none
    };
    // A page starts at a multiple of 64 units across and 256 rows down, and spans 256 texels each
    // way, whatever units they take. At 352,0 an 8-bit image starts 32 units, or 64 texels, into
    // page 5, so 64 + 256 texels reach 64 beyond it. The widths all fill whole units, so no
    // warning about padding mixes in.
    const Case cases[] = {
        {256, 256, 4, {320, 256}, ""},
        {256, 256, 8, {320, 0}, ""},
        {256, 16, 8, {352, 0}, "reaches 64 texels across beyond texture page 5 (origin 320,0)"},
        {200, 16, 16, {60, 0}, "reaches 4 texels across beyond texture page 0 (origin 0,0)"},
        {16, 40, 4, {320, 240}, "reaches 24 rows down beyond texture page 5"},
        {300, 300, 4, {0, 0}, "reaches 44 texels across and 44 rows down beyond texture page 0"},
        {600, 8, 24, {0, 0}, ""},  // display only: no page to fit
    };
    for (const Case& testCase : cases) {
        TimSettings settings;
        settings.bitsPerPixel = testCase.bits;
        settings.image = testCase.at;
        // The first image ends at the last row of video memory and leaves no room for a palette
        // below it, so palettes go to the bottom left, clear of every indexed image here. Direct
        // colour must be given none, or it would be refused.
        settings.palette = testCase.bits <= 8 ? std::optional(tim::VramPoint{0, 511}) : std::nullopt;
        const std::size_t count = static_cast<std::size_t>(testCase.width * testCase.height);
        const tim::TimConversion conversion =
            tim::ConvertPicture(MakePicture(testCase.width, testCase.height, std::vector<Rgba8>(count)), settings);
        ASSERT_EQ(conversion.error, "") << testCase.width << "x" << testCase.height;
        if (*testCase.warning == '\0') {
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(conversion.warnings.empty()) << conversion.warnings.front();
        } else {
            ASSERT_EQ(conversion.warnings.size(), 1u) << testCase.warning;
            EXPECT_NE(conversion.warnings[0].find(testCase.warning), std::string::npos) << conversion.warnings[0];
            EXPECT_NE(conversion.warnings[0].find("not used whole as one texture"), std::string::npos);
        }
    }
}

TEST(TimConvert, DescribesWhereItStands) {
    TimSettings settings;
    settings.bitsPerPixel = 8;
    settings.image = {448, 256};
    const tim::TimConversion eight = tim::ConvertPicture(
        MakePicture(2, 3, {{255, 0, 0}, {0, 255, 0}, {255, 0, 0}, {1, 2, 3}, {9, 9, 9}, {0, 0, 0}}), settings);
    // TPage 0x0097 is column 448 / 64 = 7, 0x10 for the lower half and 0x80 for 8-bit. The palette
    // stands below three rows, at 256 + 3 = 259, and its CBA is 259 * 64 + 448 / 16 = 0x40DC. {1,
    // 2, 3} rounds to black, so six pixels make four colours.
    EXPECT_EQ(tim::DescribeTim(eight),
              "2 x 3 pixels, 8-bit, pixels at 448,256, TPage 0x0097, palette at 448,259, CBA 0x40DC, 4 colours");
    // The position set above carries over, and the depth of 24 also holds for the first count of
    // the picture below, so the order of these changes matters.
    settings.bitsPerPixel = 24;
    const tim::TimConversion direct = tim::ConvertPicture(MakePicture(2, 1, {{1, 1, 1}, {1, 1, 1}}), settings);
    EXPECT_EQ(tim::DescribeTim(direct),
              "2 x 1 pixels, 24-bit, pixels at 448,256, no TPage (display only), no palette, 1 colour");
    // Direct colours are counted as stored: 8 and 9 are one 5-bit value.
    const Picture near = MakePicture(2, 2, {{8, 8, 8}, {255, 0, 0}, {9, 9, 9}, {255, 0, 0}});
    EXPECT_EQ(tim::ConvertPicture(near, settings).coloursUsed, 3);
    settings.bitsPerPixel = 16;
    EXPECT_EQ(tim::ConvertPicture(near, settings).coloursUsed, 2);
}

// A natural-looking picture of many colours: smooth gradients, a ring, noise.
Picture Landscape(int width, int height) {
    Picture picture = MakePicture(width, height, {});
    // A constant start makes the noise the same on every run, which the byte-for-byte comparison
    // with stored files depends on. Changing any of the arithmetic here means those files no
    // longer match.
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps on overflow by definition, so the sequence does not depend
            // on the compiler.
            seed = seed * 1103515245u + 12345u;
            // The remainder is 0 to 8, so the noise is -4 to 4. The same value goes to all three
            // channels of a pixel.
            const int noise = static_cast<int>((seed >> 16) % 9) - 4;
            const double ring = std::sin(std::hypot(x - width / 2, y - height / 2) / 5.0);
            // Limits the value before the cast, because converting a double outside the range of
            // the target type is undefined. In a wider picture red would pass 255 from about
            // column 72 on.
            const auto clamp = [](double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0)); };
            picture.pixels.push_back({clamp(40 + 3.0 * x + noise), clamp(90 + 60 * ring + noise),
                                      clamp(200 - 2.5 * y + noise), static_cast<std::uint8_t>(x < 3 ? 0 : 255)});
        }
    }
    return picture;
}

// A made TIM read back through the decoder gives the source within the
// quantizer's error, and its transparent pixels transparent.
TEST(TimConvert, ReadsBackCloseToTheSource) {
    // 64 pixels fill whole units at every depth tried here, so the decoded width can be compared
    // with the source without allowing for padding.
    const Picture picture = Landscape(64, 48);
    struct Case {
        int bits;
        tim::Dithering dithering;
        double meanError;  // per channel, of 255
    };
    for (const Case testCase : {Case{8, tim::Dithering::On, 5.0}, Case{8, tim::Dithering::Off, 5.0},
                                Case{4, tim::Dithering::On, 16.0}, Case{16, tim::Dithering::On, 4.5}}) {
        TimSettings settings;
        settings.bitsPerPixel = testCase.bits;
        settings.dithering = testCase.dithering;
        const tim::TimConversion conversion = tim::ConvertPicture(picture, settings);
        ASSERT_EQ(conversion.error, "");
        consoleformats::TimImage image;
        std::string error;
        ASSERT_TRUE(consoleformats::DecodeTimImage(consoleformats::EncodeTim(conversion.tim), image, error)) << error;
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 48);
        double total = 0;
        int opaque = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 64; ++x) {
                const Rgba8& source = picture.pixels[static_cast<std::size_t>(y * 64 + x)];
                const consoleformats::TexelColour& texel = image.At(x, y);
                // Transparency has to survive exactly, with no tolerance, even when colours are
                // dithered. The source has only alpha 0, in its first three columns, and 255. A
                // transparent texel has no colour to compare, so it is left out of the mean.
                ASSERT_EQ(texel.transparent, source.alpha == 0) << x << "," << y;
                if (texel.transparent) continue;
                total += std::abs(texel.red - source.red) + std::abs(texel.green - source.green) +
                         std::abs(texel.blue - source.blue);
                // Counts channels rather than pixels, which makes the mean below a per-channel
                // one. 61 of the 64 columns are opaque, so the divisor is never zero.
                opaque += 3;
            }
        }
        EXPECT_LT(total / opaque, testCase.meanError) << testCase.bits << " bits";
        // A lower bound on the colours beside the upper bound on the error: an image that falls
        // back to a handful of colours fails even if its mean error is small.
        EXPECT_GT(conversion.coloursUsed, testCase.bits == 4 ? 8 : 100) << testCase.bits << " bits";
        // The same picture, the same image: --make-tims relies on it.
        EXPECT_EQ(tim::ConvertPicture(picture, settings).tim.image, conversion.tim.image) << testCase.bits << " bits";
    }
}

// Whole files of quantized images, as the quantizer of this machine's
// libimagequant (2.17) makes them: speed work on the conversion must leave
// every byte as it is. One is dithered, with transparent texels and rows
// padded to whole units; one is 4-bit and not dithered.
TEST(TimConvert, QuantizedGoldenFiles) {
    struct Case {
        const char* file;
        // 61 texels at 8 bits need 31 units, which leaves one texel of padding in every row; 64
        // texels at 4 bits fill 16 units exactly.
        int width;
        int bits;
        tim::Dithering dithering;
        const char* description;
    };
    const Case cases[] = {
        {"landscape-8.tim", 61, 8, tim::Dithering::On,
         "61 x 40 pixels, 8-bit, pixels at 320,0, TPage 0x0085, palette at 320,40, CBA 0x0A14, 253 colours"},
        {"landscape-4.tim", 64, 4, tim::Dithering::Off,
         "64 x 40 pixels, 4-bit, pixels at 320,0, TPage 0x0005, palette at 320,40, CBA 0x0A14, 16 colours"},
    };
    for (const Case& testCase : cases) {
        TimSettings settings;
        settings.bitsPerPixel = testCase.bits;
        settings.dithering = testCase.dithering;
        // The width also moves the ring's centre and shifts the noise from row to row, so the
        // narrower picture is not a crop of the wider one. The height of 40 is what puts the
        // palette at row 40 in both descriptions.
        const tim::TimConversion conversion = tim::ConvertPicture(Landscape(testCase.width, 40), settings);
        ASSERT_EQ(conversion.error, "") << testCase.file;
        std::ifstream file(std::string(KESTRIX_TIM_TEST_DATA) + "/" + testCase.file, std::ios::binary);
        // Stops at a file that cannot be opened, which would otherwise read as empty and look like
        // a difference in the conversion.
        ASSERT_TRUE(file) << testCase.file;
        // Stream buffer iterators pass on every byte, while formatted reading would skip those
        // that look like white space.
        const std::vector<std::uint8_t> expected{std::istreambuf_iterator<char>(file),
                                                 std::istreambuf_iterator<char>()};
        EXPECT_EQ(consoleformats::EncodeTim(conversion.tim), expected) << testCase.file;
        EXPECT_EQ(tim::DescribeTim(conversion), testCase.description) << testCase.file;
    }
}

}  // namespace
