#include "fuzz/FuzzChecks.h"

#include "consoleformats/Tim.h"
#include "consoleformats/VideoMemory.h"
#include "images/Picture.h"
#include "tim/TimConvert.h"

#include <algorithm>

namespace {

using tim::TimSettings;

// Larger pictures add nothing the small ones do not reach, and the
// quantizer's memory for them would pass the fuzz run's allocation limit.
constexpr std::size_t kLargestPicture = 64 * 64;

std::uint16_t U16(FuzzInput bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

TimSettings SettingsFrom(FuzzInput bytes) {
    TimSettings settings;
    constexpr int kDepths[] = {0, 4, 8, 16, 24};
    settings.bitsPerPixel = kDepths[bytes[0] % 5];
    const std::uint8_t flags = bytes[1];
    if ((flags & 1) != 0) settings.dithering = tim::Dithering::Off;
    settings.semiTransparent = (flags & 2) != 0;
    if ((flags & 4) != 0) settings.black = tim::BlackPixels::Transparent;
    if ((flags & 8) != 0) settings.transparentColour = tim::RgbKey{bytes[3], bytes[4], bytes[5]};
    settings.alphaThreshold = bytes[2];
    settings.image = {U16(bytes, 6) % 1100, U16(bytes, 8) % 600};
    if ((flags & 16) != 0) settings.palette = tim::VramPoint{U16(bytes, 10) % 1100, U16(bytes, 12) % 600};
    return settings;
}

// The palette index of pixel x in row y of an indexed image.
int IndexAt(const consoleformats::TimFile& tim, int x, int y) {
    const int bits = consoleformats::BitsPerPixel(tim.mode);
    const int perUnit = consoleformats::TexelsPerUnit(tim.mode);
    const std::uint16_t unit =
        tim.image[static_cast<std::size_t>(y) * tim.imageBlock.width + static_cast<std::size_t>(x / perUnit)];
    return (unit >> (bits * (x % perUnit))) & ((1 << bits) - 1);
}

}  // namespace

std::string CheckTimConversion(FuzzInput input) {
    if (input.size() < kTimSettingsSize) return {};
    const TimSettings settings = SettingsFrom(input);
    images::Picture picture;
    std::string error;
    // A TGA is recognised by its name's extension; the other formats by their bytes.
    images::PictureLimits limits;
    limits.largestPixelCount = kLargestPicture;
    if (!images::DecodePicture(input.subspan(kTimSettingsSize), "fuzz.tga", limits, picture, error)) {
        return error.empty() ? "a picture refused without a reason" : std::string();
    }
    const tim::TimConversion conversion = tim::ConvertPicture(picture, settings);
    if (!conversion.error.empty()) return {};

    // What was made reads back as a whole TIM image of the picture's size,
    // where it was asked to stand.
    const std::vector<std::uint8_t> bytes = consoleformats::EncodeTim(conversion.tim);
    consoleformats::TimImage image;
    if (!consoleformats::DecodeTimImage(bytes, image, error)) return "a made TIM image does not read back: " + error;
    // Rows are whole 16-bit units: a width that is not is padded.
    if (image.width < picture.width || image.width > picture.width + 3 || image.height != picture.height)
        return "a made TIM image of another size";
    const consoleformats::TimFile& tim = conversion.tim;
    const consoleformats::VramRect imageRect{tim.imageBlock.x, tim.imageBlock.y, tim.imageBlock.width,
                                             tim.imageBlock.height};
    if (!imageRect.InsideVram()) return "an image placed outside video memory";
    if (tim.imageBlock.x != settings.image.x || tim.imageBlock.y != settings.image.y) return "an image moved";
    const int colours = consoleformats::PaletteSize(conversion.bitsPerPixel);
    if (tim.hasPalette != (colours != 0)) return "a palette for a direct image, or none for an indexed one";
    if (tim.hasPalette) {
        const consoleformats::VramRect paletteRect{tim.paletteBlock.x, tim.paletteBlock.y, tim.paletteBlock.width, 1};
        if (tim.paletteBlock.width != colours || tim.palette.size() != static_cast<std::size_t>(colours))
            return "a palette of the wrong size";
        if (!paletteRect.InsideVram() || tim.paletteBlock.x % 16 != 0 || paletteRect.Overlaps(imageRect))
            return "a palette placed where it cannot stand";
    }
    if (conversion.coloursUsed < 1 || (colours != 0 && conversion.coloursUsed > colours))
        return "a count of colours used that cannot be";

    // Transparent exactly where the rules say, and a kept palette's indices
    // as the picture stores them.
    const bool keepsPalette = tim.hasPalette && !picture.palette.empty() &&
                              picture.palette.size() <= static_cast<std::size_t>(colours) &&
                              picture.indices.size() == picture.pixels.size() &&
                              std::all_of(picture.indices.begin(), picture.indices.end(),
                                          [&picture](std::uint8_t index) { return index < picture.palette.size(); });
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x);
            const bool transparent = conversion.bitsPerPixel != 24 && tim::Colour16(picture.pixels[at], settings) == 0;
            if (image.At(x, y).transparent != transparent) return "a texel transparent against the rules";
            if (keepsPalette && IndexAt(tim, x, y) != picture.indices[at]) return "a kept palette's index changed";
        }
        // The padding is transparent, unless a full palette kept as it
        // stands has no transparent entry to pad with.
        const bool canPad =
            !tim.hasPalette || std::find(tim.palette.begin(), tim.palette.end(), 0) != tim.palette.end();
        for (int x = picture.width; x < image.width && canPad && conversion.bitsPerPixel != 24; ++x) {
            if (!image.At(x, y).transparent) return "a padding texel that is not transparent";
        }
    }
    return {};
}
