/*
 * Turns a decoded picture into a TIM image laid out for video memory, or a refusal as text.
 * ConvertPicture drives it: it settles the depth, checks that image and palette lie inside video
 * memory and apart, and only then packs the pixels into 16-bit units. Every transparency decision
 * starts from IsKeyedOut, and Colour16 turns a pixel into the value the console holds, so depth
 * choice, palette building and direct colour agree. Depths 4 and 8 go through MakeIndexed, which
 * keeps the picture's palette, builds an exact one or quantizes, in that order. DescribeTim reads
 * the finished conversion, so it needs one without an error.
 */
#include "tim/TimConvert.h"

#include "base/Text.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <set>
#include <unordered_map>

namespace tim {
namespace {

using base::Hex16;
using consoleformats::CbaWord;
using consoleformats::kPaletteAlignment;
using consoleformats::kVramHeight;
using consoleformats::kVramWidth;
using consoleformats::ModeForBits;
using consoleformats::PageReach;
using consoleformats::PageReachOf;
using consoleformats::PaletteSize;
using consoleformats::TexelsPerUnit;
using consoleformats::TimPixelMode;
using consoleformats::TPageWord;
using consoleformats::UnitsForPixels;
using consoleformats::VramRect;
using images::Rgba8;

// The value 0 stands for transparency, so a visible black has to be stored as 0x8000 instead.
constexpr std::uint16_t kTransparent = 0x0000;
// Bit 15 lies above the three 5-bit channels, so Pack5 leaves it clear and setting it does not
// disturb the colour.
constexpr std::uint16_t kStpBit = 0x8000;

// 8-bit c to 5 bits: c x 31 / 255 rounded to nearest.
unsigned To5(std::uint8_t channel) {
    // Adding 127, about half the divisor, does the rounding. 4 gives (124 + 127) / 255 = 0 and 5
    // gives (155 + 127) / 255 = 1, so channels from 0 to 4 all become 0, while 255 gives 31.
    return (channel * 31u + 127u) / 255u;
}

// Red takes the low five bits, then green, then blue: pure red is 0x001F and pure blue 0x7C00. A
// result of 0 means that all three channels rounded to 0, which callers must tell apart from
// transparency.
std::uint16_t Pack5(const Rgba8& pixel) {
    return static_cast<std::uint16_t>(To5(pixel.red) | (To5(pixel.green) << 5) | (To5(pixel.blue) << 10));
}

// Works on the 8-bit channels, before rounding to 5 bits, so the key matches one exact colour and
// not its neighbours. The threshold itself is opaque: at 128, alpha 127 is keyed out and 128
// stays. A threshold of 0 turns the alpha test off.
bool IsKeyedOut(const Rgba8& pixel, const TimSettings& settings) {
    if (pixel.alpha < settings.alphaThreshold) return true;
    const std::optional<RgbKey>& key = settings.transparentColour;
    return key && pixel.red == key->red && pixel.green == key->green && pixel.blue == key->blue;
}

// A colour of the quantizer's palette: always opaque, whatever --black says,
// since no pixel mapped to it was black.
std::uint16_t OpaqueColour16(const Rgba8& colour, const TimSettings& settings) {
    std::uint16_t value = Pack5(colour);
    // A dark entry such as 4,4,4 packs to 0 and would vanish on screen; the bit makes it 0x8000.
    if (value == kTransparent || settings.semiTransparent) value |= kStpBit;
    return value;
}

// Holds when the palette can be taken over unchanged: it has entries, at most as many as the depth
// allows, one index for each pixel, and no index past its end. The range check matters because the
// indices are copied as they stand.
bool KeepsPalette(const images::Picture& picture, std::size_t colours) {
    if (picture.palette.empty() || picture.palette.size() > colours) return false;
    if (picture.indices.size() != picture.pixels.size()) return false;
    return std::all_of(picture.indices.begin(), picture.indices.end(),
                       [&picture](std::uint8_t index) { return index < picture.palette.size(); });
}

std::string Point(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

// Fills the palette and the per-pixel indices of an indexed image.
struct IndexedImage {
    std::vector<std::uint16_t> palette;
    std::vector<std::uint8_t> indices;
    std::uint8_t padIndex = 0;  // the index that pads a row to whole units
    std::string error;
};

// Tries three ways, from the most faithful to the least: the picture's own palette, an exact
// palette of its distinct 16-bit values, and a quantized one. Each way returns its own padIndex.
// The palette is filled with kTransparent first, so entries left unused read as transparent and
// can serve for padding.
IndexedImage MakeIndexed(const images::Picture& picture, const TimSettings& settings, int colours, bool padded,
                         std::vector<std::string>& warnings) {
    IndexedImage out;
    out.palette.assign(static_cast<std::size_t>(colours), kTransparent);
    const std::size_t count = picture.pixels.size();
    // Prefers a transparent entry among those in use, else the first unused one, which still holds
    // 0x0000. Ten opaque colours in a palette of 16 give slot 10.
    const auto paddingSlot = [&out](std::size_t used) {
        const auto found =
            std::find(out.palette.begin(), out.palette.begin() + static_cast<std::ptrdiff_t>(used), kTransparent);
        if (found != out.palette.begin() + static_cast<std::ptrdiff_t>(used))
            return static_cast<std::uint8_t>(found - out.palette.begin());
        return static_cast<std::uint8_t>(used < out.palette.size() ? used : 0);
    };

    // An indexed picture within the depth keeps its palette entry for entry.
    if (KeepsPalette(picture, out.palette.size())) {
        // The entries pass through Colour16, so alpha, the key colour and the black rule act on
        // whole palette entries, and the indices need no change.
        for (std::size_t i = 0; i < picture.palette.size(); ++i)
            out.palette[i] = Colour16(picture.palette[i], settings);
        out.indices = picture.indices;
        out.padIndex = paddingSlot(picture.palette.size());
        return out;
    }
    if (!picture.palette.empty()) {
        warnings.push_back("the picture's own palette of " + std::to_string(picture.palette.size()) +
                           " colours does not fit a palette of " + std::to_string(colours) + ": quantized");
    }

    // Few enough colours as the console holds them: an exact palette, in the
    // order the colours first appear.
    std::vector<std::uint16_t> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = Colour16(picture.pixels[i], settings);
    std::unordered_map<std::uint16_t, std::uint8_t> slots;
    std::vector<std::uint16_t> distinct;
    for (std::uint16_t value : values) {
        // Stops once one colour too many is known, which is enough to rule out an exact palette.
        // At 256 colours the extra slot number wraps to 0 in its 8 bits, but slots is then not
        // used again for indices.
        if (slots.size() > static_cast<std::size_t>(colours)) break;
        if (slots.emplace(value, static_cast<std::uint8_t>(distinct.size())).second) distinct.push_back(value);
    }
    // Padding needs a transparent entry even when no pixel has one. With 16 opaque colours at 4
    // bits and a padded row, 16 + 1 exceeds 16, so the picture is quantized to 15 colours plus the
    // reserved entry.
    const bool needsPadSlot = padded && !slots.contains(kTransparent);
    if (distinct.size() + (needsPadSlot ? 1 : 0) <= static_cast<std::size_t>(colours)) {
        std::copy(distinct.begin(), distinct.end(), out.palette.begin());
        out.indices.resize(count);
        // Each value is in slots here, since an early stop above would have left too many distinct
        // colours for this branch.
        for (std::size_t i = 0; i < count; ++i) out.indices[i] = slots[values[i]];
        out.padIndex = paddingSlot(distinct.size());
        return out;
    }

    // Otherwise quantized; entry 0 is kept for the transparent colour when
    // any pixel or the padding needs it.
    const bool anyTransparent = std::find(values.begin(), values.end(), kTransparent) != values.end();
    const int reserved = anyTransparent || padded ? 1 : 0;
    std::vector<Rgba8> colourOf(picture.pixels);
    std::vector<std::uint8_t> used(count, 1);
    Rgba8 previous{};
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i] == kTransparent) {
            // Its colour does not count; the last opaque one keeps the
            // dithering's error small across it.
            used[i] = 0;
            // Transparent pixels before the first opaque one get the initial value of previous.
            colourOf[i] = previous;
        } else {
            previous = picture.pixels[i];
        }
    }
    images::QuantizeRequest request;
    request.width = picture.width;
    request.height = picture.height;
    request.pixels = colourOf;
    request.used = used;
    // Leaves room for entry 0: with a reservation, 4 bits asks for 15 colours and 8 bits for 255.
    request.colours = colours - reserved;
    request.dithering = settings.dithering;
    images::QuantizeResult quantized = images::Quantize(request);
    if (!quantized.error.empty()) {
        out.error = quantized.error;
        return out;
    }
    // The quantizer's palette moves up by the reservation, and the indices below move with it.
    // With one entry reserved, its colour 0 becomes palette entry 1 and entry 0 keeps 0x0000.
    for (std::size_t i = 0; i < quantized.palette.size(); ++i)
        out.palette[static_cast<std::size_t>(reserved) + i] = OpaqueColour16(quantized.palette[i], settings);
    out.indices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        out.indices[i] = values[i] == kTransparent ? 0 : static_cast<std::uint8_t>(reserved + quantized.indices[i]);
    }
    // When rows are padded, entry 0 was reserved and is transparent; otherwise no texel uses this
    // index.
    out.padIndex = 0;
    return out;
}

}  // namespace

// Transparency is decided first, on the full 8-bit pixel. What remains is packed, and a result of
// 0 is then a black or nearly black pixel, such as 4,4,4, which settings.black either drops or
// turns into 0x8000. With semiTransparent set, white 0x7FFF becomes 0xFFFF, but a transparent
// pixel stays 0.
std::uint16_t Colour16(const Rgba8& pixel, const TimSettings& settings) {
    if (IsKeyedOut(pixel, settings)) return kTransparent;
    std::uint16_t value = Pack5(pixel);
    if (value == kTransparent) {
        if (settings.black == BlackPixels::Transparent) return kTransparent;
        value = kStpBit;
    }
    if (settings.semiTransparent) value |= kStpBit;
    return value;
}

// A depth asked for is returned unchecked; ConvertPicture refuses bad ones. Colours are compared
// after Colour16, so shades that round to the same 5-bit values count once and all transparent
// pixels together count as one. The count stops at the seventeenth.
int ChooseBitsPerPixel(const images::Picture& picture, const TimSettings& settings) {
    if (settings.bitsPerPixel != 0) return settings.bitsPerPixel;
    if (KeepsPalette(picture, 256)) return picture.palette.size() <= 16 ? 4 : 8;
    std::set<std::uint16_t> distinct;
    for (const Rgba8& pixel : picture.pixels) {
        distinct.insert(Colour16(pixel, settings));
        if (distinct.size() > 16) return 8;
    }
    return 4;
}

VramPoint DefaultPalettePosition(const TimSettings& settings, int imageHeight) {
    // Integer division drops the remainder: x 330 gives 330 / 16 * 16 = 320. The row is the first
    // one under the image and may lie outside video memory, which ConvertPicture checks.
    return VramPoint{settings.image.x / kPaletteAlignment * kPaletteAlignment, settings.image.y + imageHeight};
}

// The checks run from the cheapest to those that need the layout, and the first refusal returns
// before any pixel is packed. A caller must look at error before using tim.
TimConversion ConvertPicture(const images::Picture& picture, const TimSettings& settings) {
    TimConversion result;
    const int width = picture.width;
    const int height = picture.height;
    if (width <= 0 || height <= 0) {
        result.error = "the picture is empty";
        return result;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (picture.pixels.size() != count) {
        result.error = "the picture's pixels disagree with its size";
        return result;
    }
    const int bits = ChooseBitsPerPixel(picture, settings);
    if (bits != 4 && bits != 8 && bits != 16 && bits != 24) {
        result.error = "the depth must be 4, 8, 16 or 24 bits, not " + std::to_string(bits);
        return result;
    }
    result.width = width;
    result.height = height;
    result.bitsPerPixel = bits;

    // Where it goes: the image and its palette within video memory, apart.
    const VramPoint at = settings.image;
    // Four pixels a unit is the densest packing, so nothing wider can fit at any depth. Testing
    // this first also keeps the later products of width and bits small.
    if (width > kVramWidth * 4 || height > kVramHeight) {
        result.error = "the image (" + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels) is larger than video memory (1024 x 512 units)";
        return result;
    }
    const int units = UnitsForPixels(width, bits);
    const VramRect imageRect{at.x, at.y, units, height};
    // The block's fields are cast to 16 bits further down, which relies on this check having
    // passed.
    if (!imageRect.InsideVram()) {
        result.error = "the image (" + std::to_string(units) + " x " + std::to_string(height) + " units at " +
                       Point(at.x, at.y) + ") does not fit in video memory (1024 x 512 units)";
        return result;
    }
    const int colours = PaletteSize(bits);
    VramPoint paletteAt{};
    if (colours == 0 && settings.palette) {
        result.error = "a " + std::to_string(bits) + "-bit image has no palette, so --clut does not apply";
        return result;
    }
    if (colours != 0) {
        paletteAt = settings.palette ? *settings.palette : DefaultPalettePosition(settings, height);
        const VramRect paletteRect{paletteAt.x, paletteAt.y, colours, 1};
        // Only a position given in the settings can fail here, as the default one is already
        // rounded down.
        if (paletteAt.x % kPaletteAlignment != 0) {
            result.error = "the palette's x " + std::to_string(paletteAt.x) +
                           " is not a multiple of 16, which its CBA word cannot name";
            return result;
        }
        // The default position can fail too: an image at y 256 with 256 rows puts its palette on
        // row 512, one past the last.
        if (!paletteRect.InsideVram()) {
            result.error = "the palette (" + std::to_string(colours) + " colours at " +
                           Point(paletteAt.x, paletteAt.y) + ") does not fit in video memory (1024 x 512 units)" +
                           (settings.palette ? "" : "; place it with --clut X,Y");
            return result;
        }
        if (paletteRect.Overlaps(imageRect)) {
            result.error = "the palette (" + std::to_string(colours) + " colours at " +
                           Point(paletteAt.x, paletteAt.y) + ") overlaps the image (" + std::to_string(units) + " x " +
                           std::to_string(height) + " units at " + Point(at.x, at.y) + ")";
            return result;
        }
    }

    // Only a warning, since such an image can still be displayed. A 24-bit image has no texture
    // page to outgrow.
    if (bits != 24) {
        const PageReach reach = PageReachOf(at.x, at.y, width, height, bits);
        if (!reach.Fits()) {
            std::string beyond;
            if (reach.beyondAcross > 0) beyond = std::to_string(reach.beyondAcross) + " texels across";
            if (reach.beyondDown > 0) {
                beyond += (beyond.empty() ? "" : " and ") + std::to_string(reach.beyondDown) + " rows down";
            }
            result.warnings.push_back("the image reaches " + beyond + " beyond texture page " +
                                      std::to_string(reach.page) + " (origin " + Point(reach.pageX, reach.pageY) +
                                      "): it can be shown, but not used whole as one texture");
        }
    }
    // Five pixels at 4 bits are 20 bits in 2 units of 32, so three texels are padding. Three
    // pixels at 24 bits are 72 bits in 5 units of 80, which leaves one byte.
    const bool padded = units * 16 != width * bits;
    if (padded) {
        result.warnings.push_back("the width of " + std::to_string(width) + " pixels is not a whole number of " +
                                  "16-bit units at " + std::to_string(bits) + " bits: rows padded with " +
                                  (bits == 24 ? "a zero byte" : "transparent texels"));
    }

    consoleformats::TimFile& tim = result.tim;
    tim.mode = ModeForBits(bits);
    tim.imageBlock = {0, static_cast<std::uint16_t>(at.x), static_cast<std::uint16_t>(at.y),
                      static_cast<std::uint16_t>(units), static_cast<std::uint16_t>(height)};
    // Must start at zero, because the 24-bit and indexed loops OR their parts into each unit and
    // the spare 24-bit byte is left untouched.
    tim.image.assign(static_cast<std::size_t>(units) * static_cast<std::size_t>(height), 0);
    const auto row = [width](int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width); };
    // Steps by units where row steps by pixels; the two must not be mixed. For 5 pixels at 4 bits,
    // the second line starts at pixel 5 but at unit 2.
    const auto unitAt = [&tim, units](int y, int unit) -> std::uint16_t& {
        return tim
            .image[static_cast<std::size_t>(y) * static_cast<std::size_t>(units) + static_cast<std::size_t>(unit)];
    };

    if (bits == 24) {
        // Bytes red, green, blue for each pixel, packed into units low byte first.
        // Colours are counted by sorting them once: a tree would allocate a
        // node per colour.
        std::vector<std::uint32_t> distinct;
        distinct.reserve(count);
        std::size_t keyedOut = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgba8& pixel = picture.pixels[row(y) + static_cast<std::size_t>(x)];
                if (IsKeyedOut(pixel, settings)) ++keyedOut;
                distinct.push_back(static_cast<std::uint32_t>(pixel.red | (pixel.green << 8) | (pixel.blue << 16)));
                const std::array<std::uint8_t, 3> bytes{pixel.red, pixel.green, pixel.blue};
                for (int k = 0; k < 3; ++k) {
                    // Pixels straddle units: pixel 1 has its red at byte 3, the high half of unit
                    // 1, and its green at byte 4, the low half of unit 2.
                    const int offset = 3 * x + k;
                    unitAt(y, offset / 2) |=
                        static_cast<std::uint16_t>(bytes[static_cast<std::size_t>(k)] << (offset % 2 == 0 ? 0 : 8));
                }
            }
        }
        if (keyedOut > 0) {
            result.warnings.push_back("24-bit images have no transparency: " + std::to_string(keyedOut) +
                                      " transparent pixels are drawn opaque");
        }
        std::sort(distinct.begin(), distinct.end());
        result.coloursUsed = static_cast<int>(std::unique(distinct.begin(), distinct.end()) - distinct.begin());
        return result;
    }
    if (bits == 16) {
        // One bit for each of the 65536 values (8 KiB, on the heap).
        const auto distinct = std::make_unique<std::bitset<65536>>();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint16_t value = Colour16(picture.pixels[row(y) + static_cast<std::size_t>(x)], settings);
                distinct->set(value);
                // One pixel fills one unit at this depth, so x serves as the unit index and no row
                // needs padding.
                unitAt(y, x) = value;
            }
        }
        result.coloursUsed = static_cast<int>(distinct->count());
        return result;
    }

    IndexedImage indexed = MakeIndexed(picture, settings, colours, padded, result.warnings);
    if (!indexed.error.empty()) {
        result.error = indexed.error;
        return result;
    }
    tim.hasPalette = true;
    tim.paletteBlock = {0, static_cast<std::uint16_t>(paletteAt.x), static_cast<std::uint16_t>(paletteAt.y),
                        static_cast<std::uint16_t>(colours), 1};
    tim.palette = indexed.palette;
    // 4 pixels a unit at 4 bits, the first in the low bits; 2 at 8.
    const int perUnit = TexelsPerUnit(tim.mode);
    std::bitset<256> usedIndices;
    for (int y = 0; y < height; ++y) {
        // Runs past the picture's width to the end of the last unit, so the padding texels get
        // padIndex. They are not entered in usedIndices and do not raise the colour count.
        for (int x = 0; x < units * perUnit; ++x) {
            std::uint8_t index = indexed.padIndex;
            if (x < width) {
                index = indexed.indices[row(y) + static_cast<std::size_t>(x)];
                usedIndices.set(index);
            }
            // At 4 bits, pixel 5 goes to unit 1 shifted left by 4, so index 3 adds 0x30.
            unitAt(y, x / perUnit) |= static_cast<std::uint16_t>(index << (bits * (x % perUnit)));
        }
    }
    result.coloursUsed = static_cast<int>(usedIndices.count());
    return result;
}

// Takes the positions from the TIM's own blocks, so the printed TPage and CBA words match what the
// file says.
std::string DescribeTim(const TimConversion& conversion) {
    const consoleformats::TimFile& tim = conversion.tim;
    const int bits = conversion.bitsPerPixel;
    std::string line = std::to_string(conversion.width) + " x " + std::to_string(conversion.height) + " pixels, " +
                       std::to_string(bits) + "-bit, pixels at " + Point(tim.imageBlock.x, tim.imageBlock.y);
    line += bits == 24 ? ", no TPage (display only)"
                       : ", TPage " + Hex16(TPageWord(tim.imageBlock.x, tim.imageBlock.y, tim.mode));
    if (tim.hasPalette) {
        line += ", palette at " + Point(tim.paletteBlock.x, tim.paletteBlock.y) + ", CBA " +
                Hex16(CbaWord(tim.paletteBlock.x, tim.paletteBlock.y));
    } else {
        line += ", no palette";
    }
    line += ", " + std::to_string(conversion.coloursUsed) + (conversion.coloursUsed == 1 ? " colour" : " colours");
    return line;
}

}  // namespace tim
