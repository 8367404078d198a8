// Small picture files made in code, for the readers' tests and the fuzz
// seeds: PNG and JPEG encoded by their libraries, BMP and TGA assembled field
// by field, little-endian.
#pragma once

#include "images/Picture.h"

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace images {

// For test failures: (red, green, blue, alpha).
inline void PrintTo(const Rgba8& colour, std::ostream* out) {
    *out << '(' << int{colour.red} << ", " << int{colour.green} << ", " << int{colour.blue} << ", " << int{colour.alpha}
         << ')';
}

}  // namespace images

namespace testing_support {

using FileBytes = std::vector<std::uint8_t>;

// Appends little-endian fields.
struct ByteWriter {
    FileBytes bytes;
    ByteWriter& U8(unsigned value) {
        bytes.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    ByteWriter& U16(unsigned value) { return U8(value & 0xff).U8(value >> 8 & 0xff); }
    ByteWriter& U32(std::uint32_t value) { return U16(value & 0xffff).U16(value >> 16); }
    ByteWriter& Append(const FileBytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    ByteWriter& Append(std::initializer_list<std::uint8_t> more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

// PNG colour types, as the file numbers them.
enum PngColourType { kPngGrey = 0, kPngRgb = 2, kPngPalette = 3, kPngGreyAlpha = 4, kPngRgba = 6 };

struct PngLayout {
    PngLayout() = default;
    PngLayout(int width_, int height_, int colourType_, int bitDepth_, bool interlaced_ = false)
        : width(width_), height(height_), colourType(colourType_), bitDepth(bitDepth_), interlaced(interlaced_) {}

    int width = 0;
    int height = 0;
    int colourType = kPngRgba;
    int bitDepth = 8;
    bool interlaced = false;
    // The file's samples, channel by channel, pixel by pixel, rows top to
    // bottom: palette indices, or values of bitDepth bits.
    std::vector<std::uint16_t> samples;
    // For a palette picture: PLTE, and tRNS up to the last entry that is not
    // opaque.
    std::vector<images::Rgba8> palette;
    // For grey (one value) or RGB (three): the tRNS colour key, if any.
    std::vector<std::uint16_t> transparentColour;
};

// Encoded by libpng; empty if libpng refused the layout.
FileBytes EncodePng(const PngLayout& layout);

// Sets bytes of the data of the chunk that starts at offset chunk (its length
// field), from byte at of its data on, and its checksum anew.
void RewritePngChunk(FileBytes& png, std::size_t chunk, std::size_t at, std::initializer_list<std::uint8_t> bytes);

enum class JpegColours { Grey, Rgb, Cmyk };

// Baseline, libjpeg's usual progressive script, or for a grey picture a
// progressive one that sends each bit of each coefficient in a scan of its
// own: 505 scans.
enum class JpegCoding { Baseline, Progressive, EveryBitItsOwnScan };

// samples: 1, 3 or 4 bytes a pixel, rows top to bottom. CMYK is written as
// libjpeg writes it, with the Adobe marker (channels inverted: 255 is no ink).
// Empty if libjpeg refused.
FileBytes EncodeJpeg(int width, int height, JpegColours colours, const FileBytes& samples,
                     JpegCoding coding = JpegCoding::Baseline);

// A BMP file: the 14-byte file header, whose pixel offset points past
// what follows it, then info (the header from its size field on), then
// tables (masks, palette), then pixels.
FileBytes BmpFile(const FileBytes& info, const FileBytes& tables, const FileBytes& pixels);

// A 40-byte Windows header.
FileBytes BmpInfoHeader(std::int32_t width, std::int32_t height, int bitsPerPixel, std::uint32_t compression = 0,
                        std::uint32_t coloursUsed = 0);

// An 18-byte TGA header.
struct TgaLayout {
    int idLength = 0;
    int mapType = 0;
    int imageType = 2;
    int mapFirst = 0;
    int mapLength = 0;
    int mapEntryBits = 0;
    int width = 0;
    int height = 0;
    int pixelBits = 24;
    int descriptor = 0;
};
FileBytes TgaHeader(const TgaLayout& layout);

// What DecodePicture gave for some bytes.
struct Decoded {
    bool ok = false;
    images::Picture picture;
    std::string error;
};
Decoded Decode(const FileBytes& bytes, const std::string& name);

// One valid file of each format and kind, small, named for the fuzz seeds
// and the truncation tests.
struct NamedPicture {
    std::string name;
    FileBytes bytes;
};
std::vector<NamedPicture> SamplePictures();

}  // namespace testing_support
