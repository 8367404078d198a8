#include "preview/console/Gpu.h"

#include "preview/console/Dither.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace console {

namespace {

// A vertex half: signed, 11 bits used.
int SignExtend11(std::uint32_t value) {
    return static_cast<std::int32_t>(value << 21) >> 21;
}

// A polyline ends at a word with 5 in the top four bits of both halves
// (0x55555555 as the library writes it).
bool IsPolylineEnd(std::uint32_t word) {
    return (word & 0xF000F000u) == 0x50005000u;
}

// The words of each command, the command word included; for a polyline
// those of its first segment, for a copy into video memory those before
// its pixels.
std::size_t CommandWords(std::uint32_t command) {
    const bool gouraud = (command & 0x10) != 0;
    const bool textured = (command & 0x04) != 0;
    if (command == 0x02) return 3;  // fill
    if (command < 0x20) return 1;
    if (command < 0x40) {
        const std::size_t corners = (command & 0x08) != 0 ? 4 : 3;
        return 1 + corners * (textured ? 2 : 1) + (gouraud ? corners - 1 : 0);
    }
    if (command < 0x60) return gouraud ? 4 : 3;
    if (command < 0x80) return 2 + (textured ? 1 : 0) + ((command & 0x18) == 0 ? 1 : 0);
    if (command < 0xA0) return 4;  // copy within video memory
    if (command < 0xE0) return 3;  // copy into or out of video memory
    return 1;
}

int Red(std::uint32_t colour) {
    return static_cast<int>(colour & 0xFF);
}
int Green(std::uint32_t colour) {
    return static_cast<int>((colour >> 8) & 0xFF);
}
int Blue(std::uint32_t colour) {
    return static_cast<int>((colour >> 16) & 0xFF);
}

std::uint16_t Unit15(int r, int g, int b) {
    return static_cast<std::uint16_t>(r | g << 5 | b << 10);
}

// Semi-transparency, with B the unit already there and F the new one:
// mode 0 B / 2 + F / 2 (the average, (B + F) / 2 cut to a whole number), 1
// B + F, 2 B - F, 3 B + F / 4, each channel clamped to 0-31.
std::uint16_t Blend(std::uint16_t back, std::uint16_t front, int mode) {
    int channels[3];
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = channel * 5;
        const int b = (back >> shift) & 31;
        const int f = (front >> shift) & 31;
        int blended = 0;
        switch (mode) {
            case 0:
                blended = (b + f) / 2;
                break;
            case 1:
                blended = b + f;
                break;
            case 2:
                blended = b - f;
                break;
            default:
                blended = b + f / 4;
                break;
        }
        channels[channel] = std::clamp(blended, 0, 31);
    }
    return Unit15(channels[0], channels[1], channels[2]);
}

// The values a triangle interpolates: red, green, blue, u, v.
constexpr int kValueCount = 5;
using Values = std::array<int, kValueCount>;

template <typename Corner>
Values ValuesOf(const Corner& corner) {
    return {corner.r, corner.g, corner.b, corner.u, corner.v};
}

// An edge of a triangle, walked down from its upper corner one row at a
// time: x and the values in 16.16 fixed point, each step per row cut toward
// zero, so that every row's x is the upper corner's plus a whole number of
// the same step.
struct Edge {
    int top = 0;
    int x = 0;
    int stepX = 0;
    Values values{};
    Values steps{};

    template <typename Corner>
    Edge(const Corner& upper, const Corner& lower) : top(upper.y), x(upper.x * 65536) {
        const int height = lower.y - upper.y;
        const Values from = ValuesOf(upper);
        const Values to = ValuesOf(lower);
        for (int k = 0; k < kValueCount; ++k) values[k] = from[k] * 65536;
        if (height <= 0) return;
        stepX = (lower.x - upper.x) * 65536 / height;
        for (int k = 0; k < kValueCount; ++k) steps[k] = (to[k] - from[k]) * 65536 / height;
    }
    int XAt(int row) const { return x + (row - top) * stepX; }
    int ValueAt(int k, int row) const { return values[k] + (row - top) * steps[k]; }
};

}  // namespace

Gpu::Gpu(Dithering dithering) : m_dithering(dithering) {
    for (std::vector<std::uint16_t>& half : m_halves)
        half.assign(static_cast<std::size_t>(consoleformats::kVramWidth) * kHalfHeight, 0);
}

std::vector<std::uint16_t> Gpu::Read(int x, int y, int width, int height) const {
    std::vector<std::uint16_t> units;
    if (width <= 0 || height <= 0) return units;
    units.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) units.push_back(At(x + column, y + row));
    }
    return units;
}

void Gpu::Write(std::span<const std::uint32_t> words) {
    for (const std::uint32_t word : words) {
        switch (m_phase) {
            case Phase::Upload:
                TakeUploadWord(word);
                break;
            case Phase::Polyline:
                TakePolylineWord(word);
                break;
            case Phase::Command:
                Take(word);
                break;
        }
    }
}

void Gpu::Take(std::uint32_t word) {
    if (m_gathered == 0) m_needed = CommandWords(word >> 24);
    m_command[m_gathered++] = word;
    if (m_gathered < m_needed) return;
    m_gathered = 0;
    Execute();
}

void Gpu::Execute() {
    const std::uint32_t word = m_command[0];
    const std::uint32_t command = word >> 24;
    const std::uint32_t bits = word & 0xFFFFFF;
    if (command == 0x02) {
        FillRectangle();
    } else if (command >= 0x20 && command < 0x40) {
        DrawPolygon();
    } else if (command >= 0x40 && command < 0x60) {
        const bool gouraud = (command & 0x10) != 0;
        Style style;
        style.gouraud = gouraud;
        style.semiTransparent = (command & 0x02) != 0;
        style.dither = gouraud && m_ditherOn && m_dithering == Dithering::AsDrawingModeSays;
        Corner from = VertexCorner(m_command[1]);
        from.r = Red(word);
        from.g = Green(word);
        from.b = Blue(word);
        const std::uint32_t colour = gouraud ? m_command[2] : word;
        Corner to = VertexCorner(m_command[gouraud ? 3 : 2]);
        to.r = Red(colour);
        to.g = Green(colour);
        to.b = Blue(colour);
        DrawLine(from, to, style);
        if ((command & 0x08) != 0) {
            m_phase = Phase::Polyline;
            m_lineLast = to;
            m_lineStyle = style;
            m_lineGouraud = gouraud;
            m_lineColour = word;
            m_lineGathered = 0;
        }
    } else if (command >= 0x60 && command < 0x80) {
        DrawRectangle();
    } else if (command >= 0x80 && command < 0xA0) {
        CopyRectangle();
    } else if (command >= 0xA0 && command < 0xC0) {
        BeginUpload();
    } else if (command == 0xE1) {
        SetDrawingMode(bits);
    } else if (command == 0xE2) {
        // The texture window, in units of 8 texels: a mask of the U and V
        // bits replaced, and what replaces them.
        m_windowMaskX = static_cast<int>(bits & 0x1F) * 8;
        m_windowMaskY = static_cast<int>((bits >> 5) & 0x1F) * 8;
        m_windowOffsetX = static_cast<int>((bits >> 10) & 0x1F) * 8;
        m_windowOffsetY = static_cast<int>((bits >> 15) & 0x1F) * 8;
    } else if (command == 0xE3) {
        m_areaLeft = static_cast<int>(bits & 0x3FF);
        m_areaTop = static_cast<int>((bits >> 10) & 0x1FF);
    } else if (command == 0xE4) {
        m_areaRight = static_cast<int>(bits & 0x3FF);
        m_areaBottom = static_cast<int>((bits >> 10) & 0x1FF);
    } else if (command == 0xE5) {
        m_offsetX = SignExtend11(bits & 0x7FF);
        m_offsetY = SignExtend11((bits >> 11) & 0x7FF);
    } else if (command == 0xE6) {
        m_setMask = (bits & 1) != 0 ? 0x8000 : 0;
        m_checkMask = (bits & 2) != 0;
    }
    // Everything else (no operation, cache and interrupt commands, a copy
    // out of video memory, which has no reader here) draws nothing.
}

void Gpu::SetDrawingMode(std::uint32_t bits) {
    m_pageX = static_cast<int>(bits & 0xF) * 64;
    m_pageY = static_cast<int>((bits >> 4) & 1) * 256;
    m_semiMode = static_cast<int>((bits >> 5) & 3);
    m_depth = static_cast<int>((bits >> 7) & 3);
    m_ditherOn = (bits & 0x200) != 0;
    m_flipX = (bits & 0x1000) != 0;
    m_flipY = (bits & 0x2000) != 0;
}

Gpu::Corner Gpu::VertexCorner(std::uint32_t word) const {
    Corner corner;
    corner.x = SignExtend11(word & 0xFFFF) + m_offsetX;
    corner.y = SignExtend11(word >> 16) + m_offsetY;
    return corner;
}

void Gpu::DrawPolygon() {
    const std::uint32_t command = m_command[0] >> 24;
    Style style;
    style.gouraud = (command & 0x10) != 0;
    style.textured = (command & 0x04) != 0;
    style.raw = style.textured && (command & 0x01) != 0;
    style.semiTransparent = (command & 0x02) != 0;
    const int count = (command & 0x08) != 0 ? 4 : 3;
    Corner corners[4];
    std::uint32_t palette = 0;
    std::uint32_t page = 0;
    std::size_t next = 1;
    for (int i = 0; i < count; ++i) {
        const std::uint32_t colour = style.gouraud && i > 0 ? m_command[next++] : m_command[0];
        Corner& corner = corners[i];
        corner = VertexCorner(m_command[next++]);
        corner.r = Red(colour);
        corner.g = Green(colour);
        corner.b = Blue(colour);
        if (style.textured) {
            const std::uint32_t texture = m_command[next++];
            corner.u = static_cast<int>(texture & 0xFF);
            corner.v = static_cast<int>((texture >> 8) & 0xFF);
            if (i == 0) palette = texture >> 16;
            if (i == 1) page = texture >> 16;
        }
    }
    if (style.textured) {
        // The polygon's texture page replaces the drawing mode's page, depth
        // and semi-transparency mode, for what follows too.
        m_pageX = static_cast<int>(page & 0xF) * 64;
        m_pageY = static_cast<int>((page >> 4) & 1) * 256;
        m_semiMode = static_cast<int>((page >> 5) & 3);
        m_depth = static_cast<int>((page >> 7) & 3);
        style.clutX = static_cast<int>(palette & 0x3F) * 16;
        style.clutY = static_cast<int>((palette >> 6) & 0x1FF);
    }
    style.dither =
        m_ditherOn && m_dithering == Dithering::AsDrawingModeSays && (style.gouraud || (style.textured && !style.raw));
    // A quadrangle is the triangles (0, 1, 2) and (1, 2, 3).
    DrawTriangle(corners[0], corners[1], corners[2], style);
    if (count == 4) DrawTriangle(corners[1], corners[2], corners[3], style);
}

void Gpu::DrawTriangle(Corner a, Corner b, Corner c, const Style& style) {
    const auto [left, right] = std::minmax({a.x, b.x, c.x});
    const auto [top, bottom] = std::minmax({a.y, b.y, c.y});
    // The GPU draws no polygon wider than 1023 or taller than 511 pixels.
    if (right - left >= consoleformats::kVramWidth || bottom - top >= consoleformats::kVramHeight) return;
    if (right < m_areaLeft || left > m_areaRight || bottom < m_areaTop || top > m_areaBottom) return;

    if (a.y > b.y) std::swap(a, b);
    if (a.y > c.y) std::swap(a, c);
    if (b.y > c.y) std::swap(b, c);
    const int height = c.y - a.y;
    if (height == 0) return;
    // The long edge a-c runs the whole height; the middle corner b splits
    // the other side in two. across: how far right of b the long edge lies
    // in b's row, in 16.16; 0 for a triangle without area.
    const int fraction = (b.y - a.y) * 65536 / height;
    int across = fraction * (c.x - a.x) + (a.x - b.x) * 65536;
    if (across == 0) return;
    const bool middleLeft = across > 0;

    // The change of each value from one pixel to the next in a row, taken
    // in b's row (the widest) between b and the long edge, at least 1/16
    // pixel apart.
    across = middleLeft ? std::max(across, 0x1000) : std::min(across, -0x1000);
    const Values va = ValuesOf(a);
    const Values vb = ValuesOf(b);
    const Values vc = ValuesOf(c);
    Values gradient{};
    for (int k = 0; k < kValueCount; ++k) {
        const std::int64_t difference = static_cast<std::int64_t>(fraction) * ((vc[k] - va[k]) * 64) +
                                        static_cast<std::int64_t>(va[k] - vb[k]) * (1 << 22);
        gradient[k] = static_cast<int>(difference * 1024 / across);
    }

    const Edge longEdge(a, c);
    const Edge upper(a, b);
    const Edge lower(b, c);
    // A flat, opaque, untextured polygon fills its rows whole.
    const bool solid = !style.textured && !style.gouraud && !style.semiTransparent && !m_checkMask;
    const std::uint16_t solidUnit = static_cast<std::uint16_t>(Unit15(a.r >> 3, a.g >> 3, a.b >> 3) | m_setMask);
    const int first = std::max(a.y, m_areaTop);
    const int last = std::min(c.y - 1, m_areaBottom);
    for (int y = first; y <= last; ++y) {
        const Edge& shortEdge = y < b.y ? upper : lower;
        const Edge& leftEdge = middleLeft ? shortEdge : longEdge;
        const Edge& rightEdge = middleLeft ? longEdge : shortEdge;
        // The right-most pixel is left out: x runs to the right edge's
        // whole part less one.
        const int spanLeft = leftEdge.XAt(y) >> 16;
        const int end = std::min((rightEdge.XAt(y) >> 16) - 1, m_areaRight);
        const int start = std::max(spanLeft, m_areaLeft);
        if (start > end) continue;
        std::uint16_t* row = Unit(0, y);
        if (solid) {
            std::fill(row + start, row + end + 1, solidUnit);
            continue;
        }
        Values values{};
        for (int k = 0; k < kValueCount; ++k) values[k] = leftEdge.ValueAt(k, y) + (start - spanLeft) * gradient[k];
        if (style.textured) {
            if (style.gouraud) {
                DrawSpan<true, true>(row, y, start, end, values, gradient, style);
            } else {
                DrawSpan<true, false>(row, y, start, end, values, gradient, style);
            }
        } else if (style.gouraud) {
            DrawSpan<false, true>(row, y, start, end, values, gradient, style);
        } else {
            DrawSpan<false, false>(row, y, start, end, values, gradient, style);
        }
    }
}

template <bool kTextured, bool kGouraud>
void Gpu::DrawSpan(std::uint16_t* row, int y, int start, int end, Values values, const Values& gradient,
                   const Style& style) {
    int r = (values[0] >> 16) & 0xFF;
    int g = (values[1] >> 16) & 0xFF;
    int b = (values[2] >> 16) & 0xFF;
    for (int x = start; x <= end; ++x) {
        if constexpr (kGouraud) {
            r = (values[0] >> 16) & 0xFF;
            g = (values[1] >> 16) & 0xFF;
            b = (values[2] >> 16) & 0xFF;
            for (int k = 0; k < 3; ++k) values[k] += gradient[k];
        }
        if constexpr (kTextured) {
            const std::uint16_t texel = Texel((values[3] >> 16) & 0xFF, (values[4] >> 16) & 0xFF, style);
            values[3] += gradient[3];
            values[4] += gradient[4];
            PutTexel(row[x], x, y, texel, r, g, b, style);
        } else {
            PutShaded(row[x], x, y, r, g, b, style);
        }
    }
}

void Gpu::DrawLine(Corner from, Corner to, const Style& style) {
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    // The GPU draws no line longer than 1023 across or 511 down.
    if (dx >= consoleformats::kVramWidth || dy >= consoleformats::kVramHeight) return;
    // Stepped from its left end (its upper end when vertical), one pixel
    // along the longer axis at a time, both ends drawn; the shorter axis
    // steps where the error passes half a pixel, ties staying put.
    if (to.x < from.x || (to.x == from.x && to.y < from.y)) std::swap(from, to);
    const int steps = std::max(dx, dy);
    const int stepY = to.y < from.y ? -1 : 1;
    const bool alongX = dx >= dy;
    Values values{from.r * 65536, from.g * 65536, from.b * 65536, 0, 0};
    Values change{};
    if (steps > 0) {
        const Values target = ValuesOf(to);
        const Values origin = ValuesOf(from);
        for (int k = 0; k < 3; ++k) change[k] = (target[k] - origin[k]) * 65536 / steps;
    }
    int x = from.x;
    int y = from.y;
    int error = alongX ? 2 * dy - dx : 2 * dx - dy;
    for (int i = 0;; ++i) {
        if (InDrawingArea(x, y)) {
            PutShaded(*Unit(x, y), x, y, (values[0] >> 16) & 0xFF, (values[1] >> 16) & 0xFF, (values[2] >> 16) & 0xFF,
                      style);
        }
        if (i == steps) break;
        if (alongX) {
            ++x;
            if (error > 0) {
                y += stepY;
                error += 2 * (dy - dx);
            } else {
                error += 2 * dy;
            }
        } else {
            y += stepY;
            if (error > 0) {
                ++x;
                error += 2 * (dx - dy);
            } else {
                error += 2 * dx;
            }
        }
        for (int k = 0; k < 3; ++k) values[k] += change[k];
    }
}

void Gpu::TakePolylineWord(std::uint32_t word) {
    if (m_lineGathered == 0 && IsPolylineEnd(word)) {
        m_phase = Phase::Command;
        return;
    }
    m_lineWords[m_lineGathered++] = word;
    const std::size_t needed = m_lineGouraud ? 2 : 1;
    if (m_lineGathered < needed) return;
    m_lineGathered = 0;
    const std::uint32_t colour = m_lineGouraud ? m_lineWords[0] : m_lineColour;
    Corner next = VertexCorner(m_lineWords[needed - 1]);
    next.r = Red(colour);
    next.g = Green(colour);
    next.b = Blue(colour);
    DrawLine(m_lineLast, next, m_lineStyle);
    m_lineLast = next;
}

void Gpu::DrawRectangle() {
    const std::uint32_t word = m_command[0];
    const std::uint32_t command = word >> 24;
    Style style;
    style.textured = (command & 0x04) != 0;
    style.raw = style.textured && (command & 0x01) != 0;
    style.semiTransparent = (command & 0x02) != 0;
    const Corner origin = VertexCorner(m_command[1]);
    std::size_t next = 2;
    int u0 = 0;
    int v0 = 0;
    if (style.textured) {
        const std::uint32_t texture = m_command[next++];
        u0 = static_cast<int>(texture & 0xFF);
        v0 = static_cast<int>((texture >> 8) & 0xFF);
        style.clutX = static_cast<int>((texture >> 16) & 0x3F) * 16;
        style.clutY = static_cast<int>((texture >> 22) & 0x1FF);
    }
    int width = 16;
    int height = 16;
    switch ((command >> 3) & 3) {
        case 0:
            width = static_cast<int>(m_command[next] & 0x3FF);
            height = static_cast<int>((m_command[next] >> 16) & 0x1FF);
            break;
        case 1:
            width = height = 1;
            break;
        case 2:
            width = height = 8;
            break;
        default:
            break;
    }
    const int r = Red(word);
    const int g = Green(word);
    const int b = Blue(word);
    // Rectangles take the drawing mode's texture page and are never
    // dithered; U and V count on from the top-left texel (down with a flip),
    // within the page.
    const int firstRow = std::max(origin.y, m_areaTop);
    const int lastRow = std::min(origin.y + height - 1, m_areaBottom);
    const int firstColumn = std::max(origin.x, m_areaLeft);
    const int lastColumn = std::min(origin.x + width - 1, m_areaRight);
    const bool solid = !style.textured && !style.semiTransparent && !m_checkMask;
    const std::uint16_t solidUnit = static_cast<std::uint16_t>(Unit15(r >> 3, g >> 3, b >> 3) | m_setMask);
    for (int y = firstRow; y <= lastRow; ++y) {
        std::uint16_t* const units = Unit(0, y);
        if (solid) {
            if (firstColumn <= lastColumn) std::fill(units + firstColumn, units + lastColumn + 1, solidUnit);
            continue;
        }
        const int row = y - origin.y;
        const int v = (m_flipY ? v0 - row : v0 + row) & 0xFF;
        for (int x = firstColumn; x <= lastColumn; ++x) {
            if (!style.textured) {
                PutShaded(units[x], x, y, r, g, b, style);
                continue;
            }
            const int column = x - origin.x;
            const int u = (m_flipX ? u0 - column : u0 + column) & 0xFF;
            PutTexel(units[x], x, y, Texel(u, v, style), r, g, b, style);
        }
    }
}

void Gpu::FillRectangle() {
    // Fills whole units in steps of 16 across, wrapping at the edges of
    // video memory; neither the drawing area nor the mask settings apply.
    const std::uint32_t colour = m_command[0];
    const int x = static_cast<int>(m_command[1] & 0x3F0);
    const int y = static_cast<int>((m_command[1] >> 16) & 0x1FF);
    const int width = static_cast<int>(((m_command[2] & 0x3FF) + 15) & ~15u);
    const int height = static_cast<int>((m_command[2] >> 16) & 0x1FF);
    const std::uint16_t unit = Unit15(Red(colour) >> 3, Green(colour) >> 3, Blue(colour) >> 3);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) *Unit(x + column, y + row) = unit;
    }
}

namespace {

// A copy's width and height: 0 stands for the whole width or height.
int CopyWidth(std::uint32_t word) {
    return static_cast<int>(((word & 0x3FF) - 1) & 0x3FF) + 1;
}
int CopyHeight(std::uint32_t word) {
    return static_cast<int>((((word >> 16) & 0x1FF) - 1) & 0x1FF) + 1;
}

}  // namespace

void Gpu::CopyRectangle() {
    const int fromX = static_cast<int>(m_command[1] & 0x3FF);
    const int fromY = static_cast<int>((m_command[1] >> 16) & 0x1FF);
    const int toX = static_cast<int>(m_command[2] & 0x3FF);
    const int toY = static_cast<int>((m_command[2] >> 16) & 0x1FF);
    const int width = CopyWidth(m_command[3]);
    const int height = CopyHeight(m_command[3]);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            std::uint16_t& unit = *Unit(toX + column, toY + row);
            if (m_checkMask && (unit & 0x8000) != 0) continue;
            unit = static_cast<std::uint16_t>(At(fromX + column, fromY + row) | m_setMask);
        }
    }
}

void Gpu::BeginUpload() {
    m_uploadX = static_cast<int>(m_command[1] & 0x3FF);
    m_uploadY = static_cast<int>((m_command[1] >> 16) & 0x1FF);
    m_uploadWidth = CopyWidth(m_command[2]);
    m_uploadColumn = 0;
    m_uploadRow = 0;
    m_uploadUnitsLeft =
        static_cast<std::uint32_t>(m_uploadWidth) * static_cast<std::uint32_t>(CopyHeight(m_command[2]));
    m_phase = Phase::Upload;
}

void Gpu::TakeUploadWord(std::uint32_t word) {
    // Two units a word, the low half first; a last odd half is padding.
    for (const std::uint32_t half : {word & 0xFFFF, word >> 16}) {
        if (m_uploadUnitsLeft == 0) break;
        std::uint16_t& unit = *Unit(m_uploadX + m_uploadColumn, m_uploadY + m_uploadRow);
        if (!m_checkMask || (unit & 0x8000) == 0) unit = static_cast<std::uint16_t>(half | m_setMask);
        if (++m_uploadColumn == m_uploadWidth) {
            m_uploadColumn = 0;
            ++m_uploadRow;
        }
        --m_uploadUnitsLeft;
    }
    if (m_uploadUnitsLeft == 0) m_phase = Phase::Command;
}

std::uint16_t Gpu::Texel(int u, int v, const Style& style) const {
    // The texture window replaces the masked bits of U and V.
    u = (u & ~m_windowMaskX) | (m_windowOffsetX & m_windowMaskX);
    v = (v & ~m_windowMaskY) | (m_windowOffsetY & m_windowMaskY);
    const int y = m_pageY + v;
    switch (m_depth) {
        case 0: {
            // Four 4-bit palette indices a unit, the first in the low bits.
            const int index = (At(m_pageX + u / 4, y) >> ((u & 3) * 4)) & 0xF;
            return At(style.clutX + index, style.clutY);
        }
        case 1: {
            const int index = (At(m_pageX + u / 2, y) >> ((u & 1) * 8)) & 0xFF;
            return At(style.clutX + index, style.clutY);
        }
        default:
            return At(m_pageX + u, y);
    }
}

void Gpu::PutShaded(std::uint16_t& unit, int x, int y, int r, int g, int b, const Style& style) const {
    const std::uint16_t colour = style.dither
                                     ? Unit15(DitherChannel(r, x, y), DitherChannel(g, x, y), DitherChannel(b, x, y))
                                     : Unit15(r >> 3, g >> 3, b >> 3);
    Put(unit, colour, style.semiTransparent);
}

void Gpu::PutTexel(std::uint16_t& unit, int x, int y, std::uint16_t texel, int r, int g, int b,
                   const Style& style) const {
    if (texel == 0) return;  // transparent
    std::uint16_t colour = texel & 0x7FFF;
    if (!style.raw) {
        // Each 5-bit channel times the colour / 128, saturated: as an 8-bit
        // channel, texel x colour / 16, before it is cut to 5 bits.
        const int channels[3] = {r, g, b};
        int cut[3];
        for (int channel = 0; channel < 3; ++channel) {
            const int value = ((texel >> (channel * 5)) & 31) * channels[channel] / 16;
            cut[channel] = style.dither ? DitherChannel(value, x, y) : CutChannel(value);
        }
        colour = Unit15(cut[0], cut[1], cut[2]);
    }
    // Bit 15 of the texel goes with it; only texels with it set blend.
    const bool stp = (texel & 0x8000) != 0;
    Put(unit, static_cast<std::uint16_t>(colour | (texel & 0x8000)), style.semiTransparent && stp);
}

void Gpu::Put(std::uint16_t& unit, std::uint16_t colour, bool blend) const {
    if (m_checkMask && (unit & 0x8000) != 0) return;
    if (blend) colour = static_cast<std::uint16_t>(Blend(unit, colour, m_semiMode) | (colour & 0x8000));
    unit = static_cast<std::uint16_t>(colour | m_setMask);
}

}  // namespace console
