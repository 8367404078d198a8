/*
 * Turns the bytes of a TIM image into colours and writes a TimFile back to bytes. ParseTim reads
 * the ID and flags, then the optional palette block and the image block in file order, checking
 * each block against the bytes left. DecodeTim relies on those checks: it indexes the units
 * without testing sizes, so a TimFile built by hand must match its headers. DecodeTimImage chains
 * the two, while EncodeTim goes the other way from the same structure.
 */
#include "consoleformats/Tim.h"

#include "consoleformats/VideoMemory.h"

#include <algorithm>

namespace consoleformats {
namespace {

std::string Truncated(const char* block) {
    return std::string("truncated in the ") + block + " header";
}

// A block's header and its width x height 16-bit units, which must follow
// in the file.
bool ReadBlock(ByteReader& reader, const char* block, TimBlockHeader& header, std::vector<std::uint16_t>& units,
               std::string& error) {
    header = ReadTimBlockHeader(reader);
    if (reader.Failed()) {
        error = Truncated(block);
        return false;
    }
    // Widening one factor first keeps the product out of int, which 65535 x 65535 would overflow.
    const std::size_t count = std::size_t{header.width} * header.height;
    // Comparing before the resize keeps a false header from causing a huge allocation. The
    // header's length word plays no part here.
    if (count > reader.Remaining() / 2) {
        error = std::string("truncated in the ") + block + " (" + std::to_string(header.width) + " x " +
                std::to_string(header.height) + " 16-bit units declared)";
        return false;
    }
    units.resize(count);
    for (std::uint16_t& unit : units) unit = reader.U16();
    return true;
}

// Repeats the top three bits at the bottom so that the full range is reached: 31 gives 248 | 7 =
// 255, 16 gives 128 | 4 = 132 and 0 stays 0.
std::uint8_t Expand5(unsigned value) {
    return static_cast<std::uint8_t>((value << 3) | (value >> 2));
}

}  // namespace

TimBlockHeader ReadTimBlockHeader(ByteReader& reader) {
    TimBlockHeader header;
    header.length = reader.U32();
    header.x = reader.U16();
    header.y = reader.U16();
    header.width = reader.U16();
    header.height = reader.U16();
    return header;
}

std::size_t TimFile::PixelWidth() const {
    const std::size_t units = imageBlock.width;
    // Three units hold two 24-bit pixels.
    if (mode == TimPixelMode::Direct24) return units * 2 / 3;
    return units * static_cast<std::size_t>(TexelsPerUnit(mode));
}

bool ParseTim(std::span<const std::uint8_t> bytes, TimFile& tim, std::string& error) {
    ByteReader reader(bytes);
    const std::uint32_t id = reader.U32();
    tim.flags = reader.U32();
    if (reader.Failed()) {
        error = "truncated in the header";
        return false;
    }
    // Only the low half is compared, so a non-zero version byte is refused while the upper 16 bits
    // may hold anything.
    if ((id & 0xFFFFu) != kTimId) {
        error = "not a TIM image (no 0x10 in its first word)";
        return false;
    }
    const std::uint32_t mode = tim.flags & kTimPixelModeMask;
    if (mode > 3) {
        error = mode == 4 ? "mixed-mode images are not supported" : "unknown pixel mode " + std::to_string(mode);
        return false;
    }
    tim.mode = static_cast<TimPixelMode>(mode);
    tim.hasPalette = (tim.flags & kTimPaletteFlag) != 0;
    if (tim.hasPalette && !ReadBlock(reader, "palette", tim.paletteBlock, tim.palette, error)) return false;
    const bool indexed = tim.mode == TimPixelMode::Indexed4 || tim.mode == TimPixelMode::Indexed8;
    // A palette block with a width or height of 0 reads successfully but holds no colours, so the
    // test is on the colours and not on the flag.
    if (indexed && tim.palette.empty()) {
        error = "an indexed image without a palette";
        return false;
    }
    return ReadBlock(reader, "image", tim.imageBlock, tim.image, error);
}

TexelColour TexelFromColour16(std::uint16_t value) {
    TexelColour colour;
    colour.red = Expand5(value & 31u);
    colour.green = Expand5((value >> 5) & 31u);
    colour.blue = Expand5((value >> 10) & 31u);
    // The whole value is tested, bit 15 included: 0x8000 is black too, but opaque.
    colour.transparent = value == 0;
    return colour;
}

TimImage DecodeTim(const TimFile& tim) {
    TimImage image;
    image.mode = tim.mode;
    const std::size_t width = tim.PixelWidth();
    const std::size_t rows = tim.imageBlock.height;
    const std::size_t units = tim.imageBlock.width;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(rows);
    image.texels.resize(width * rows);

    // Only the first palette is used: an RSD set cannot choose another.
    const std::size_t colours = tim.hasPalette ? std::min<std::size_t>(tim.paletteBlock.width, tim.palette.size()) : 0;
    const auto fromPalette = [&tim, colours](std::size_t index) {
        return index < colours ? TexelFromColour16(tim.palette[index]) : TexelColour{0, 0, 0, true};
    };
    // The image's bytes in file order: unit by unit, low byte first.
    const auto byteAt = [&tim, units](std::size_t y, std::size_t offset) {
        const std::uint16_t unit = tim.image[y * units + offset / 2];
        return static_cast<std::uint8_t>(offset % 2 == 0 ? unit & 0xFFu : unit >> 8);
    };
    for (std::size_t y = 0; y < rows; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            TexelColour& texel = image.texels[y * width + x];
            switch (tim.mode) {
                case TimPixelMode::Indexed4: {
                    // The first pixel of each byte is in its low four bits.
                    const std::uint8_t pair = byteAt(y, x / 2);
                    // A unit 0x4321 gives the pixels 1, 2, 3, 4 from left to right.
                    texel = fromPalette(x % 2 == 0 ? pair & 15u : pair >> 4);
                    break;
                }
                case TimPixelMode::Indexed8:
                    texel = fromPalette(byteAt(y, x));
                    break;
                case TimPixelMode::Direct16:
                case TimPixelMode::Mixed:
                    texel = TexelFromColour16(tim.image[y * units + x]);
                    break;
                case TimPixelMode::Direct24:
                    // Pixels straddle units: pixel 1 takes bytes 3 to 5, the high byte of unit 1
                    // and both of unit 2. The transparent mark stays false, so black is opaque
                    // here.
                    texel.red = byteAt(y, 3 * x);
                    texel.green = byteAt(y, 3 * x + 1);
                    texel.blue = byteAt(y, 3 * x + 2);
                    break;
            }
        }
    }
    return image;
}

bool DecodeTimImage(std::span<const std::uint8_t> bytes, TimImage& image, std::string& error) {
    // Parsing into a local leaves the caller's image untouched on failure.
    TimFile tim;
    if (!ParseTim(bytes, tim, error)) return false;
    image = DecodeTim(tim);
    return true;
}

namespace {

void PutU16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFFu));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    PutU16(bytes, static_cast<std::uint16_t>(value & 0xFFFFu));
    PutU16(bytes, static_cast<std::uint16_t>(value >> 16));
}

void PutBlock(std::vector<std::uint8_t>& bytes, const TimBlockHeader& header, const std::vector<std::uint16_t>& units) {
    // The length counts the header itself: 16 colours give 12 + 32 = 44. The stored header.length
    // is ignored.
    PutU32(bytes, static_cast<std::uint32_t>(kTimBlockHeaderSize + 2 * units.size()));
    PutU16(bytes, header.x);
    PutU16(bytes, header.y);
    PutU16(bytes, header.width);
    PutU16(bytes, header.height);
    for (std::uint16_t unit : units) PutU16(bytes, unit);
}

}  // namespace

std::vector<std::uint8_t> EncodeTim(const TimFile& tim) {
    std::vector<std::uint8_t> bytes;
    // Room for two block headers is reserved even when there is no palette; this affects capacity
    // only.
    bytes.reserve(kTimFirstBlockAt + 2 * kTimBlockHeaderSize + 2 * (tim.palette.size() + tim.image.size()));
    PutU32(bytes, kTimId);
    // An 8-bit image with a palette gives 1 | 8 = 9; tim.flags is not consulted.
    PutU32(bytes, static_cast<std::uint32_t>(tim.mode) | (tim.hasPalette ? kTimPaletteFlag : 0u));
    if (tim.hasPalette) PutBlock(bytes, tim.paletteBlock, tim.palette);
    PutBlock(bytes, tim.imageBlock, tim.image);
    return bytes;
}

}  // namespace consoleformats
