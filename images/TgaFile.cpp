// TGA files: colour-mapped, true-colour (15, 16, 24, 32 bits) and grey
// pixels, uncompressed or run-length encoded, in any of the four origins. A
// colour-mapped file keeps its colour map and indices as stored.
#include "base/Text.h"
#include "consoleformats/ByteReader.h"
#include "images/PictureReaders.h"

#include <algorithm>

namespace images {

namespace {

using consoleformats::ByteReader;

constexpr std::size_t kHeaderSize = 18;

enum class TgaKind { ColourMapped, TrueColour, Grey };

struct TgaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t mapType = 0;
    std::uint8_t imageType = 0;
    std::uint16_t mapFirst = 0;
    std::uint16_t mapLength = 0;
    std::uint8_t mapEntryBits = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t pixelBits = 0;
    std::uint8_t descriptor = 0;  // bits 0-3: alpha bits; bit 4: right to left; bit 5: top to bottom
};

TgaHeader ReadHeader(Bytes bytes) {
    ByteReader cursor(bytes);
    TgaHeader header;
    header.idLength = cursor.U8();
    header.mapType = cursor.U8();
    header.imageType = cursor.U8();
    header.mapFirst = cursor.U16();
    header.mapLength = cursor.U16();
    header.mapEntryBits = cursor.U8();
    cursor.Skip(4);  // the origin on screen
    header.width = cursor.U16();
    header.height = cursor.U16();
    header.pixelBits = cursor.U8();
    header.descriptor = cursor.U8();
    return header;
}

bool IsColourSize(int bits) {
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

// A colour of 15 to 32 bits as stored, blue first; 16-bit colours carry
// their alpha in the top bit, and 32-bit ones in the last byte.
Rgba8 ReadColour(const std::uint8_t* p, int bytes) {
    const auto fiveBits = [](unsigned value) { return static_cast<std::uint8_t>((value * 255 + 15) / 31); };
    switch (bytes) {
        case 2: {
            const unsigned value = p[0] | p[1] << 8u;
            return {fiveBits(value >> 10 & 31), fiveBits(value >> 5 & 31), fiveBits(value & 31),
                    static_cast<std::uint8_t>(value & 0x8000 ? 255 : 0)};
        }
        case 3:
            return {p[2], p[1], p[0], 255};
        default:
            return {p[2], p[1], p[0], p[3]};
    }
}

// Many programs write the alpha of 16- and 32-bit colours as zero
// throughout, meaning none, not a picture that cannot be seen; others write
// an alpha bit they do not mean and say so by naming no alpha bits.
void SettleAlpha(std::vector<Rgba8>& colours, bool alphaMeant) {
    bool anyAlpha = false;
    for (const Rgba8& colour : colours) anyAlpha = anyAlpha || colour.alpha != 0;
    if (alphaMeant && anyAlpha) return;
    for (Rgba8& colour : colours) colour.alpha = 255;
}

// Stored indices count from the map's first entry number; the picture's
// count from its first entry. An index outside the map, below its first
// entry number or past its last, reads as opaque black with one warning:
// the palette then runs from the lowest entry number used to the highest,
// opaque black where the map has no entry, and as far as 8-bit indices
// reach (256 entries). Without such an index it is the map as stored.
void PaintFromColourMap(int mapFirst, const std::vector<Rgba8>& map, Picture& picture) {
    const int mapEnd = mapFirst + static_cast<int>(map.size());
    int lowest = mapFirst;
    int highest = mapEnd - 1;
    std::size_t outside = 0;
    for (const std::uint8_t index : picture.indices) {
        lowest = std::min(lowest, int{index});
        highest = std::max(highest, int{index});
        if (index < mapFirst || index >= mapEnd) ++outside;
    }
    const int end = std::min(highest + 1, lowest + 256);
    picture.palette.assign(static_cast<std::size_t>(end - lowest), Rgba8{0, 0, 0, 255});
    for (int entry = std::max(lowest, mapFirst); entry < std::min(end, mapEnd); ++entry) {
        picture.palette[static_cast<std::size_t>(entry - lowest)] = map[static_cast<std::size_t>(entry - mapFirst)];
    }
    for (std::size_t i = 0; i < picture.indices.size(); ++i) {
        picture.indices[i] = static_cast<std::uint8_t>(picture.indices[i] - lowest);
        picture.pixels[i] = picture.palette[picture.indices[i]];
    }
    if (outside > 0) {
        AddPictureWarning(picture, base::Plural(static_cast<std::int64_t>(outside), "pixel has", "pixels have") +
                                       " a colour index outside its colour map of entries " + std::to_string(mapFirst) +
                                       " to " + std::to_string(mapEnd - 1) + ": read as opaque black");
    }
}

}  // namespace

bool DecodeTga(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error) {
    if (bytes.size() < kHeaderSize) {
        error = "truncated in its header";
        return false;
    }
    const TgaHeader header = ReadHeader(bytes);
    if (header.mapType > 1) {
        error = "not a TGA picture: colour map type " + std::to_string(header.mapType);
        return false;
    }
    TgaKind kind;
    switch (header.imageType) {
        case 1:
        case 9:
            kind = TgaKind::ColourMapped;
            break;
        case 2:
        case 10:
            kind = TgaKind::TrueColour;
            break;
        case 3:
        case 11:
            kind = TgaKind::Grey;
            break;
        case 0:
            error = "the TGA file holds no picture (image type 0)";
            return false;
        case 32:
        case 33:
            error = "TGA image type " + std::to_string(header.imageType) + " (Huffman-compressed) is not read";
            return false;
        default:
            error = "not a TGA picture: image type " + std::to_string(header.imageType);
            return false;
    }
    const bool runLength = (header.imageType & 8) != 0;
    const int bits = header.pixelBits;
    const int alphaBits = header.descriptor & 0x0f;
    if (kind == TgaKind::ColourMapped && bits != 8) {
        error = "TGA colour indices of " + std::to_string(bits) + " bits are not read (8 are)";
        return false;
    }
    if (kind == TgaKind::TrueColour && !IsColourSize(bits)) {
        error = "TGA true-colour pixels of " + std::to_string(bits) + " bits are not read";
        return false;
    }
    if (kind == TgaKind::Grey && bits != 8 && bits != 16) {
        error = "TGA grey pixels of " + std::to_string(bits) + " bits are not read";
        return false;
    }
    if (header.mapType == 1 && !IsColourSize(header.mapEntryBits)) {
        error = "TGA colour map entries of " + std::to_string(header.mapEntryBits) + " bits are not read";
        return false;
    }
    if (kind == TgaKind::ColourMapped && (header.mapType != 1 || header.mapLength == 0)) {
        error = "a colour-mapped TGA picture without a colour map";
        return false;
    }
    if (kind == TgaKind::ColourMapped && header.mapLength > 256) {
        error = "its colour map has " + std::to_string(header.mapLength) +
                " entries, more than the 256 that 8 bits can address";
        return false;
    }
    if (!CheckPictureSize(header.width, header.height, limits, error)) return false;

    ByteReader cursor(bytes);
    cursor.Seek(kHeaderSize);
    cursor.Skip(header.idLength);
    if (cursor.Failed()) {
        error = "truncated in its image ID";
        return false;
    }
    // The colour map stands before the pixels, and is skipped by a picture
    // that does not use it.
    std::vector<Rgba8> map;
    if (header.mapType == 1) {
        const int entryBytes = (header.mapEntryBits + 7) / 8;
        const std::size_t mapBytes = std::size_t{header.mapLength} * static_cast<std::size_t>(entryBytes);
        if (mapBytes > cursor.Remaining()) {
            error = "truncated in its colour map";
            return false;
        }
        if (kind == TgaKind::ColourMapped) {
            map.resize(header.mapLength);
            for (std::size_t i = 0; i < map.size(); ++i) {
                map[i] =
                    ReadColour(bytes.data() + cursor.Offset() + i * static_cast<std::size_t>(entryBytes), entryBytes);
            }
            SettleAlpha(map, header.mapEntryBits == 32 || (header.mapEntryBits == 16 && alphaBits > 0));
        }
        cursor.Skip(mapBytes);
    }

    // Before anything is allocated, the least data that can fill the
    // picture: every pixel once, or, run-length encoded, a packet of 128
    // for each 128 pixels.
    const int pixelBytes = (bits + 7) / 8;
    const std::uint64_t count = std::uint64_t{header.width} * header.height;
    const std::uint64_t least = runLength ? (count + 127) / 128 * (1 + static_cast<std::uint64_t>(pixelBytes))
                                          : count * static_cast<std::uint64_t>(pixelBytes);
    if (least > cursor.Remaining()) {
        error = "truncated in its pixels";
        return false;
    }

    const int width = header.width;
    const int height = header.height;
    const bool indexed = kind == TgaKind::ColourMapped;
    AllocatePicture(width, height, indexed ? PixelKind::Indexed : PixelKind::Direct, picture);
    const bool rightToLeft = (header.descriptor & 0x10) != 0;
    const bool topDown = (header.descriptor & 0x20) != 0;
    // Pixels in stored order, each put where the origin bits say; an
    // indexed one keeps its index as stored, painted once all are read.
    std::uint64_t stored = 0;
    const auto put = [&](const std::uint8_t* p) {
        const auto storedX = static_cast<int>(stored % static_cast<std::uint64_t>(width));
        const auto storedY = static_cast<int>(stored / static_cast<std::uint64_t>(width));
        const int x = rightToLeft ? width - 1 - storedX : storedX;
        const int y = topDown ? storedY : height - 1 - storedY;
        const std::size_t at =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
        ++stored;
        switch (kind) {
            case TgaKind::ColourMapped:
                picture.indices[at] = p[0];
                break;
            case TgaKind::TrueColour:
                picture.pixels[at] = ReadColour(p, pixelBytes);
                break;
            case TgaKind::Grey:
                picture.pixels[at] = {p[0], p[0], p[0], pixelBytes == 2 ? p[1] : std::uint8_t{255}};
                break;
        }
    };

    const std::uint8_t* data = bytes.data();
    std::size_t offset = cursor.Offset();
    const std::size_t size = bytes.size();
    if (!runLength) {
        while (stored < count) {
            put(data + offset);  // moves stored on
            offset += static_cast<std::size_t>(pixelBytes);
        }
    } else {
        // A packet: a byte whose top bit marks a run of one pixel repeated
        // from a row of pixels as they stand, and whose low seven bits give
        // the count less one. Packets may cross rows, not the picture's end.
        while (stored < count) {
            if (offset >= size) {
                error = "truncated in its pixels";
                return false;
            }
            const std::uint8_t packet = data[offset++];
            const std::uint64_t length = (packet & 0x7fu) + 1;
            if (length > count - stored) {
                error = "an RLE packet runs past the end of the picture";
                return false;
            }
            const std::size_t dataBytes = (packet & 0x80) != 0 ? static_cast<std::size_t>(pixelBytes)
                                                               : static_cast<std::size_t>(length) * pixelBytes;
            if (dataBytes > size - offset) {
                error = "truncated in its pixels";
                return false;
            }
            for (std::uint64_t i = 0; i < length; ++i) {
                put(data + offset + ((packet & 0x80) != 0 ? 0 : i * static_cast<std::uint64_t>(pixelBytes)));
            }
            offset += dataBytes;
        }
    }
    if (indexed) PaintFromColourMap(header.mapFirst, map, picture);
    if (kind == TgaKind::TrueColour && (bits == 16 || bits == 32)) {
        SettleAlpha(picture.pixels, bits == 32 || alphaBits > 0);
    }
    if (kind == TgaKind::TrueColour && bits == 15) SettleAlpha(picture.pixels, false);
    return true;
}

}  // namespace images
