/*
 * Converts between RGB images and a text form whose legend gives a character for a colour. Both
 * functions read legend lines up to the first blank one; TextToImage then takes the rest of the
 * same string as pixel rows, while ImageToText gets its legend apart from the image. No state
 * outlives a call.
 */
#include "tests/preview/ImageText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>

namespace preview::fixtures {

RgbImage TextToImage(const std::string& text) {
    std::istringstream in(text);
    std::map<char, std::uint32_t> legend;
    std::string line;
    while (std::getline(in, line) && !line.empty()) {
        legend[line[0]] = static_cast<std::uint32_t>(std::stoul(line.substr(2), nullptr, 16));
    }
    RgbImage image;
    while (std::getline(in, line)) {
        if (image.width == 0) image.width = static_cast<int>(line.size());
        EXPECT_EQ(static_cast<int>(line.size()), image.width) << "ragged row " << image.height;
        for (char c : line) {
            auto colour = legend.find(c);
            EXPECT_NE(colour, legend.end()) << "no legend entry for '" << c << "'";
            // EXPECT_NE lets the loop go on, so a missing colour becomes black and the character
            // still adds its three bytes.
            std::uint32_t value = colour == legend.end() ? 0 : colour->second;
            image.pixels.push_back(static_cast<std::uint8_t>(value >> 16));
            image.pixels.push_back(static_cast<std::uint8_t>(value >> 8));
            image.pixels.push_back(static_cast<std::uint8_t>(value));
        }
        ++image.height;
    }
    return image;
}

std::string ImageToText(const RgbImage& image, const std::string& legend) {
    std::map<std::uint32_t, char> characters;
    std::istringstream in(legend);
    std::string line;
    while (std::getline(in, line) && !line.empty()) {
        // Two characters of one colour collapse into the later one, so a round trip can change the
        // text though not the colours.
        characters[static_cast<std::uint32_t>(std::stoul(line.substr(2), nullptr, 16))] = line[0];
    }
    std::string text;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = &image.pixels[3 * static_cast<std::size_t>(y * image.width + x)];
            auto found = characters.find((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
            text += found == characters.end() ? '?' : found->second;
        }
        text += '\n';
    }
    return text;
}

}  // namespace preview::fixtures
