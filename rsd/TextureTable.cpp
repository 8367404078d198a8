#include "TextureTable.h"

#include "PathNames.h"

#include <climits>

namespace {

constexpr int kNameBufferSize = 256;

// Reads count bytes at offset; false when the file does not hold them all.
bool ReadBytesAt(std::FILE* file, std::uint64_t offset, unsigned char* out, std::size_t count) {
    if (offset > static_cast<std::uint64_t>(LONG_MAX)) return false;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, 1, count, file) == count;
}

// Little-endian fields; a field not wholly inside the file reads as 0.
std::uint32_t ReadU32At(std::FILE* file, std::uint64_t offset) {
    unsigned char b[4];
    if (!ReadBytesAt(file, offset, b, 4)) return 0;
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::uint16_t ReadU16At(std::FILE* file, std::uint64_t offset) {
    unsigned char b[2];
    if (!ReadBytesAt(file, offset, b, 2)) return 0;
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

bool HasByteAt(std::FILE* file, std::uint64_t offset) {
    unsigned char b;
    return ReadBytesAt(file, offset, &b, 1);
}

// The flag word: bits 0-2 the pixel mode, bit 3 set when a palette block
// follows it.
constexpr std::uint32_t kPixelModeMask = 7;
constexpr std::uint32_t kPaletteFlag = 8;
enum PixelMode : std::uint32_t { kMode4Bit = 0, kMode8Bit = 1, kMode16Bit = 2, kMode24Bit = 3 };

constexpr std::uint64_t kPaletteBlock = 8;
constexpr std::uint64_t kPaletteWidthField = 8;  // colours per palette, then the number of palettes
constexpr std::uint64_t kBlockHeaderSize = 12;   // length, x, y, width, height
constexpr std::uint64_t kImageWidthField = 8;    // width and height words, from a block's start
constexpr std::uint64_t kFixed4BitWidthAt = 60;
constexpr std::uint64_t kFixed8BitWidthAt = 540;

// The width in pixels of an image block width counted in 16-bit units.
std::int16_t PixelWidth(std::int16_t units, std::uint32_t mode) {
    switch (mode) {
        case kMode4Bit:
            return static_cast<std::int16_t>(units * 4);
        case kMode8Bit:
            return static_cast<std::int16_t>(units * 2);
        case kMode24Bit:
            return static_cast<std::int16_t>(units * 2 / 3);
        default:
            return units;
    }
}

// Where the image block's width word lies, or 0 when the file gives no place
// for it. The palette block's length word is often wrong in real files, so the
// image block is found from the palette's own width and height words.
std::uint64_t ImageWidthOffset(std::FILE* file, std::uint32_t flags) {
    if ((flags & kPaletteFlag) == 0) return kPaletteBlock + kImageWidthField;
    const std::uint64_t colours = ReadU16At(file, kPaletteBlock + kPaletteWidthField);
    const std::uint64_t palettes = ReadU16At(file, kPaletteBlock + kPaletteWidthField + 2);
    const std::uint64_t imageBlock = kPaletteBlock + kBlockHeaderSize + 2 * colours * palettes;
    if (colours * palettes != 0 && HasByteAt(file, imageBlock)) return imageBlock + kImageWidthField;
    // No usable palette size: take one palette of 16 or 256 colours.
    switch (flags & kPixelModeMask) {
        case kMode4Bit:
            return kFixed4BitWidthAt;
        case kMode8Bit:
            return kFixed8BitWidthAt;
        default:
            return 0;
    }
}

}  // namespace

bool HasTextureName(const char* name) {
    return name != nullptr && name[0] != '\0';
}

GatherResult GatherTextures(msModel* model, TextureTable& table) {
    for (int m = 0; m < msModel_GetMaterialCount(model); ++m) {
        msMaterial* material = msModel_GetMaterialAt(model, m);
        char name[kNameBufferSize] = {};
        msMaterial_GetDiffuseTexture(material, name, kNameBufferSize);
        name[kNameBufferSize - 1] = '\0';
        if (!HasTextureName(name) || FindTexture(table, name) >= 0) continue;
        if (table.count == kMaxTextures) return GatherResult::TooManyTextures;
        table.slots[static_cast<std::size_t>(table.count)].name = name;
        ++table.count;
    }
    return GatherResult::Complete;
}

std::string MakeTimPath(std::string_view name) {
    return ReplaceExtension(name, "tim");
}

bool ProbeTimFile(TextureSlot& slot) {
    std::FILE* file = std::fopen(MakeTimPath(slot.name).c_str(), "rb");
    if (file == nullptr) return false;

    const std::uint32_t flags = ReadU32At(file, 4);  // bits above bit 3 are ignored
    const std::uint32_t mode = flags & kPixelModeMask;
    std::int16_t width = 0;
    std::int16_t height = 0;
    if (const std::uint64_t widthAt = ImageWidthOffset(file, flags); widthAt != 0) {
        width = PixelWidth(static_cast<std::int16_t>(ReadU16At(file, widthAt)), mode);
        height = static_cast<std::int16_t>(ReadU16At(file, widthAt + 2));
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

int FindTexture(const TextureTable& table, const char* name) {
    for (int i = 0; i < table.count; ++i) {
        if (table.slots[static_cast<std::size_t>(i)].name == name) return i;
    }
    return -1;
}
