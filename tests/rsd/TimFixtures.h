// TIM images for the probe, built field by field, little-endian.
#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

struct Bytes {
    std::string data;
    Bytes& U16(std::uint16_t v) {
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    Bytes& U32(std::uint32_t v) { return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16)); }
    Bytes& Fill(std::size_t count, char value) {
        data.append(count, value);
        return *this;
    }
};

// An image with a palette block of colours x palettes entries. Every colour is
// 0x7F7F, so a probe that reads a size from inside the palette gets 32639.
inline std::string PalettedTim(std::uint32_t flags, std::uint16_t colours, std::uint16_t palettes,
                               std::uint32_t paletteLength, std::uint16_t widthWords, std::uint16_t rows) {
    Bytes b;
    b.U32(0x10);                                         // 0: ID
    b.U32(flags);                                        // 4: flag word
    b.U32(paletteLength);                                // 8: palette block length
    b.U16(0).U16(480);                                   // 12: x, y in frame buffer
    b.U16(colours).U16(palettes);                        // 16: palette width, height
    b.Fill(2u * colours * palettes, 0x7F);               // 20: the colours
    b.U32(12 + 2u * widthWords * rows).U16(320).U16(0);  // image block: length, x, y
    b.U16(widthWords).U16(rows);                         // width in 16-bit units, rows
    b.Fill(8, 0x11);                                     // the first pixels
    return b.data;
}

inline std::string DirectTim(std::uint32_t flags, std::uint16_t widthWords, std::uint16_t rows) {
    Bytes b;
    b.U32(0x10);                                       // 0: ID
    b.U32(flags);                                      // 4: flag word, no palette
    b.U32(12 + 2u * widthWords * rows).U16(0).U16(0);  // 8: image block: length, x, y
    b.U16(widthWords).U16(rows);                       // 16: width in 16-bit units, rows
    b.Fill(8, 0x22);                                   // the first pixels
    return b.data;
}

}  // namespace testing_support
