// BMP files: the Windows and OS/2 headers, 1-, 2-, 4- and 8-bit palette
// pixels (uncompressed, RLE8 and RLE4), 16-, 24- and 32-bit direct pixels
// with the default layouts or colour masks. A palette file keeps its palette
// and indices as stored.
#include "consoleformats/ByteReader.h"
#include "images/PictureReaders.h"

#include <algorithm>
#include <bit>

namespace images {

namespace {

using consoleformats::ByteReader;

constexpr std::size_t kFileHeaderSize = 14;

enum Compression : std::uint32_t {
    kRgb = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,
    kJpeg = 4,
    kPng = 5,
    kAlphaBitFields = 6,
};

struct BmpHeader {
    std::uint32_t pixelOffset = 0;
    std::uint32_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top to bottom
    int bitsPerPixel = 0;
    std::uint32_t compression = kRgb;
    std::uint32_t coloursUsed = 0;
    std::uint32_t masks[4] = {};  // red, green, blue, alpha
};

// One channel of a colour mask: a run of bits within the pixel.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t largest = 0;  // the channel's largest value

    static Channel From(std::uint32_t mask) {
        Channel channel;
        channel.mask = mask;
        if (mask == 0) return channel;
        channel.shift = std::countr_zero(mask);
        channel.largest = mask >> channel.shift;
        return channel;
    }
    // Whether the mask is one run of set bits (or none).
    bool IsRun() const { return (largest & (largest + 1)) == 0; }
    // The channel scaled to 8 bits, rounded to nearest; fallback without one.
    std::uint8_t Read(std::uint32_t pixel, std::uint8_t fallback) const {
        if (mask == 0) return fallback;
        const std::uint64_t value = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
    }
};

std::string Position(std::int64_t x, std::int64_t row) {
    return "(" + std::to_string(x) + ", " + std::to_string(row) + ")";
}

bool ReadHeader(Bytes bytes, BmpHeader& header, std::string& error) {
    ByteReader cursor(bytes);
    cursor.Seek(2);
    cursor.Skip(8);  // the file's size and two reserved words: often wrong, never needed
    header.pixelOffset = cursor.U32();
    header.headerSize = cursor.U32();
    if (cursor.Failed()) {
        error = "truncated in its header";
        return false;
    }
    const std::uint32_t size = header.headerSize;
    // 12: the OS/2 1.x core header; 16 to 64: OS/2 2.x, which may end after
    // any field; 40, 52, 56, 108 and 124: the Windows headers.
    if (size != 12 && (size < 16 || size > 64) && size != 108 && size != 124) {
        error = "not a BMP picture: a header of " + std::to_string(size) + " bytes";
        return false;
    }
    if (size > bytes.size() - kFileHeaderSize) {
        error = "truncated in its header";
        return false;
    }
    if (size == 12) {
        header.width = cursor.U16();
        header.height = cursor.U16();
        cursor.U16();  // planes
        header.bitsPerPixel = cursor.U16();
        return true;
    }
    // Fields that a short OS/2 2.x header leaves out read as zero.
    const std::span<const std::uint8_t> fields = bytes.subspan(kFileHeaderSize + 4, size - 4);
    std::uint8_t padded[120] = {};
    std::copy(fields.begin(), fields.end(), padded);
    ByteReader info(padded);
    header.width = info.S32();
    header.height = info.S32();
    info.U16();  // planes
    header.bitsPerPixel = info.U16();
    header.compression = info.U32();
    info.Skip(12);  // the pixel data's size and the resolution
    header.coloursUsed = info.U32();
    info.U32();  // colours important
    if (size >= 52) {
        for (int i = 0; i < 3; ++i) header.masks[i] = info.U32();
    }
    if (size >= 56) header.masks[3] = info.U32();
    // OS/2 2.x numbers its Huffman and RLE24 compressions 3 and 4, and has
    // no colour masks.
    const bool os2 = size != 40 && size != 52 && size != 56 && size < 108;
    if (os2 && header.compression != kRgb && header.compression != kRle8 && header.compression != kRle4) {
        error = "OS/2 compression " + std::to_string(header.compression) + " is not read";
        return false;
    }
    return true;
}

// Uncompressed rows are padded to a multiple of four bytes; the last row's
// padding may be left out. Width and height are within the limits, checked
// before, so no product here comes near 64 bits.
bool CheckUncompressedSize(Bytes bytes, const BmpHeader& header, std::int64_t width, std::int64_t height,
                           std::string& error) {
    const auto bits = static_cast<std::uint64_t>(header.bitsPerPixel);
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 7) / 8;
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    const std::uint64_t needed = stride * static_cast<std::uint64_t>(height - 1) + rowBytes;
    const std::uint64_t available = bytes.size() - header.pixelOffset;
    if (needed > available) {
        error = "truncated in its pixels: " + std::to_string(available) + " of " + std::to_string(needed) + " bytes";
        return false;
    }
    return true;
}

// The picture's row of a stored row: BMP stores the bottom row first unless
// its height is negative.
int PictureRow(const BmpHeader& header, int height, std::int64_t storedRow) {
    return header.height < 0 ? static_cast<int>(storedRow) : height - 1 - static_cast<int>(storedRow);
}

// Reads pixels already checked to be all there.
void DecodeUncompressed(Bytes bytes, const BmpHeader& header, const Channel (&channels)[4], Picture& picture) {
    const auto width = static_cast<std::uint64_t>(picture.width);
    const auto height = static_cast<std::uint64_t>(picture.height);
    const auto bits = static_cast<std::uint64_t>(header.bitsPerPixel);
    const std::uint64_t stride = (width * bits + 31) / 32 * 4;
    const bool indexed = header.bitsPerPixel <= 8;
    bool anyAlpha = false;
    for (std::uint64_t stored = 0; stored < height; ++stored) {
        const std::uint8_t* row = bytes.data() + header.pixelOffset + stored * stride;
        const auto y = static_cast<std::size_t>(PictureRow(header, picture.height, static_cast<std::int64_t>(stored)));
        const std::size_t first = y * width;
        for (std::uint64_t x = 0; x < width; ++x) {
            if (indexed) {
                const std::uint64_t bit = x * bits;
                const unsigned shift = 8 - static_cast<unsigned>(bits) - static_cast<unsigned>(bit % 8);
                picture.indices[first + x] =
                    static_cast<std::uint8_t>((row[bit / 8] >> shift) & ((1u << static_cast<unsigned>(bits)) - 1));
                continue;
            }
            Rgba8& pixel = picture.pixels[first + x];
            if (header.bitsPerPixel == 24) {
                const std::uint8_t* p = row + x * 3;
                pixel = {p[2], p[1], p[0], 255};
                continue;
            }
            std::uint32_t value = 0;
            if (header.bitsPerPixel == 16) {
                const std::uint8_t* p = row + x * 2;
                value = static_cast<std::uint32_t>(p[0] | p[1] << 8);
            } else {
                const std::uint8_t* p = row + x * 4;
                value = p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
            }
            pixel = {channels[0].Read(value, 0), channels[1].Read(value, 0), channels[2].Read(value, 0),
                     channels[3].Read(value, 255)};
            anyAlpha = anyAlpha || pixel.alpha != 0;
        }
    }
    // Many programs write 32-bit pixels with the alpha byte zero throughout,
    // meaning no alpha at all, not a picture that cannot be seen.
    if (channels[3].mask != 0 && !anyAlpha) {
        for (Rgba8& pixel : picture.pixels) pixel.alpha = 255;
    }
}

// RLE8 and RLE4: pairs of a count and a value (a run of one index, or of
// two alternating), or a zero then a command: 0 ends the row, 1 the
// picture, 2 moves by the next two bytes, 3 and more give that many indices
// as they stand, padded to an even number of bytes. Pixels that the data
// skips keep index 0.
bool DecodeRunLength(Bytes bytes, const BmpHeader& header, Picture& picture, std::string& error) {
    const bool fourBit = header.compression == kRle4;
    const std::int64_t width = picture.width;
    const std::int64_t height = picture.height;
    ByteReader cursor(bytes);
    cursor.Seek(header.pixelOffset);
    std::int64_t x = 0, row = 0;
    const auto put = [&](std::uint8_t index) {
        picture.indices[static_cast<std::size_t>(PictureRow(header, picture.height, row)) *
                            static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)] = index;
        ++x;
    };
    // A run must stay within the row it starts in, and within the picture.
    const auto fits = [&](std::int64_t count) {
        if (row >= height) {
            error = "its RLE data runs past the last row";
            return false;
        }
        if (x + count > width) {
            error = "an RLE run passes the end of stored row " + std::to_string(row);
            return false;
        }
        return true;
    };
    for (;;) {
        if (cursor.Remaining() < 2) {
            // A file that ends once every row is full lacks only its end mark.
            if (row >= height || (row == height - 1 && x == width)) return true;
            error = "truncated in its RLE data at stored row " + std::to_string(row) + " of " + std::to_string(height);
            return false;
        }
        const std::uint8_t count = cursor.U8();
        const std::uint8_t value = cursor.U8();
        if (count > 0) {
            if (!fits(count)) return false;
            for (int i = 0; i < count; ++i) {
                put(fourBit ? static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 0x0f) : value);
            }
            continue;
        }
        if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            const std::uint8_t right = cursor.U8();
            const std::uint8_t down = cursor.U8();
            if (cursor.Failed()) {
                error =
                    "truncated in its RLE data at stored row " + std::to_string(row) + " of " + std::to_string(height);
                return false;
            }
            x += right;
            row += down;
            if (x > width || row > height) {
                error = "an RLE move goes past the picture, to " + Position(x, row);
                return false;
            }
        } else {
            const std::size_t dataBytes = fourBit ? (value + 1u) / 2 : value;
            if (cursor.Remaining() < dataBytes) {
                error =
                    "truncated in its RLE data at stored row " + std::to_string(row) + " of " + std::to_string(height);
                return false;
            }
            if (!fits(value)) return false;
            std::uint8_t pair = 0;
            for (int i = 0; i < value; ++i) {
                if (!fourBit) {
                    put(cursor.U8());
                } else if (i % 2 == 0) {
                    pair = cursor.U8();
                    put(static_cast<std::uint8_t>(pair >> 4));
                } else {
                    put(static_cast<std::uint8_t>(pair & 0x0f));
                }
            }
            if (dataBytes % 2 != 0 && cursor.Remaining() > 0) cursor.Skip(1);
        }
    }
}

}  // namespace

bool DecodeBmp(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error) {
    BmpHeader header;
    if (!ReadHeader(bytes, header, error)) return false;
    const int bits = header.bitsPerPixel;
    const std::uint32_t compression = header.compression;
    if (compression == kJpeg || compression == kPng) {
        error = std::string("a BMP holding a ") + (compression == kJpeg ? "JPEG" : "PNG") + " picture is not read";
        return false;
    }
    if (compression != kRgb && compression != kRle8 && compression != kRle4 && compression != kBitFields &&
        compression != kAlphaBitFields) {
        error = "BMP compression " + std::to_string(compression) + " is not read";
        return false;
    }
    const bool depthKnown = bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!depthKnown) {
        error = std::to_string(bits) + "-bit BMP pixels are not read";
        return false;
    }
    if ((compression == kRle8 && bits != 8) || (compression == kRle4 && bits != 4) ||
        ((compression == kBitFields || compression == kAlphaBitFields) && bits != 16 && bits != 32)) {
        error = "BMP compression " + std::to_string(compression) + " does not go with " + std::to_string(bits) +
                "-bit pixels";
        return false;
    }
    // A negative height (rows top to bottom) is read with RLE too, though
    // the format's rules allow it only uncompressed.
    const std::int64_t height = header.height < 0 ? -header.height : header.height;
    if (!CheckPictureSize(header.width, height, limits, error)) return false;

    // Colour masks: after a 40-byte header for the bit-field compressions,
    // inside the longer headers, or the defaults of each depth.
    std::size_t tableStart = kFileHeaderSize + header.headerSize;
    if (header.headerSize == 40 && (compression == kBitFields || compression == kAlphaBitFields)) {
        const int count = compression == kAlphaBitFields ? 4 : 3;
        ByteReader cursor(bytes);
        cursor.Seek(tableStart);
        for (int i = 0; i < count; ++i) header.masks[i] = cursor.U32();
        if (cursor.Failed()) {
            error = "truncated in its colour masks";
            return false;
        }
        tableStart += static_cast<std::size_t>(count) * 4;
    }
    if (compression != kBitFields && compression != kAlphaBitFields) {
        if (bits == 16) {
            header.masks[0] = 0x7c00, header.masks[1] = 0x03e0, header.masks[2] = 0x001f, header.masks[3] = 0;
        } else if (bits == 32) {
            header.masks[0] = 0xff0000, header.masks[1] = 0xff00, header.masks[2] = 0xff;
            header.masks[3] = 0xff000000;
        }
    } else if (compression == kBitFields && header.headerSize < 56) {
        header.masks[3] = 0;
    }
    Channel channels[4];
    for (int i = 0; i < 4; ++i) {
        channels[i] = Channel::From(bits == 16 ? header.masks[i] & 0xffff : header.masks[i]);
        if (!channels[i].IsRun()) {
            error = "its colour masks are not runs of bits";
            return false;
        }
    }

    const bool runLength = compression == kRle8 || compression == kRle4;
    const bool indexed = bits <= 8;
    std::vector<Rgba8> palette;
    if (indexed) {
        // The palette: as many entries as the header says are used, or all
        // that the depth can address; three bytes each after the OS/2 1.x
        // header, else four. Blue comes first.
        const std::uint32_t count = header.coloursUsed != 0 ? header.coloursUsed : 1u << bits;
        if (count > 256) {
            error = "its palette has " + std::to_string(count) + " colours, more than the 256 that 8 bits can address";
            return false;
        }
        const std::size_t entryBytes = header.headerSize == 12 ? 3 : 4;
        if (count * entryBytes > bytes.size() - tableStart) {
            error = "truncated in its palette";
            return false;
        }
        palette.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t* entry = bytes.data() + tableStart + i * entryBytes;
            palette[i] = {entry[2], entry[1], entry[0], 255};
        }
        tableStart += count * entryBytes;
    }
    if (header.pixelOffset < tableStart) {
        error = "its pixels start at byte " + std::to_string(header.pixelOffset) + ", inside its headers and palette";
        return false;
    }
    if (header.pixelOffset > bytes.size()) {
        error = "truncated before its pixels, which start at byte " + std::to_string(header.pixelOffset);
        return false;
    }
    // Uncompressed pixels are all there before any is allocated. RLE data
    // may skip rows with a few bytes, so its size bounds nothing.
    if (!runLength && !CheckUncompressedSize(bytes, header, header.width, height, error)) return false;

    AllocatePicture(static_cast<int>(header.width), static_cast<int>(height),
                    indexed ? PixelKind::Indexed : PixelKind::Direct, picture);
    picture.palette = std::move(palette);
    if (runLength) {
        if (!DecodeRunLength(bytes, header, picture, error)) return false;
    } else {
        DecodeUncompressed(bytes, header, channels, picture);
    }
    // An index past the palette reads as opaque black, with a warning.
    if (indexed) PaintFromPalette(picture);
    return true;
}

}  // namespace images
