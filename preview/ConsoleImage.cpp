/*
 * Feeds the command words to a fresh GPU, then reads the display area back row by row, so the
 * picture depends on the words and the view alone.
 */
#include "preview/ConsoleImage.h"

#include "consoleformats/Tim.h"
#include "preview/console/Gpu.h"

namespace preview {

RgbImage DrawConsoleImage(std::span<const std::uint32_t> words, const ConsoleView& view) {
    console::Gpu gpu;
    gpu.Write(words);
    RgbImage image;
    image.width = view.width * view.zoom;
    image.height = view.height * view.zoom;
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    std::vector<std::uint8_t> row;
    for (int y = 0; y < view.height; ++y) {
        row.clear();
        // first() needs view.width to be no more than the row's length; a span does not promise to
        // check it.
        for (const std::uint16_t unit : gpu.Row(y).first(static_cast<std::size_t>(view.width))) {
            const consoleformats::TexelColour colour = consoleformats::TexelFromColour16(unit);
            for (int repeat = 0; repeat < view.zoom; ++repeat)
                row.insert(row.end(), {colour.red, colour.green, colour.blue});
        }
        // With a zoom of 2, a 320-unit row becomes 640 pixels, 1920 bytes, appended twice.
        for (int repeat = 0; repeat < view.zoom; ++repeat) pixels.insert(pixels.end(), row.begin(), row.end());
    }
    image.pixels = std::move(pixels);
    return image;
}

}  // namespace preview
