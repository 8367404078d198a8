// The console's geometry unit in fixed point, as its documented operations
// compute: the perspective transform of a vertex to whole screen
// coordinates (RTPS), the winding of three projected corners (NCLIP), the
// ordering table's depth of a triangle or a quadrangle (AVSZ3, AVSZ4), and
// the lighting of a normal by one directional light, the colour matrix and
// an ambient colour (NCS, and NCCS with the primitive's colour).
#pragma once

#include <array>
#include <cstdint>

namespace console {

// A 3 x 3 matrix of 4.12 fixed-point numbers (4096 = 1.0), by rows.
using GteMatrix = std::array<std::array<std::int16_t, 3>, 3>;

inline constexpr GteMatrix kIdentityMatrix{{{4096, 0, 0}, {0, 4096, 0}, {0, 0, 4096}}};

// A vertex or a normal as a TMD model holds it: 16-bit x, y, z.
struct GteVector {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t z = 0;
};

// The unit's registers that the operations here read.
struct GteSettings {
    GteMatrix rotation = kIdentityMatrix;
    std::array<std::int32_t, 3> translation{};
    // The screen centre in 16.16 fixed point, and the projection distance.
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::uint16_t projection = 0;
    // The ordering table's scale: about 4096 / 3 and 4096 / 4 times the
    // table's size over 65536.
    std::int16_t depthScale3 = 0;
    std::int16_t depthScale4 = 0;
    // The light matrix: a row per light, its direction in 4.12; the colour
    // matrix: a column per light, its colour in 4.12; the ambient (back)
    // colour, 4096 = full.
    GteMatrix light{};
    GteMatrix lightColour{};
    std::array<std::int32_t, 3> background{};
};

// A vertex through RTPS: the screen position, clamped to -1024..1023, and
// its depth SZ, 0..65535. overflow: the depth was too near for the
// projection distance (H >= 2 SZ), so the division gave its largest value.
struct GteProjection {
    int x = 0;
    int y = 0;
    std::uint16_t depth = 0;
    bool overflow = false;
};

GteProjection Rtps(const GteSettings& settings, const GteVector& vertex);

// The division of RTPS: (H x 0x20000 / SZ + 1) / 2 by the unit's own
// reciprocal table, at most 0x1FFFF; 0x1FFFF with overflow when H >= 2 SZ.
std::uint32_t PerspectiveDivide(std::uint16_t projection, std::uint16_t depth, bool& overflow);

// NCLIP: twice the signed area of the screen triangle; positive when the
// corners run clockwise on screen (y down).
std::int32_t Nclip(const GteProjection& a, const GteProjection& b, const GteProjection& c);

// AVSZ3 and AVSZ4: the ordering table's depth, the scaled sum of the
// corners' SZ, 0..65535.
std::uint16_t Avsz3(const GteSettings& settings, std::uint16_t z1, std::uint16_t z2, std::uint16_t z3);
std::uint16_t Avsz4(const GteSettings& settings, std::uint16_t z0, std::uint16_t z1, std::uint16_t z2,
                    std::uint16_t z3);

// An 8-bit colour: R, G, B.
struct GteColour {
    int r = 0;
    int g = 0;
    int b = 0;
};

// NCS: the light that falls on a normal (4.12), as a colour: the ambient
// colour plus the colour matrix times the light matrix times the normal,
// each step clamped to 0..0x7FFF, then / 16 clamped to 0..255 (4096 gives
// 255).
GteColour Ncs(const GteSettings& settings, const GteVector& normal);

// NCCS: the same light times the primitive's colour: each channel colour x
// light / 4096, clamped to 0..255 (full light draws the colour as it is).
GteColour Nccs(const GteSettings& settings, const GteVector& normal, const GteColour& colour);

}  // namespace console
