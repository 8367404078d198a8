// Writes the pictures that the Windows build's TIM images are compared on
// into the folder given on the command line: one of each format and kind
// that the readers take. PNG of every colour type and bit depth, with
// transparency and interlaced; JPEG baseline, progressive, grey and CMYK;
// BMP of every depth, with a palette, bit fields or run lengths; TGA of
// every image type, run-length or not. Most are 40 x 24 pixels of a pattern
// of several hundred colours, so that 4- and 8-bit images are quantized;
// palette pictures hold 2 to 256 entries in runs of three pixels.
#include "fileio/WholeFile.h"
#include "tests/images/PictureFixtures.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::ByteWriter;
using testing_support::FileBytes;
using testing_support::PngLayout;

constexpr int kWidth = 40;
constexpr int kHeight = 24;

// Keeps the low eight bits, so larger values wrap instead of stopping at 255: 360 becomes 104. The
// patterns rely on this to get many colours from short formulas.
std::uint8_t Byte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

// The pattern: red across, green down, blue and alpha mixed; the left four
// columns fully transparent, the right four opaque.
images::Rgba8 ColourAt(int x, int y) {
    // Between the two edges alpha runs from 28 at x = 4, y = 0 to 360 at x = 35, y = 23, and wraps
    // in Byte.
    const int alpha = x < 4 ? 0 : x >= kWidth - 4 ? 255 : x * 7 + y * 5;
    // Dividing by the last column and row makes red and green reach the full 255 at the far edges.
    // Blue wraps many times, which is where most of the different colours come from.
    return {Byte(x * 255 / (kWidth - 1)), Byte(y * 255 / (kHeight - 1)), Byte(x * y * 5 + x * 11), Byte(alpha)};
}

int GreyAt(int x, int y) {
    const images::Rgba8 colour = ColourAt(x, y);
    // The weights 3, 6 and 1 add up to 10, so the result stays within 0 to 255 and needs no
    // masking.
    return (colour.red * 3 + colour.green * 6 + colour.blue) / 10;
}

// A 16-bit sample whose low byte is not the high byte's copy, so that the
// reader's scaling to 8 bits shows.
std::uint16_t Wide(int value, int x, int y) {
    // For value 200 at x = 1, y = 0 the sample is 0xC825: 200 is 0xC8, and 37 is 0x25.
    return static_cast<std::uint16_t>(value << 8 | ((x * 37 + y * 11) & 0xFF));
}

// Palette pictures: runs of three pixels of one index.
int IndexAt(int x, int y, int count) {
    // Each row starts five indexes further on: with 16 entries, x = 7, y = 2 gives 2 + 10 = 12.
    // The result is below count, which the bit packing in BmpRows needs. Column 39 is left over as
    // a run of one, since 40 is not a multiple of three.
    return (x / 3 + y * 5) % count;
}

images::Rgba8 PaletteEntry(int index, bool withAlpha) {
    // The test for 7 comes first, so index 35, a multiple of both, is fully transparent and not
    // half.
    const int alpha = !withAlpha ? 255 : index % 7 == 0 ? 0 : index % 5 == 0 ? 128 : 255;
    // 37 is odd, so red alone already differs for all 256 indexes and no two entries of a palette
    // are the same colour.
    return {Byte(index * 37), Byte(index * 91 + 40), Byte(255 - index * 13), Byte(alpha)};
}

std::vector<images::Rgba8> Palette(int count, bool withAlpha = false) {
    std::vector<images::Rgba8> palette;
    for (int i = 0; i < count; ++i) palette.push_back(PaletteEntry(i, withAlpha));
    return palette;
}

// Used as an index into kColourTypes in PatternPng, so the order here and there must stay the
// same.
enum PngChannels { kGrey, kGreyAlpha, kRgb, kRgba };

// Fills the samples row by row from the top, the channels of a pixel side by side. A size other
// than the default cuts the pattern or runs past it, but does not scale it, because ColourAt works
// with kWidth and kHeight.
PngLayout PatternPng(PngChannels channels, int bitDepth, int width = kWidth, int height = kHeight) {
    static constexpr int kColourTypes[] = {testing_support::kPngGrey, testing_support::kPngGreyAlpha,
                                           testing_support::kPngRgb, testing_support::kPngRgba};
    PngLayout layout{width, height, kColourTypes[channels], bitDepth};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const images::Rgba8 colour = ColourAt(x, y);
            std::vector<int> values;
            if (channels == kGrey || channels == kGreyAlpha) {
                values.push_back(GreyAt(x, y));
            } else {
                values = {colour.red, colour.green, colour.blue};
            }
            // Alpha follows the grey or colour values, the order in which PNG stores it.
            if (channels == kGreyAlpha || channels == kRgba) values.push_back(colour.alpha);
            for (const int value : values) {
                // Below 8 bits the high bits are kept, so the value fits the depth: 200 at 2 bits
                // is 200 >> 6 = 3. At 16 bits each channel gets the same low byte for a given
                // pixel.
                layout.samples.push_back(bitDepth == 16  ? Wide(value, x, y)
                                         : bitDepth == 8 ? static_cast<std::uint16_t>(value)
                                                         : static_cast<std::uint16_t>(value >> (8 - bitDepth)));
            }
        }
    }
    return layout;
}

// count may be less than the depth allows, as with 200 entries at 8 bits, but not more than 1 <<
// bitDepth, or an index would not fit its sample.
PngLayout PalettePng(int bitDepth, int count, bool withAlpha = false) {
    PngLayout layout{kWidth, kHeight, testing_support::kPngPalette, bitDepth};
    layout.palette = Palette(count, withAlpha);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) layout.samples.push_back(static_cast<std::uint16_t>(IndexAt(x, y, count)));
    }
    return layout;
}

// A picture of few colours without a palette of its own: 16 once rounded to
// the console's 5 bits a channel, or 200.
PngLayout FewColoursPng(int colours) {
    PngLayout layout{kWidth, kHeight, testing_support::kPngRgb, 8};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Takes the colours of the palette pictures but stores them as plain RGB, so a reader
            // has to find out for itself how few there are.
            const images::Rgba8 colour = PaletteEntry(IndexAt(x, y, colours), false);
            layout.samples.insert(layout.samples.end(), {colour.red, colour.green, colour.blue});
        }
    }
    return layout;
}

// Samples are interleaved, top row first: one byte a pixel for grey, three for RGB, four for CMYK.
// The same kind must be given to EncodeJpeg, which gets these bytes without any mark of their
// layout.
FileBytes JpegSamples(testing_support::JpegColours colours) {
    FileBytes samples;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const images::Rgba8 colour = ColourAt(x, y);
            switch (colours) {
                case testing_support::JpegColours::Grey:
                    samples.push_back(Byte(GreyAt(x, y)));
                    break;
                case testing_support::JpegColours::Rgb:
                    samples.insert(samples.end(), {colour.red, colour.green, colour.blue});
                    break;
                case testing_support::JpegColours::Cmyk:
                    // The fourth channel rises from left to right up to 39 * 6 = 234, so it does
                    // not wrap.
                    samples.insert(samples.end(), {colour.red, colour.green, colour.blue, Byte(x * 6)});
                    break;
            }
        }
    }
    return samples;
}

// BMP rows bottom up (or top down), each padded to four bytes; pixels of
// fewer than 8 bits packed from the high bit.
FileBytes BmpRows(int bitsPerPixel, bool topDown, const std::function<std::uint32_t(int x, int y)>& valueAt) {
    FileBytes pixels;
    for (int row = 0; row < kHeight; ++row) {
        // Bottom up, the first row written is y = 23. Only the order of rows changes; valueAt is
        // always asked in picture coordinates.
        const int y = topDown ? row : kHeight - 1 - row;
        FileBytes line;
        int bit = 0;
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t value = valueAt(x, y);
            if (bitsPerPixel < 8) {
                // A new byte starts whenever the previous one is full. At 4 bits the first pixel
                // is shifted by 4 and the second by 0; at 1 bit the shifts go from 7 down to 0. A
                // value wider than bitsPerPixel would spill into its neighbours.
                if (bit == 0) line.push_back(0);
                line.back() = static_cast<std::uint8_t>(line.back() | value << (8 - bitsPerPixel - bit));
                bit = (bit + bitsPerPixel) % 8;
            } else {
                // Low byte first, so a value of 0xRRGGBB comes out as blue, green, red.
                for (int byte = 0; byte < bitsPerPixel / 8; ++byte)
                    line.push_back(Byte(static_cast<int>(value >> (8 * byte))));
            }
        }
        while (line.size() % 4 != 0) line.push_back(0);
        // The padding shows at 1 bit, where 40 pixels take 5 bytes and the row grows to 8; at the
        // other depths used here the rows are already multiples of four.
        pixels.insert(pixels.end(), line.begin(), line.end());
    }
    return pixels;
}

// Palette entries as BMP stores them: blue, green, red, reserved.
FileBytes BmpPalette(int count) {
    FileBytes table;
    for (const images::Rgba8& colour : Palette(count))
        table.insert(table.end(), {colour.blue, colour.green, colour.red, 0});
    return table;
}

FileBytes BmpPalettePicture(int bitsPerPixel) {
    // One number sets the header's colour count, the table's length and the range of the indexes,
    // so the three cannot drift apart: 2, 16 or 256.
    const int count = 1 << bitsPerPixel;
    return testing_support::BmpFile(
        testing_support::BmpInfoHeader(kWidth, kHeight, bitsPerPixel, 0, static_cast<std::uint32_t>(count)),
        BmpPalette(count), BmpRows(bitsPerPixel, false, [count](int x, int y) {
            return static_cast<std::uint32_t>(IndexAt(x, y, count));
        }));
}

// Run-length BMP, rows bottom up: each row's first five pixels in absolute
// mode (padded to a word), the rest as runs, then the end of the line; the
// end of the picture after the last.
FileBytes BmpRunLengthPicture(int bitsPerPixel) {
    const int count = bitsPerPixel == 4 ? 16 : 256;
    const bool fourBit = bitsPerPixel == 4;
    // A 4-bit run repeats a byte that holds two pixels, so the index goes into both halves: 5
    // becomes 0x55.
    const auto both = [fourBit](int index) { return Byte(fourBit ? index << 4 | index : index); };
    FileBytes pixels;
    for (int y = kHeight - 1; y >= 0; --y) {
        // Absolute mode needs at least three pixels, since 0, 1 and 2 after the zero byte are
        // escape codes. Five also makes padding necessary at both depths: 3 bytes grow to 4, and 5
        // grow to 6.
        constexpr int kAbsolute = 5;
        FileBytes absolute;
        for (int x = 0; x < kAbsolute; ++x) {
            const int index = IndexAt(x, y, count);
            if (!fourBit) {
                absolute.push_back(Byte(index));
            } else if (x % 2 == 0) {
                // An even column opens a byte with its high half; the odd one after it fills the
                // low half. The fifth pixel leaves its low half zero.
                absolute.push_back(Byte(index << 4));
            } else {
                absolute.back() = static_cast<std::uint8_t>(absolute.back() | index);
            }
        }
        if (absolute.size() % 2 != 0) absolute.push_back(0);
        // A zero byte announces an escape, and the number after it counts pixels, not bytes, also
        // at 4 bits.
        pixels.insert(pixels.end(), {0, kAbsolute});
        pixels.insert(pixels.end(), absolute.begin(), absolute.end());
        // Starts inside a run of three, so the first run is the single pixel x = 5. No run is
        // longer than three here, far below the 255 that the count byte can hold.
        for (int x = kAbsolute; x < kWidth;) {
            const int index = IndexAt(x, y, count);
            int run = 1;
            while (x + run < kWidth && IndexAt(x + run, y, count) == index) ++run;
            pixels.insert(pixels.end(), {Byte(run), both(index)});
            x += run;
        }
        pixels.insert(pixels.end(), {0, 0});
    }
    // The pixels end with the pair 0, 0 of the row y = 0; changing its second byte to 1 turns it
    // into the end-of-picture code.
    pixels.back() = 1;  // the last end of line is the end of the picture
    return testing_support::BmpFile(testing_support::BmpInfoHeader(kWidth, kHeight, bitsPerPixel, fourBit ? 2 : 1,
                                                                   static_cast<std::uint32_t>(count)),
                                    BmpPalette(count), pixels);
}

// Handed to BmpFile in the place where the palette pictures hand over their colour table.
FileBytes Masks(std::initializer_list<std::uint32_t> masks) {
    ByteWriter writer;
    for (const std::uint32_t mask : masks) writer.U32(mask);
    return writer.bytes;
}

std::uint32_t Rgb555(const images::Rgba8& colour) {
    // Each channel loses its low three bits before it is moved into place. White gives 0x7FFF, so
    // bit 15 stays free for the alpha bit that TgaPixel adds.
    return static_cast<std::uint32_t>(colour.red >> 3 << 10 | colour.green >> 3 << 5 | colour.blue >> 3);
}

// TGA pixels as the file stores them, by image kind.
enum TgaPixels { kTgaIndex, kTgaGrey, kTgaRgb16, kTgaArgb16, kTgaRgb24, kTgaArgb32 };

FileBytes TgaPixel(TgaPixels kind, int x, int y) {
    const images::Rgba8 colour = ColourAt(x, y);
    switch (kind) {
        case kTgaIndex:
            return {Byte(IndexAt(x, y, 256))};
        case kTgaGrey:
            return {Byte(GreyAt(x, y))};
        case kTgaRgb16:
        case kTgaArgb16: {
            // One bit of alpha: 128 and above sets it, anything less leaves it clear. For
            // kTgaRgb16 it is clear in every pixel.
            const std::uint32_t value = Rgb555(colour) | (kind == kTgaArgb16 && colour.alpha >= 128 ? 0x8000 : 0);
            return {Byte(static_cast<int>(value)), Byte(static_cast<int>(value >> 8))};
        }
        case kTgaRgb24:
            // TGA stores colours with blue first, and alpha last where there is one.
            return {colour.blue, colour.green, colour.red};
        case kTgaArgb32:
            return {colour.blue, colour.green, colour.red, colour.alpha};
    }
    return {};
}

// The rows bottom up, or top down with descriptor bit 5; run-length packets
// within each row: a run of two or more equal pixels as one, the rest raw.
FileBytes TgaPicture(int imageType, TgaPixels kind, int pixelBits, int descriptor) {
    const bool mapped = kind == kTgaIndex;
    ByteWriter file;
    // The three colour map fields are zero unless the picture is mapped; then they announce 256
    // entries of 24 bits, which must match the table appended below.
    file.Append(testing_support::TgaHeader(
        {0, mapped ? 1 : 0, imageType, 0, mapped ? 256 : 0, mapped ? 24 : 0, kWidth, kHeight, pixelBits, descriptor}));
    if (mapped) {
        for (const images::Rgba8& colour : Palette(256)) file.Append({colour.blue, colour.green, colour.red});
    }
    const bool topDown = (descriptor & 0x20) != 0;
    // Types 9, 10 and 11 are 1, 2 and 3 with this bit added.
    const bool runLength = (imageType & 8) != 0;
    for (int row = 0; row < kHeight; ++row) {
        const int y = topDown ? row : kHeight - 1 - row;
        std::vector<FileBytes> pixels;
        for (int x = 0; x < kWidth; ++x) pixels.push_back(TgaPixel(kind, x, y));
        if (!runLength) {
            for (const FileBytes& pixel : pixels) file.Append(pixel);
            continue;
        }
        // Packets are built from one row's pixels, so none crosses into the next row.
        for (std::size_t x = 0; x < pixels.size();) {
            // Both kinds of packet stop at 128 pixels, because the seven low bits of the first
            // byte hold the count less one.
            std::size_t run = 1;
            while (x + run < pixels.size() && run < 128 && pixels[x + run] == pixels[x]) ++run;
            if (run >= 2) {
                // The high bit marks a run: three equal pixels are written as 0x82 and one pixel.
                file.U8(static_cast<unsigned>(0x80 | (run - 1))).Append(pixels[x]);
                x += run;
                continue;
            }
            std::size_t raw = 1;
            // Takes in a further pixel unless it begins a run itself; the last pixel of the row
            // has no neighbour and is always taken. For A B C C the raw packet is 0x01 A B, and
            // the next round writes 0x81 C.
            while (x + raw < pixels.size() && raw < 128 &&
                   (x + raw + 1 >= pixels.size() || pixels[x + raw + 1] != pixels[x + raw])) {
                ++raw;
            }
            file.U8(static_cast<unsigned>(raw - 1));
            for (std::size_t i = 0; i < raw; ++i) file.Append(pixels[x + i]);
            x += raw;
        }
    }
    return file.bytes;
}

// Builds every picture in memory. Names become file names in one folder, so each must be used
// once.
std::vector<testing_support::NamedPicture> Pictures() {
    using testing_support::BmpFile;
    using testing_support::BmpInfoHeader;
    using testing_support::EncodeJpeg;
    using testing_support::EncodePng;
    using testing_support::JpegCoding;
    using testing_support::JpegColours;
    std::vector<testing_support::NamedPicture> pictures;
    const auto add = [&pictures](std::string name, FileBytes bytes) {
        pictures.push_back({std::move(name), std::move(bytes)});
    };

    for (const int depth : {1, 2, 4, 8, 16})
        add("grey" + std::to_string(depth) + ".png", EncodePng(PatternPng(kGrey, depth)));
    PngLayout greyKey = PatternPng(kGrey, 8);
    // The key is the sample of the pixel x = 5, y = 1, so at least one pixel is sure to match it.
    greyKey.transparentColour = {greyKey.samples[kWidth + 5]};
    add("grey8-key.png", EncodePng(greyKey));
    add("grey-alpha8.png", EncodePng(PatternPng(kGreyAlpha, 8)));
    add("grey-alpha16.png", EncodePng(PatternPng(kGreyAlpha, 16)));
    add("rgb8.png", EncodePng(PatternPng(kRgb, 8)));
    add("rgb16.png", EncodePng(PatternPng(kRgb, 16)));
    PngLayout rgbKey = PatternPng(kRgb, 8);
    // Three samples a pixel: this is the colour at x = 30, y = 0.
    rgbKey.transparentColour = {rgbKey.samples[3 * 30], rgbKey.samples[3 * 30 + 1], rgbKey.samples[3 * 30 + 2]};
    add("rgb8-key.png", EncodePng(rgbKey));
    PngLayout interlaced = PatternPng(kRgb, 8);
    // The samples stay those of rgb8.png, so the two files differ in the storage order and not in
    // the picture.
    interlaced.interlaced = true;
    add("rgb8-interlaced.png", EncodePng(interlaced));
    add("rgb8-odd-size.png", EncodePng(PatternPng(kRgb, 8, 37, 23)));
    add("rgb8-16-colours.png", EncodePng(FewColoursPng(16)));
    add("rgb8-200-colours.png", EncodePng(FewColoursPng(200)));
    add("rgba8.png", EncodePng(PatternPng(kRgba, 8)));
    add("rgba16.png", EncodePng(PatternPng(kRgba, 16)));
    add("palette1.png", EncodePng(PalettePng(1, 2)));
    add("palette2.png", EncodePng(PalettePng(2, 4)));
    add("palette4.png", EncodePng(PalettePng(4, 16)));
    add("palette4-alpha.png", EncodePng(PalettePng(4, 16, true)));
    add("palette8.png", EncodePng(PalettePng(8, 256)));
    add("palette8-200.png", EncodePng(PalettePng(8, 200)));
    add("palette8-alpha.png", EncodePng(PalettePng(8, 256, true)));
    PngLayout paletteInterlaced = PalettePng(8, 256);
    paletteInterlaced.interlaced = true;
    add("palette8-interlaced.png", EncodePng(paletteInterlaced));

    add("grey.jpg", EncodeJpeg(kWidth, kHeight, JpegColours::Grey, JpegSamples(JpegColours::Grey)));
    add("rgb.jpg", EncodeJpeg(kWidth, kHeight, JpegColours::Rgb, JpegSamples(JpegColours::Rgb)));
    // The samples of rgb.jpg again, with only the coding changed.
    add("rgb-progressive.jpg",
        EncodeJpeg(kWidth, kHeight, JpegColours::Rgb, JpegSamples(JpegColours::Rgb), JpegCoding::Progressive));
    add("cmyk.jpg", EncodeJpeg(kWidth, kHeight, JpegColours::Cmyk, JpegSamples(JpegColours::Cmyk)));

    for (const int depth : {1, 4, 8}) add("palette" + std::to_string(depth) + ".bmp", BmpPalettePicture(depth));
    add("rle4.bmp", BmpRunLengthPicture(4));
    add("rle8.bmp", BmpRunLengthPicture(8));
    add("rgb555.bmp", BmpFile(BmpInfoHeader(kWidth, kHeight, 16), {},
                              BmpRows(16, false, [](int x, int y) { return Rgb555(ColourAt(x, y)); })));
    add("rgb565.bmp", BmpFile(BmpInfoHeader(kWidth, kHeight, 16, 3), Masks({0xF800, 0x07E0, 0x001F}),
                              BmpRows(16, false, [](int x, int y) {
                                  const images::Rgba8 colour = ColourAt(x, y);
                                  // These shifts must agree with the masks above: green keeps six
                                  // bits, red and blue five.
                                  return static_cast<std::uint32_t>(colour.red >> 3 << 11 | colour.green >> 2 << 5 |
                                                                    colour.blue >> 3);
                              })));
    const auto bgr = [](int x, int y) {
        const images::Rgba8 colour = ColourAt(x, y);
        return static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
    };
    add("rgb24.bmp", BmpFile(BmpInfoHeader(kWidth, kHeight, 24), {}, BmpRows(24, false, bgr)));
    // A negative height tells the reader that the top row comes first. It goes together with true
    // for BmpRows; changing just one of them turns the picture upside down.
    add("rgb24-top-down.bmp", BmpFile(BmpInfoHeader(kWidth, -kHeight, 24), {}, BmpRows(24, true, bgr)));
    add("xrgb32.bmp", BmpFile(BmpInfoHeader(kWidth, kHeight, 32), {}, BmpRows(32, false, bgr)));
    // The fourth mask places alpha in the high byte, which bgr leaves at zero.
    add("argb32.bmp", BmpFile(BmpInfoHeader(kWidth, kHeight, 32, 6), Masks({0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                              BmpRows(32, false, [&bgr](int x, int y) {
                                  // The cast comes before the shift, since 255 << 24 does not fit
                                  // a signed int.
                                  return bgr(x, y) | static_cast<std::uint32_t>(ColourAt(x, y).alpha) << 24;
                              })));

    add("mapped.tga", TgaPicture(1, kTgaIndex, 8, 0));
    add("mapped-rle.tga", TgaPicture(9, kTgaIndex, 8, 0x20));
    add("rgb15.tga", TgaPicture(2, kTgaRgb16, 16, 0));
    // Descriptor 0x21 is top down with one alpha bit; 0x28 and 0x08 below announce eight, with and
    // without top down.
    add("argb16.tga", TgaPicture(2, kTgaArgb16, 16, 0x21));
    add("rgb24.tga", TgaPicture(2, kTgaRgb24, 24, 0x20));
    add("rgb24-rle.tga", TgaPicture(10, kTgaRgb24, 24, 0));
    add("argb32.tga", TgaPicture(2, kTgaArgb32, 32, 0x28));
    add("argb32-rle.tga", TgaPicture(10, kTgaArgb32, 32, 0x08));
    add("grey.tga", TgaPicture(3, kTgaGrey, 8, 0));
    add("grey-rle.tga", TgaPicture(11, kTgaGrey, 8, 0x20));
    return pictures;
}

}  // namespace

// Returns 2 for a wrong call and 1 at the first picture that fails; the files written before it
// stay in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrix_make_pictures FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (const testing_support::NamedPicture& picture : Pictures()) {
        std::string error;
        // An empty result stands for an encoder that failed, and is caught here so that no empty
        // file is left for the comparison.
        if (picture.bytes.empty()) {
            std::fprintf(stderr, "kestrix_make_pictures: %s could not be encoded\n", picture.name.c_str());
            return 1;
        }
        if (!fileio::WriteWholeFile((folder / picture.name).string(), picture.bytes, error)) {
            std::fprintf(stderr, "kestrix_make_pictures: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
