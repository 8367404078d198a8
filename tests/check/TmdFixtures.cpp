/*
 * Builds the bytes of a small TIM image and of a TMD model whose one triangle samples it. One
 * colour function feeds both the palette and the 16-bit pixels, so the texture shows the same
 * pattern in different pixel modes. The layout places the image, the palette and the triangle's
 * coordinates together, so its fields must agree with one another.
 */
#include "tests/check/TmdFixtures.h"

#include "tests/support/TestSupport.h"

namespace tmd_fixtures {
namespace {

using consoleformats::TmdHalves;

using testing_support::Put16;
using testing_support::Put32;

// Packs red, green and blue into five bits each from the low end, with bit 15 set so that no other
// texel equals the transparent 0. For x and y up to 3 the fields stay in range: (3, 3) gives 24,
// 24 and 31 - 12 - 9 = 10.
std::uint16_t Colour(int x, int y) {
    if (x == 1 && y == 1) return 0;
    return static_cast<std::uint16_t>(0x8000 | (x * 8) | ((y * 8) << 5) | ((31 - x * 4 - y * 3) << 10));
}

// The palette's column in steps of 16 units, then its row from bit 6: 48, 500 gives 3 | 32000 =
// 0x7D03. The column must be a multiple of 16, or the division loses the rest.
std::uint16_t CbaOf(const TextureLayout& layout) {
    return static_cast<std::uint16_t>((layout.paletteX / 16) | (layout.paletteY << 6));
}

}  // namespace

std::string TextureTim(const TextureLayout& layout) {
    std::string bytes;
    Put32(bytes, 0x10);                                                              // ID
    Put32(bytes, static_cast<unsigned>(layout.mode) | (layout.mode < 2 ? 8u : 0u));  // mode, palette flag
    // Meaningful for the two palette modes only; mode 2 writes no palette block.
    const int colours = layout.mode == 0 ? 16 : 256;
    if (layout.mode < 2) {
        // The length counts its own four bytes and the four 16-bit fields after it, then two bytes
        // per colour: 12 + 32 = 44 for 16 colours.
        Put32(bytes, 12 + 2 * static_cast<unsigned>(colours));  // palette block length
        Put16(bytes, static_cast<unsigned>(layout.paletteX));
        Put16(bytes, static_cast<unsigned>(layout.paletteY));
        Put16(bytes, static_cast<unsigned>(colours));  // colours, one palette
        Put16(bytes, 1);
        // Colour i + 1 is texel i (rows of 4); colour 0 is transparent.
        for (int i = 0; i < colours; ++i) Put16(bytes, i >= 1 && i <= 16 ? Colour((i - 1) % 4, (i - 1) / 4) : 0);
    }
    // A row of four texels fills one unit at 4 bits, two at 8 and four at 16.
    const int units = layout.mode == 0 ? 1 : layout.mode == 1 ? 2 : 4;
    Put32(bytes, 12 + 2 * static_cast<unsigned>(units) * 4);  // image block length
    Put16(bytes, static_cast<unsigned>(layout.imageX));
    Put16(bytes, static_cast<unsigned>(layout.imageY));
    Put16(bytes, static_cast<unsigned>(units));  // 16-bit units per row
    Put16(bytes, 4);
    // The inverse of the palette's order: texel (2, 1) gives 1 x 4 + 2 + 1 = 7, and entry 7 holds
    // Colour(2, 1). The transparent texel takes index 0.
    const auto indexOf = [](int x, int y) { return Colour(x, y) == 0 ? 0 : y * 4 + x + 1; };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // 4-bit: two texels a byte, the first in the low four bits.
            if (layout.mode == 0 && x % 2 == 0) bytes += static_cast<char>(indexOf(x, y) | (indexOf(x + 1, y) << 4));
            if (layout.mode == 1) bytes += static_cast<char>(indexOf(x, y));
            if (layout.mode == 2) Put16(bytes, Colour(x, y));
        }
    }
    return bytes;
}

consoleformats::TmdModel TriangleModel(const TextureLayout& layout) {
    // Packs u into the low byte and v into the next, moved to the image's place in its page: (3,
    // 0) of the 4-bit layout becomes 11, 8, or 0x080B.
    const auto uv = [&](int u, int v) {
        return static_cast<std::uint32_t>((u + layout.uOffset) | ((v + layout.vOffset) << 8));
    };
    consoleformats::TmdObject object;
    object.vertices = {{-100, -100, 0, 0}, {100, -100, 0, 0}, {-100, 50, 0, 0}};
    // Tests replace these six packet words by their index: 0 holds the first corner and the
    // palette, 1 the second corner and the page, 2 the third corner, 3 the colour, 4 and 5 the
    // vertex indexes.
    object.primitives = {
        {0x25,
         0x01,
         7,
         {TmdHalves(uv(0, 0), CbaOf(layout)), TmdHalves(uv(3, 0), layout.tpage), TmdHalves(uv(0, 3), 0),
          consoleformats::TmdColour(128, 128, 128, 0), TmdHalves(0, 1), TmdHalves(2, 0)}}};
    consoleformats::TmdModel model;
    model.objects = {object};
    return model;
}

// Built from the range of bytes, so zero bytes inside the model do not end the string.
std::string Bytes(const consoleformats::TmdModel& model) {
    const std::vector<std::uint8_t> bytes = consoleformats::WriteTmd(model);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace tmd_fixtures
