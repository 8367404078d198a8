// The part of video memory that the display buffers take, kept free of
// images by the placement and drawn on the map.
#pragma once

#include "consoleformats/VideoMemory.h"

#include <optional>
#include <string_view>

namespace vram {

// x 0 to width - 1 over the whole height; bufferHeight marks where one
// buffer ends.
struct DisplayArea {
    int width = 320;
    int bufferHeight = 240;

    consoleformats::VramRect Rect() const { return {0, 0, width, consoleformats::kVramHeight}; }
};

// "WxH": the display mode's width and height in pixels, 1 to 1024 and 1 to 512.
std::optional<DisplayArea> ParseDisplayArea(std::string_view text);

}  // namespace vram
