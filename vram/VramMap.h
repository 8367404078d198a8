// A picture of video memory as the console will hold it: where TIM images
// and their palettes stand, and which of them overlap.
#pragma once

#include "images/RgbImage.h"
#include "vram/DisplayArea.h"
#include "vram/NamedTim.h"

#include <span>
#include <string>

namespace vram {

// Two pixels across and down for each unit: the display area, each image in
// its own colours (two texels of a 4-bit image share a pixel, averaged),
// palettes as strips of their colours, the texture-page grid over empty
// memory, and every overlap hatched in red.
inline constexpr int kMapScale = 2;
RgbImage DrawVramMap(std::span<const NamedTim> tims, const DisplayArea& display);

// Writes the map as a PNG image, whole or not at all.
bool WriteVramMap(const std::string& path, const RgbImage& picture, std::string& error);

}  // namespace vram
