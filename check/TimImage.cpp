#include "TimImage.h"

#include "FileLookup.h"

namespace {

// Reads little-endian fields byte by byte; a read past the end sets failed
// and yields 0, so a header is read straight through and checked once.
struct ByteCursor {
    std::string_view bytes;
    std::size_t offset = 0;
    bool failed = false;

    std::uint32_t Read(std::size_t size) {
        if (failed || size > bytes.size() || offset > bytes.size() - size) {
            failed = true;
            return 0;
        }
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint32_t{static_cast<std::uint8_t>(bytes[offset + i])} << (8 * i);
        offset += size;
        return value;
    }
    std::uint16_t Read16() { return static_cast<std::uint16_t>(Read(2)); }
    std::uint32_t Read32() { return Read(4); }
    std::size_t Remaining() const { return failed ? 0 : bytes.size() - offset; }
};

std::uint8_t Expand5(unsigned value) {
    return static_cast<std::uint8_t>((value << 3) | (value >> 2));
}

// A 16-bit colour: red bits 0-4, green 5-9, blue 10-14, bit 15 the
// semi-transparency bit; the value 0 is not drawn.
TexelColour FromColour16(std::uint16_t value) {
    TexelColour colour;
    colour.red = Expand5(value & 31u);
    colour.green = Expand5((value >> 5) & 31u);
    colour.blue = Expand5((value >> 10) & 31u);
    colour.transparent = value == 0;
    return colour;
}

std::uint8_t ByteAt(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]);
}

std::uint16_t Colour16At(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(ByteAt(bytes, offset) | (ByteAt(bytes, offset + 1) << 8));
}

// The header of a palette or an image block: a 4-byte length, x and y, then
// the width in 16-bit units and the height, whose units must follow in the
// file. The length word is unreliable in real files, so the block's end is
// found from its width and height instead.
bool ReadBlockHeader(ByteCursor& cursor, const char* block, std::size_t& width, std::size_t& height,
                     std::string& error) {
    cursor.Read32();
    cursor.Read16();
    cursor.Read16();
    width = cursor.Read16();
    height = cursor.Read16();
    if (cursor.failed) {
        error = std::string("truncated in the ") + block + " header";
        return false;
    }
    if (width * height > cursor.Remaining() / 2) {
        error = std::string("truncated in the ") + block + " (" + std::to_string(width) + " x " +
                std::to_string(height) + " 16-bit units declared)";
        return false;
    }
    return true;
}

}  // namespace

bool DecodeTimImage(std::string_view bytes, TimImage& image, std::string& error) {
    ByteCursor cursor{bytes};
    std::uint32_t id = cursor.Read32();
    std::uint32_t flags = cursor.Read32();
    if (cursor.failed) {
        error = "truncated in the header";
        return false;
    }
    // Word at 0: 0x10 in the low byte, version 0 in the next.
    if ((id & 0xFFFFu) != 0x10u) {
        error = "not a TIM image (no 0x10 in its first word)";
        return false;
    }
    // Bits 0-2 of the flag word give the pixel mode; bit 3 says a palette
    // block follows. Higher bits are reserved and real files set them.
    unsigned mode = flags & 7u;
    if (mode > 3) {
        error = mode == 4 ? "mixed-mode images are not supported" : "unknown pixel mode " + std::to_string(mode);
        return false;
    }
    image.mode = static_cast<TimPixelMode>(mode);
    bool indexed = image.mode == TimPixelMode::Indexed4 || image.mode == TimPixelMode::Indexed8;

    std::vector<TexelColour> palette;
    if (flags & 8u) {
        std::size_t colours = 0;
        std::size_t palettes = 0;
        if (!ReadBlockHeader(cursor, "palette", colours, palettes, error)) return false;
        // Only the first palette is used: the .mat file cannot choose one.
        for (std::size_t i = 0; i < colours; ++i)
            palette.push_back(FromColour16(Colour16At(bytes, cursor.offset + 2 * i)));
        cursor.offset += 2 * colours * palettes;
    }
    if (indexed && palette.empty()) {
        error = "an indexed image without a palette";
        return false;
    }

    std::size_t units = 0;  // width in 16-bit units
    std::size_t rows = 0;
    if (!ReadBlockHeader(cursor, "image", units, rows, error)) return false;
    std::size_t rowBytes = 2 * units;
    std::size_t width = 0;
    switch (image.mode) {
        case TimPixelMode::Indexed4:
            width = units * 4;
            break;
        case TimPixelMode::Indexed8:
            width = units * 2;
            break;
        case TimPixelMode::Direct16:
            width = units;
            break;
        case TimPixelMode::Direct24:
            width = rowBytes / 3;
            break;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(rows);
    image.texels.assign(width * rows, TexelColour{});

    auto fromPalette = [&palette](std::size_t index) {
        // An index beyond the palette is drawn as the transparent colour 0.
        return index < palette.size() ? palette[index] : TexelColour{0, 0, 0, true};
    };
    for (std::size_t y = 0; y < rows; ++y) {
        std::size_t row = cursor.offset + y * rowBytes;
        for (std::size_t x = 0; x < width; ++x) {
            TexelColour& texel = image.texels[y * width + x];
            switch (image.mode) {
                case TimPixelMode::Indexed4: {
                    // The first pixel of each byte is in its low four bits.
                    std::uint8_t pair = ByteAt(bytes, row + x / 2);
                    texel = fromPalette(x % 2 == 0 ? pair & 15u : pair >> 4);
                    break;
                }
                case TimPixelMode::Indexed8:
                    texel = fromPalette(ByteAt(bytes, row + x));
                    break;
                case TimPixelMode::Direct16:
                    texel = FromColour16(Colour16At(bytes, row + 2 * x));
                    break;
                case TimPixelMode::Direct24:
                    texel.red = ByteAt(bytes, row + 3 * x);
                    texel.green = ByteAt(bytes, row + 3 * x + 1);
                    texel.blue = ByteAt(bytes, row + 3 * x + 2);
                    break;
            }
        }
    }
    return true;
}

bool ReadTimImage(const std::string& path, TimImage& image, std::string& error) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error)) {
        error = path + ": cannot read: " + error;
        return false;
    }
    if (!DecodeTimImage(bytes, image, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
