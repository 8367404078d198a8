/*
 * Computes vertex projection, winding, ordering depth and lighting in integer arithmetic. Rtps and
 * LightOn both go through Multiply, which works in 64 bits and drops the 12 fraction bits once,
 * after the whole row is summed. Rtps then scales by the quotient from PerspectiveDivide; its
 * projections are what Nclip takes, and their depths suit Avsz3 and Avsz4. Ncs and Nccs share
 * LightOn and differ only in the final colour step. No state is kept between calls: results depend
 * on the arguments and a constant table.
 */
#include "preview/console/Gte.h"

#include <algorithm>

namespace console {

namespace {

// The reciprocal table: entry i = max(0, (0x40000 / (i + 0x100) + 1) / 2 -
// 0x101), for i = 0..256.
constexpr std::array<std::uint8_t, 257> MakeReciprocalTable() {
    std::array<std::uint8_t, 257> table{};
    // Entry 0 is 512 - 257 = 255. Entry 256 would be 256 - 257 = -1, so without the max it would
    // wrap to 255 in the unsigned byte.
    for (int i = 0; i <= 256; ++i)
        table[i] = static_cast<std::uint8_t>(std::max(0, (0x40000 / (i + 0x100) + 1) / 2 - 0x101));
    return table;
}
constexpr std::array<std::uint8_t, 257> kReciprocalTable = MakeReciprocalTable();

std::int64_t Clamp(std::int64_t value, std::int64_t low, std::int64_t high) {
    return std::clamp(value, low, high);
}

// A matrix times a vector, each row's sum shifted right 12, with an added
// term already in the same 20.12 units.
std::array<std::int64_t, 3> Multiply(const GteMatrix& matrix, const std::array<std::int64_t, 3>& vector,
                                     const std::array<std::int64_t, 3>& added) {
    std::array<std::int64_t, 3> result{};
    for (int row = 0; row < 3; ++row) {
        std::int64_t sum = added[row];
        for (int column = 0; column < 3; ++column) sum += matrix[row][column] * vector[column];
        // The shift rounds towards minus infinity, so a sum of -1 gives -1, not 0.
        result[row] = sum >> 12;
    }
    return result;
}

// The light on a normal: light matrix, then ambient plus colour matrix,
// each clamped to 0..0x7FFF as the lighting operations clamp.
std::array<std::int64_t, 3> LightOn(const GteSettings& settings, const GteVector& normal) {
    std::array<std::int64_t, 3> light = Multiply(settings.light, {normal.x, normal.y, normal.z}, {0, 0, 0});
    // A normal turned away from a light gives a negative value; cut to 0 here, it cannot subtract
    // colour in the next product.
    for (std::int64_t& value : light) value = Clamp(value, 0, 0x7FFF);
    const std::array<std::int64_t, 3> ambient{static_cast<std::int64_t>(settings.background[0]) * 4096,
                                              static_cast<std::int64_t>(settings.background[1]) * 4096,
                                              static_cast<std::int64_t>(settings.background[2]) * 4096};
    std::array<std::int64_t, 3> coloured = Multiply(settings.lightColour, light, ambient);
    for (std::int64_t& value : coloured) value = Clamp(value, 0, 0x7FFF);
    return coloured;
}

int ColourChannel(std::int64_t value) {
    return static_cast<int>(Clamp(value >> 4, 0, 255));
}

}  // namespace

std::uint32_t PerspectiveDivide(std::uint16_t projection, std::uint16_t depth, bool& overflow) {
    // A depth of 0 always lands here, which the normalising loop below relies on: no shift of 0
    // would ever set bit 15.
    overflow = projection >= 2 * static_cast<std::uint32_t>(depth);
    if (overflow) return 0x1FFFF;
    // Normalise the depth to 0x8000..0xFFFF, refine the table's estimate of
    // its reciprocal twice, then multiply.
    int zeros = 0;
    while (((depth << zeros) & 0x8000) == 0) ++zeros;
    const std::uint64_t numerator = static_cast<std::uint64_t>(projection) << zeros;
    std::uint64_t divisor = static_cast<std::uint64_t>(depth) << zeros;
    // The normalised depth gives indices 0 to 256, hence 257 entries. For projection 1 and depth
    // 1, both become 0x8000, the estimate is 0x200, the divisor goes to 0x10000 and then 0x20000,
    // and the result is 0x10000, or 1.0.
    const std::uint64_t estimate = kReciprocalTable[(divisor - 0x7FC0) >> 7] + 0x101u;
    divisor = (0x2000080u - divisor * estimate) >> 8;
    divisor = (0x80u + divisor * estimate) >> 8;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(0x1FFFF, (numerator * divisor + 0x8000) >> 16));
}

GteProjection Rtps(const GteSettings& settings, const GteVector& vertex) {
    const std::array<std::int64_t, 3> translation{static_cast<std::int64_t>(settings.translation[0]) * 4096,
                                                  static_cast<std::int64_t>(settings.translation[1]) * 4096,
                                                  static_cast<std::int64_t>(settings.translation[2]) * 4096};
    const std::array<std::int64_t, 3> mac = Multiply(settings.rotation, {vertex.x, vertex.y, vertex.z}, translation);
    const std::int64_t ir1 = Clamp(mac[0], -0x8000, 0x7FFF);
    const std::int64_t ir2 = Clamp(mac[1], -0x8000, 0x7FFF);
    GteProjection projection;
    // A vertex behind the viewer gets depth 0, so the division overflows but x and y are still
    // computed.
    projection.depth = static_cast<std::uint16_t>(Clamp(mac[2], 0, 0xFFFF));
    const std::int64_t n = PerspectiveDivide(settings.projection, projection.depth, projection.overflow);
    // The 16.16 offset joins before the shift, so its fraction counts. With x 100, depth 1000 and
    // projection 500, n is 0x8000 and x is 50 plus the offset.
    projection.x = static_cast<int>(Clamp((n * ir1 + settings.offsetX) >> 16, -0x400, 0x3FF));
    projection.y = static_cast<int>(Clamp((n * ir2 + settings.offsetY) >> 16, -0x400, 0x3FF));
    return projection;
}

// Zero when the corners lie on one line; swapping two corners flips the sign. Corners (0,0),
// (10,0), (0,10) give 100. Coordinates within Rtps's clamp keep the sum well inside 32 bits.
std::int32_t Nclip(const GteProjection& a, const GteProjection& b, const GteProjection& c) {
    return a.x * b.y + b.x * c.y + c.x * a.y - a.x * c.y - b.x * a.y - c.x * b.y;
}

std::uint16_t Avsz3(const GteSettings& settings, std::uint16_t z1, std::uint16_t z2, std::uint16_t z3) {
    // Depths of 300 each with scale 1365 give 900 x 1365 >> 12 = 299; a negative scale ends at 0.
    const std::int64_t sum = static_cast<std::int64_t>(settings.depthScale3) * (z1 + z2 + z3);
    return static_cast<std::uint16_t>(Clamp(sum >> 12, 0, 0xFFFF));
}

std::uint16_t Avsz4(const GteSettings& settings, std::uint16_t z0, std::uint16_t z1, std::uint16_t z2,
                    std::uint16_t z3) {
    const std::int64_t sum = static_cast<std::int64_t>(settings.depthScale4) * (z0 + z1 + z2 + z3);
    return static_cast<std::uint16_t>(Clamp(sum >> 12, 0, 0xFFFF));
}

GteColour Ncs(const GteSettings& settings, const GteVector& normal) {
    const std::array<std::int64_t, 3> light = LightOn(settings, normal);
    return {ColourChannel(light[0]), ColourChannel(light[1]), ColourChannel(light[2])};
}

GteColour Nccs(const GteSettings& settings, const GteVector& normal, const GteColour& colour) {
    const std::array<std::int64_t, 3> light = LightOn(settings, normal);
    // Colour x light, shifted left 4 and right 12, clamped as the light was,
    // then / 16 as a colour.
    const int channels[3] = {colour.r, colour.g, colour.b};
    int lit[3];
    // Colour 128 under light 4096 becomes 2048, which ColourChannel turns back into 128; light
    // 8192 gives 256, cut to 255.
    for (int k = 0; k < 3; ++k) lit[k] = ColourChannel(Clamp((channels[k] * light[k] * 16) >> 12, 0, 0x7FFF));
    return {lit[0], lit[1], lit[2]};
}

}  // namespace console
