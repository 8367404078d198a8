// A rasteriser that draws as the console's GPU does, from the GPU's own
// command words: polygons, lines, rectangles, the drawing settings and the
// copies into video memory, onto a 1024 x 512 video memory of 16-bit units.
// Vertices are whole pixels; a polygon leaves out its right-most and
// bottom-most pixels; textures are mapped without perspective through the
// texture page and palette in video memory; colours are cut to 15 bits,
// dithered as the drawing mode asks.
//
//   console::Gpu gpu;
//   gpu.Write(words);            // any split of a command stream
//   std::uint16_t unit = gpu.At(10, 20);
#pragma once

#include "consoleformats/VideoMemory.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace console {

// Whether the drawing mode's dithering bit is followed or dithering is off
// whatever it says (a preview without dithering).
enum class Dithering { AsDrawingModeSays, Off };

class Gpu {
public:
    // Video memory all 0, every setting as after the GPU's reset: the
    // drawing area the one pixel at 0, 0, no offset, no texture window, no
    // mask bits.
    explicit Gpu(Dithering dithering = Dithering::AsDrawingModeSays);

    // Takes command words in order. A command may be split across calls;
    // words of no command are skipped as the GPU skips them. Nothing is
    // read or written outside video memory, whatever the words.
    void Write(std::span<const std::uint32_t> words);

    // The unit at x, y; coordinates wrap at the edges as the GPU's do.
    std::uint16_t At(int x, int y) const { return *Unit(x, y); }

    // Row y of video memory (y wraps), its 1024 units left to right.
    std::span<const std::uint16_t> Row(int y) const { return {Unit(0, y), consoleformats::kVramWidth}; }

    // The units of a rectangle, row by row; coordinates wrap.
    std::vector<std::uint16_t> Read(int x, int y, int width, int height) const;

private:
    // A corner of a primitive: its place on screen (the drawing offset
    // added), its colour and its texel.
    struct Corner {
        int x = 0;
        int y = 0;
        int r = 0;
        int g = 0;
        int b = 0;
        int u = 0;
        int v = 0;
    };

    // How a primitive's pixels are made.
    struct Style {
        bool gouraud = false;
        bool textured = false;
        bool raw = false;  // texels as they are, not modulated
        bool semiTransparent = false;
        bool dither = false;
        int clutX = 0;
        int clutY = 0;
    };

    void Take(std::uint32_t word);
    void Execute();
    void TakeUploadWord(std::uint32_t word);
    void TakePolylineWord(std::uint32_t word);

    void SetDrawingMode(std::uint32_t bits);
    void DrawPolygon();
    void DrawLine(Corner from, Corner to, const Style& style);
    void DrawRectangle();
    void FillRectangle();
    void CopyRectangle();
    void BeginUpload();

    void DrawTriangle(Corner a, Corner b, Corner c, const Style& style);
    Corner VertexCorner(std::uint32_t word) const;
    template <bool kTextured, bool kGouraud>
    void DrawSpan(std::uint16_t* row, int y, int start, int end, std::array<int, 5> values,
                  const std::array<int, 5>& gradient, const Style& style);
    std::uint16_t Texel(int u, int v, const Style& style) const;
    // Each draws one pixel at x, y, whose unit is given.
    void PutShaded(std::uint16_t& unit, int x, int y, int r, int g, int b, const Style& style) const;
    void PutTexel(std::uint16_t& unit, int x, int y, std::uint16_t texel, int r, int g, int b,
                  const Style& style) const;
    void Put(std::uint16_t& unit, std::uint16_t colour, bool blend) const;
    bool InDrawingArea(int x, int y) const {
        return x >= m_areaLeft && x <= m_areaRight && y >= m_areaTop && y <= m_areaBottom;
    }

    // Coordinates wrap at the edges of video memory.
    const std::uint16_t* Unit(int x, int y) const {
        const int row = y & (consoleformats::kVramHeight - 1);
        return &m_halves[static_cast<std::size_t>(row / kHalfHeight)]
                        [static_cast<std::size_t>(row % kHalfHeight) * consoleformats::kVramWidth +
                         static_cast<std::size_t>(x & (consoleformats::kVramWidth - 1))];
    }
    std::uint16_t* Unit(int x, int y) { return const_cast<std::uint16_t*>(std::as_const(*this).Unit(x, y)); }

    // Video memory as its two rows of texture pages, 512 KiB each, so that
    // no one allocation reaches a megabyte.
    static constexpr int kHalfHeight = consoleformats::kVramHeight / 2;
    std::array<std::vector<std::uint16_t>, 2> m_halves;
    Dithering m_dithering;

    // The command being gathered.
    std::array<std::uint32_t, 16> m_command{};
    std::size_t m_gathered = 0;
    std::size_t m_needed = 0;

    enum class Phase { Command, Upload, Polyline };
    Phase m_phase = Phase::Command;

    // A copy into video memory under way.
    int m_uploadX = 0;
    int m_uploadY = 0;
    int m_uploadWidth = 0;
    int m_uploadColumn = 0;
    int m_uploadRow = 0;
    std::uint32_t m_uploadUnitsLeft = 0;

    // A polyline under way: its last corner and the words of the next.
    Corner m_lineLast;
    Style m_lineStyle;
    bool m_lineGouraud = false;
    std::uint32_t m_lineColour = 0;
    std::array<std::uint32_t, 2> m_lineWords{};
    std::size_t m_lineGathered = 0;

    // The drawing mode: texture page, semi-transparency mode, depth,
    // dithering, rectangle flips.
    int m_pageX = 0;
    int m_pageY = 0;
    int m_semiMode = 0;
    int m_depth = 0;
    bool m_ditherOn = false;
    bool m_flipX = false;
    bool m_flipY = false;
    // The texture window, in texels.
    int m_windowMaskX = 0;
    int m_windowMaskY = 0;
    int m_windowOffsetX = 0;
    int m_windowOffsetY = 0;
    // The drawing area, inclusive, and the offset added to every vertex.
    int m_areaLeft = 0;
    int m_areaTop = 0;
    int m_areaRight = 0;
    int m_areaBottom = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    // Mask settings: set bit 15 of every unit drawn; leave units with bit
    // 15 set as they are.
    std::uint16_t m_setMask = 0;
    bool m_checkMask = false;
};

}  // namespace console
