/*
 * Paints video memory as an RGB picture in layers, each covering the last: grid, display area,
 * palettes and images, then overlap hatching. The drawing functions work in units of video memory
 * and go through Canvas, which turns a unit into pixels and drops what lies outside. The hatching
 * has to come last, or an image would hide it. The finished picture is a plain value that
 * WriteVramMap encodes separately.
 */
#include "vram/VramMap.h"

#include "fileio/WholeFile.h"
#include "images/PngFile.h"
#include "vram/Overlaps.h"

#include <algorithm>
#include <array>

namespace vram {
namespace {

using consoleformats::kPageHeight;
using consoleformats::kPageWidth;
using consoleformats::kVramHeight;
using consoleformats::kVramWidth;
using consoleformats::TexelColour;
using consoleformats::TimFile;
using consoleformats::TimPixelMode;
using consoleformats::VramRect;

using Colour = std::array<std::uint8_t, 3>;

constexpr Colour kEmpty{22, 24, 28};
constexpr Colour kGrid{58, 62, 70};
constexpr Colour kDisplay{34, 52, 92};
constexpr Colour kDisplayEdge{90, 120, 190};
constexpr Colour kTransparentTexel{44, 30, 44};
// Overlaps are hatched red and white, so that no image's own red hides one.
constexpr Colour kOverlap{235, 30, 30};
constexpr Colour kOverlapHatch{255, 236, 236};

Colour ColourOf(const TexelColour& texel) {
    // A colour of its own keeps a transparent part of an image distinct from empty memory.
    if (texel.transparent) return kTransparentTexel;
    return {texel.red, texel.green, texel.blue};
}

// Draws into a picture it does not own, which must outlive it and already have its full size:
// Pixel checks nothing, and only the clipping in Unit keeps its index in range.
class Canvas {
public:
    explicit Canvas(RgbImage& picture) : m_picture(picture) {}

    // One unit of video memory, clipped to it.
    void Unit(int x, int y, const Colour& left, const Colour& right) {
        if (x < 0 || y < 0 || x >= kVramWidth || y >= kVramHeight) return;
        for (int dy = 0; dy < kMapScale; ++dy) {
            // Left and right are one pixel each, which fills the unit only while kMapScale is 2;
            // the rows follow the constant, the columns do not.
            Pixel(x * kMapScale, y * kMapScale + dy, left);
            Pixel(x * kMapScale + 1, y * kMapScale + dy, right);
        }
    }
    void Unit(int x, int y, const Colour& colour) { Unit(x, y, colour, colour); }

private:
    void Pixel(int x, int y, const Colour& colour) {
        // Three bytes a pixel, row after row: in a picture 2048 wide, pixel (2, 1) starts at (2048
        // + 2) * 3 = 6150.
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_picture.width) + static_cast<std::size_t>(x)) * 3;
        std::copy(colour.begin(), colour.end(), m_picture.pixels.begin() + static_cast<std::ptrdiff_t>(at));
    }

    RgbImage& m_picture;
};

// The sums are made as int, so 255 + 255 + 1 does not overflow. Halves round up: 10 and 13 give
// 12.
Colour Average(const Colour& a, const Colour& b) {
    return {static_cast<std::uint8_t>((a[0] + b[0] + 1) / 2), static_cast<std::uint8_t>((a[1] + b[1] + 1) / 2),
            static_cast<std::uint8_t>((a[2] + b[2] + 1) / 2)};
}

void DrawImage(Canvas& canvas, const TimFile& tim) {
    const consoleformats::TimImage image = consoleformats::DecodeTim(tim);
    const int units = tim.imageBlock.width;
    // A block is a whole number of units, which its pixels need not fill. Four units of a 24-bit
    // image hold two whole pixels, yet unit 3 asks for pixel 2; such columns are drawn as
    // transparent.
    const auto texel = [&image](int x, int y) {
        return x < image.width ? ColourOf(image.At(x, y)) : kTransparentTexel;
    };
    for (int y = 0; y < image.height; ++y) {
        for (int unit = 0; unit < units; ++unit) {
            const int ux = tim.imageBlock.x + unit;
            const int uy = tim.imageBlock.y + y;
            switch (tim.mode) {
                case TimPixelMode::Indexed4:
                    // Unit 3 shows texels 12 and 13 on its left and 14 and 15 on its right.
                    canvas.Unit(ux, uy, Average(texel(4 * unit, y), texel(4 * unit + 1, y)),
                                Average(texel(4 * unit + 2, y), texel(4 * unit + 3, y)));
                    break;
                case TimPixelMode::Indexed8:
                    canvas.Unit(ux, uy, texel(2 * unit, y), texel(2 * unit + 1, y));
                    break;
                // Rounding down gives units 0 and 1 pixel 0, and unit 2 pixel 1.
                case TimPixelMode::Direct24:
                    // Three units hold two pixels.
                    canvas.Unit(ux, uy, texel(unit * 2 / 3, y));
                    break;
                case TimPixelMode::Direct16:
                case TimPixelMode::Mixed:
                    canvas.Unit(ux, uy, texel(unit, y));
                    break;
            }
        }
    }
}

void DrawPalette(Canvas& canvas, const TimFile& tim) {
    const int colours = tim.paletteBlock.width;
    for (int row = 0; row < tim.paletteBlock.height; ++row) {
        for (int i = 0; i < colours; ++i) {
            const std::size_t index =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(colours) + static_cast<std::size_t>(i);
            // The index only grows, so once the colours run out no later entry can exist. An empty
            // palette ends here at once, which lets DrawVramMap call this for every file.
            if (index >= tim.palette.size()) return;
            canvas.Unit(tim.paletteBlock.x + i, tim.paletteBlock.y + row,
                        ColourOf(consoleformats::TexelFromColour16(tim.palette[index])));
        }
    }
}

}  // namespace

RgbImage DrawVramMap(std::span<const NamedTim> tims, const DisplayArea& display) {
    RgbImage picture;
    picture.width = kVramWidth * kMapScale;
    picture.height = kVramHeight * kMapScale;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
    Canvas canvas(picture);

    // Empty memory with the texture-page grid, then the display buffers.
    for (int y = 0; y < kVramHeight; ++y) {
        for (int x = 0; x < kVramWidth; ++x) {
            const bool grid = x % kPageWidth == 0 || y % kPageHeight == 0;
            canvas.Unit(x, y, grid ? kGrid : kEmpty);
        }
    }
    const VramRect displayRect = display.Rect();
    for (int y = 0; y < displayRect.height; ++y) {
        for (int x = 0; x < std::min(displayRect.width, kVramWidth); ++x) {
            // The edge also marks the last row of each buffer: with a bufferHeight of 240, rows
            // 239 and 479. The test for a height above 0 must come first, as it guards the
            // remainder against division by zero.
            const bool edge = x == 0 || x + 1 == displayRect.width || y == 0 ||
                              (display.bufferHeight > 0 && (y + 1) % display.bufferHeight == 0);
            canvas.Unit(x, y, edge ? kDisplayEdge : kDisplay);
        }
    }

    for (const NamedTim& named : tims) {
        // The palette goes first, so where a file's own blocks overlap its image stays on top
        // until the hatching.
        DrawPalette(canvas, *named.file);
        DrawImage(canvas, *named.file);
    }
    for (const TimOverlap& overlap : FindOverlaps(tims, OverlapListing::EveryBlock)) {
        const VramRect& common = overlap.common;
        for (int y = common.y; y < common.Bottom(); ++y) {
            for (int x = common.x; x < common.Right(); ++x) {
                // Swapping the halves on every other unit joins equal colours across units: a row
                // runs red, white, white, red, red, and the next row starts with white.
                const bool even = (x + y) % 2 == 0;
                canvas.Unit(x, y, even ? kOverlap : kOverlapHatch, even ? kOverlapHatch : kOverlap);
            }
        }
    }
    return picture;
}

bool WriteVramMap(const std::string& path, const RgbImage& picture, std::string& error) {
    // The PNG goes to the temporary path handed in, not to path itself; writing to path here would
    // break the promise of a whole file or none.
    return fileio::WriteWholeFileWith(
        path,
        [&picture](const std::string& temporary, std::string& why) { return WritePngFile(temporary, picture, why); },
        error);
}

}  // namespace vram
