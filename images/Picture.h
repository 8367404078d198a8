#pragma once

#include "base/Diagnostics.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace images {

struct Rgba8 {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// With a palette, pixels[i] is palette[indices[i]]. A TGA numbers its colour map's entries from a first entry
// number of its own; its indices here count from that first entry, as the palette does.
// A pixel whose index lies past the file's palette is read as opaque black, as such files are commonly shown:
// the palette then ends in opaque black entries up to the largest index used (for a TGA, an index below the
// first entry number too: its palette then starts at the lowest entry number used), and a warning gives the
// count of such pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;          // width x height, rows top to bottom; always filled
    std::vector<Rgba8> palette;         // an indexed file's own palette, every entry in file order; else empty
    std::vector<std::uint8_t> indices;  // with a palette: the index stored for each pixel, rows top to bottom
    // What the reader reported of a file that it read all the same, each naming the file, with no line.
    base::Diagnostics warnings;
};

// The largest picture that the readers take, across and down; a file that claims more is refused before anything
// is allocated for its pixels.
inline constexpr int kLargestPictureSide = 16384;

// Bounds on what a reader accepts, checked against the file's header before its pixels are allocated.
struct PictureLimits {
    int largestSide = kLargestPictureSide;
    std::int64_t largestPixelCount = std::int64_t{kLargestPictureSide} * kLargestPictureSide;
};

// Reads the picture at path; the format is recognised by its content (PNG, BMP, JPEG signatures; a TGA, which has
// none, by the .tga extension and a valid header). On failure false, and error names the file and what is wrong.
// A picture read all the same may carry warnings (picture.warnings), which the caller reports.
bool ReadPicture(const std::string& path, Picture& picture, std::string& error);

// The same for bytes held in memory (an image embedded in a glTF buffer); name is used in messages, and its
// extension marks a TGA as for a file.
bool DecodePicture(std::span<const std::uint8_t> bytes, std::string_view name, Picture& picture, std::string& error);

// The same within tighter limits than the defaults.
bool DecodePicture(std::span<const std::uint8_t> bytes, std::string_view name, const PictureLimits& limits,
                   Picture& picture, std::string& error);

}  // namespace images
