#include "fuzz/FuzzChecks.h"

#include "consoleformats/Tim.h"

std::string CheckTimFile(FuzzInput input) {
    consoleformats::TimFile tim;
    std::string error;
    if (!consoleformats::ParseTim(input, tim, error)) {
        return error.empty() ? "a TIM image refused without a reason" : std::string();
    }
    // What a parse gives must stand in the file: every unit it holds was read
    // from the input, behind the headers.
    const std::size_t headers = 8 + 12 * (tim.hasPalette ? 2 : 1);
    if (headers + 2 * (tim.palette.size() + tim.image.size()) > input.size()) {
        return "more palette and image units than the file holds";
    }
    if (tim.image.size() != std::size_t{tim.imageBlock.width} * tim.imageBlock.height) {
        return "an image block whose units disagree with its width and height";
    }
    const consoleformats::TimImage image = consoleformats::DecodeTim(tim);
    if (image.texels.size() != tim.PixelWidth() * tim.imageBlock.height) {
        return "decoded texels that disagree with the image's size";
    }
    return {};
}
