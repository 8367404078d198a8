// A picture to a TIM image: depth, palette, transparency and the place in
// video memory. Prints nothing; refusals and warnings come back as text.
#pragma once

#include "consoleformats/Tim.h"
#include "consoleformats/VideoMemory.h"
#include "images/Picture.h"
#include "images/Quantize.h"

#include <optional>
#include <string>
#include <vector>

namespace tim {

using images::Dithering;

// What an opaque pixel that comes out as the colour value 0 becomes.
enum class BlackPixels { Opaque, Transparent };

struct RgbKey {
    std::uint8_t red = 0, green = 0, blue = 0;
};

using consoleformats::VramPoint;

inline constexpr VramPoint kDefaultImagePosition{320, 0};
inline constexpr int kDefaultAlphaThreshold = 128;

struct TimSettings {
    int bitsPerPixel = 0;  // 4, 8, 16 or 24; 0 chooses (see ChooseBitsPerPixel)
    Dithering dithering = Dithering::On;
    int alphaThreshold = kDefaultAlphaThreshold;  // alpha below it is transparent
    std::optional<RgbKey> transparentColour;      // this colour is transparent too
    BlackPixels black = BlackPixels::Opaque;
    bool semiTransparent = false;  // the STP bit on every texel that is not transparent
    VramPoint image = kDefaultImagePosition;
    std::optional<VramPoint> palette;  // empty: directly below the image
};

// The 16-bit colour of a pixel under the settings' transparency rules:
// 0x0000 for a transparent one, 0x8000 for an opaque black.
std::uint16_t Colour16(const images::Rgba8& pixel, const TimSettings& settings);

// The depth used when none is asked for: an indexed picture's own palette
// decides (4 bits for up to 16 entries, 8 for up to 256), else 4 bits when
// the picture has at most 16 distinct colours as the console holds them.
int ChooseBitsPerPixel(const images::Picture& picture, const TimSettings& settings);

// Where the palette goes when the settings do not say: below the image, at
// the image's x rounded down to a multiple of 16.
VramPoint DefaultPalettePosition(const TimSettings& settings, int imageHeight);

struct TimConversion {
    std::string error;  // a refusal: nothing should be written
    std::vector<std::string> warnings;
    consoleformats::TimFile tim;
    int width = 0;  // pixels
    int height = 0;
    int bitsPerPixel = 0;
    int coloursUsed = 0;  // distinct palette entries, or direct colours, in the image
};

TimConversion ConvertPicture(const images::Picture& picture, const TimSettings& settings);

// The line for the user's code: size, depth, pixel position and TPage word,
// palette position and CBA word, colours used.
std::string DescribeTim(const TimConversion& conversion);

}  // namespace tim
