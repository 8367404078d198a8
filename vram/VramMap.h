// Video memory as the console will hold it: where TIM images and their
// palettes stand, which of them overlap, and a picture of it all.
#pragma once

#include "consoleformats/Tim.h"
#include "consoleformats/VideoMemory.h"
#include "images/RgbImage.h"
#include "tim/VramLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vram {

using tim::DisplayArea;

struct NamedTim {
    std::string name;
    consoleformats::TimFile tim;
};

using consoleformats::TimOverlap;

// Every pair of areas of different images that share units, and an image
// that overlaps its own palette; in the order the images are given.
std::vector<TimOverlap> FindOverlaps(const std::vector<NamedTim>& tims);

// "deck.tim's image (320,0, 32 x 32 units) and sail.tim's palette (320,16, 16 x 1 units) share 16 units at 320,16"
std::string DescribeOverlap(const std::vector<NamedTim>& tims, const TimOverlap& overlap);

// Two pixels across and down for each unit: the display area, each image in
// its own colours (two texels of a 4-bit image share a pixel, averaged),
// palettes as strips of their colours, the texture-page grid over empty
// memory, and every overlap hatched in red.
inline constexpr int kMapScale = 2;
RgbImage DrawVramMap(const std::vector<NamedTim>& tims, const DisplayArea& display);

}  // namespace vram
