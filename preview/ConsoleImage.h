// The console preview's picture: GPU command words drawn by the console's
// rasteriser, and the display area read out of its video memory.
#pragma once

#include "images/RgbImage.h"
#include "preview/ConsoleView.h"

#include <cstdint>
#include <span>

namespace preview {

// Draws the words onto video memory as the console's GPU does (dithering as
// their drawing mode says) and gives the view's display area, each 15-bit
// unit widened to 8 bits a channel and drawn as zoom x zoom pixels.
RgbImage DrawConsoleImage(std::span<const std::uint32_t> words, const ConsoleView& view);

}  // namespace preview
