// A TIM image decoded to colours: 4-bit and 8-bit through the first palette,
// 16-bit and 24-bit direct.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TexelColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool transparent = false;  // the colour value 0, which the console does not draw
};

enum class TimPixelMode { Indexed4, Indexed8, Direct16, Direct24 };

struct TimImage {
    TimPixelMode mode = TimPixelMode::Direct16;
    int width = 0;  // in pixels
    int height = 0;
    std::vector<TexelColour> texels;  // rows top to bottom

    const TexelColour& At(int x, int y) const {
        return texels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Decodes a whole TIM file held in memory. On failure returns false and sets
// error to what is wrong, without the file's name.
bool DecodeTimImage(std::string_view bytes, TimImage& image, std::string& error);

// Reads and decodes the file at path; error names the file.
bool ReadTimImage(const std::string& path, TimImage& image, std::string& error);
