// TIM images: the header, the palette and image blocks as they stand in the
// file, and their decoding to colours. All numbers are little-endian.
#pragma once

#include "consoleformats/ByteReader.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace consoleformats {

// Word at 0: the ID, 0x10 in its low byte and version 0 in the next.
inline constexpr std::uint32_t kTimId = 0x10;
inline constexpr std::size_t kTimFlagsAt = 4;
inline constexpr std::size_t kTimFirstBlockAt = 8;  // the palette block, or the image block without one
inline constexpr std::size_t kTimBlockHeaderSize = 12;
// The flag word: bits 0-2 the pixel mode, bit 3 set when a palette block
// follows; higher bits are reserved and real files sometimes set them.
inline constexpr std::uint32_t kTimPixelModeMask = 7;
inline constexpr std::uint32_t kTimPaletteFlag = 8;

enum class TimPixelMode : std::uint8_t { Indexed4 = 0, Indexed8 = 1, Direct16 = 2, Direct24 = 3, Mixed = 4 };

// The header of a palette or an image block. The length word is unreliable
// in real files; a block's size follows from its width and height instead.
struct TimBlockHeader {
    std::uint32_t length = 0;
    std::uint16_t x = 0;  // video memory: the image's top-left unit, or the palette's first colour
    std::uint16_t y = 0;
    std::uint16_t width = 0;   // image: 16-bit units per row; palette: colours per palette
    std::uint16_t height = 0;  // image: rows; palette: the number of palettes
};

// Reads a block header where the reader stands; a short read leaves the
// reader failed and the missing fields 0.
TimBlockHeader ReadTimBlockHeader(ByteReader& reader);

// A whole TIM file as stored: blocks and their 16-bit units.
struct TimFile {
    std::uint32_t flags = 0;
    TimPixelMode mode = TimPixelMode::Direct16;
    bool hasPalette = false;
    TimBlockHeader paletteBlock;
    std::vector<std::uint16_t> palette;  // paletteBlock.width x paletteBlock.height colours, palette by palette
    TimBlockHeader imageBlock;
    std::vector<std::uint16_t> image;  // imageBlock.width x imageBlock.height units, rows top to bottom

    // Pixels per row: 4 per unit at 4 bits, 2 at 8, 1 at 16, 2/3 at 24.
    std::size_t PixelWidth() const;
};

// Parses a TIM file held in memory. On failure returns false and sets error
// to what is wrong, without the file's name. Mixed-mode images, unknown
// pixel modes and indexed images without a palette are refused.
bool ParseTim(std::span<const std::uint8_t> bytes, TimFile& tim, std::string& error);

struct TexelColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool transparent = false;  // the colour value 0, which the console does not draw
};

// A 16-bit colour: red bits 0-4, green 5-9, blue 10-14, bit 15 the
// semi-transparency bit; 5-bit channels widened to 8 bits.
TexelColour TexelFromColour16(std::uint16_t value);

// A TIM image decoded to colours: 4-bit and 8-bit through the first palette,
// 16-bit and 24-bit direct.
struct TimImage {
    TimPixelMode mode = TimPixelMode::Direct16;
    int width = 0;  // in pixels
    int height = 0;
    std::vector<TexelColour> texels;  // rows top to bottom

    const TexelColour& At(int x, int y) const {
        return texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Decodes a parsed file. An index beyond the first palette is the
// transparent colour 0.
TimImage DecodeTim(const TimFile& tim);

// Parses and decodes a whole TIM file held in memory; error as for ParseTim.
bool DecodeTimImage(std::span<const std::uint8_t> bytes, TimImage& image, std::string& error);

// The bytes of a TIM file: the flag word from mode and hasPalette (no
// reserved bits), each block's length word from its width and height, then
// its units. The caller keeps palette and image the size their headers say.
std::vector<std::uint8_t> EncodeTim(const TimFile& tim);

}  // namespace consoleformats
