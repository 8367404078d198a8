#include "rsd/TimProbe.h"

#include "consoleformats/Tim.h"
#include "plugin/PathNames.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

using consoleformats::ByteReader;
using consoleformats::kTimBlockHeaderSize;
using consoleformats::kTimFirstBlockAt;
using consoleformats::kTimPaletteFlag;
using consoleformats::kTimPixelModeMask;
using consoleformats::TimPixelMode;

// Where a 4-bit or 8-bit image's block starts when the palette block gives
// no usable size: behind one palette of 16 or 256 colours.
constexpr std::uint64_t kFixed4BitImageAt = 52;
constexpr std::uint64_t kFixed8BitImageAt = 532;

// Reads up to one block header at offset; a header that the file does not
// hold whole reads short, and its missing fields as 0.
consoleformats::TimBlockHeader ReadBlockHeaderAt(std::FILE* file, std::uint64_t offset, bool& present) {
    std::uint8_t bytes[kTimBlockHeaderSize] = {};
    std::size_t count = 0;
    if (offset <= static_cast<std::uint64_t>(LONG_MAX) && std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0) {
        count = std::fread(bytes, 1, sizeof bytes, file);
    }
    present = count > 0;
    ByteReader reader({bytes, count});
    return consoleformats::ReadTimBlockHeader(reader);
}

// The width in pixels of an image block width counted in 16-bit units, in
// the 16-bit arithmetic of the texture table's fields.
std::int16_t PixelWidth(std::int16_t units, std::uint32_t mode) {
    switch (static_cast<TimPixelMode>(mode)) {
        case TimPixelMode::Indexed4:
            return static_cast<std::int16_t>(units * 4);
        case TimPixelMode::Indexed8:
            return static_cast<std::int16_t>(units * 2);
        case TimPixelMode::Direct24:
            return static_cast<std::int16_t>(units * 2 / 3);
        default:
            return units;
    }
}

// The image block's header. The palette block's length word is often wrong
// in real files, so the image block is found from the palette's own width and
// height words; false when the file gives no place for it.
bool ReadImageBlockHeader(std::FILE* file, std::uint32_t flags, const consoleformats::TimBlockHeader& first,
                          consoleformats::TimBlockHeader& image) {
    if ((flags & kTimPaletteFlag) == 0) {
        image = first;
        return true;
    }
    const std::uint64_t colours = first.width;
    const std::uint64_t palettes = first.height;
    bool present = false;
    if (colours * palettes != 0) {
        image = ReadBlockHeaderAt(file, kTimFirstBlockAt + kTimBlockHeaderSize + 2 * colours * palettes, present);
        if (present) return true;
    }
    // No usable palette size: take one palette of 16 or 256 colours.
    switch (static_cast<TimPixelMode>(flags & kTimPixelModeMask)) {
        case TimPixelMode::Indexed4:
            image = ReadBlockHeaderAt(file, kFixed4BitImageAt, present);
            return true;
        case TimPixelMode::Indexed8:
            image = ReadBlockHeaderAt(file, kFixed8BitImageAt, present);
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string MakeTimPath(std::string_view name) {
    return ReplaceExtension(name, "tim");
}

bool ProbeTimFile(TextureSlot& slot) {
    std::FILE* file = std::fopen(MakeTimPath(slot.name).c_str(), "rb");
    if (file == nullptr) return false;

    // The ID and the flag word, then the first block's header.
    std::uint8_t header[kTimFirstBlockAt + kTimBlockHeaderSize] = {};
    const std::size_t count = std::fread(header, 1, sizeof header, file);
    ByteReader reader({header, count});
    reader.Skip(4);
    const std::uint32_t flags = reader.U32();  // bits above bit 3 are ignored
    const consoleformats::TimBlockHeader first = consoleformats::ReadTimBlockHeader(reader);

    std::int16_t width = 0;
    std::int16_t height = 0;
    if (consoleformats::TimBlockHeader image; ReadImageBlockHeader(file, flags, first, image)) {
        width = PixelWidth(static_cast<std::int16_t>(image.width), flags & kTimPixelModeMask);
        height = static_cast<std::int16_t>(image.height);
    }
    // An image that opens but cannot be read (a folder of that name, say) is
    // as good as missing; reading past the end of a short file is no error.
    const bool readable = std::ferror(file) == 0;
    std::fclose(file);  // read only: nothing to lose on close
    if (!readable) return false;

    slot.width = width;
    slot.height = height;
    return true;
}
