// `kestrix vram TIM... -o MAP.png`: any TIM images drawn where they stand in
// video memory, with their overlaps listed.
#pragma once

#include "vram/VramMap.h"

#include <string>
#include <vector>

namespace vram {

// Reads the images, lists each overlap on stderr and writes the map. Gives 0,
// 1 when any images overlap (the map is written all the same), 2 when an
// image cannot be read or the map cannot be written.
int RunVramCommand(const std::vector<std::string>& timPaths, const std::string& output, const DisplayArea& display);

}  // namespace vram
