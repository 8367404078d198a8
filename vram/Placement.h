// Places images and palettes in free video memory: no overlap, each image
// within what one texture page can address, palettes at x multiples of 16,
// the display area and everything left of a first column kept free.
#pragma once

#include "base/Diagnostics.h"
#include "consoleformats/VideoMemory.h"
#include "vram/DisplayArea.h"

#include <optional>
#include <string>
#include <vector>

namespace vram {

struct PlacementRequest {
    std::string name;  // for messages
    int widthPixels = 0;
    int height = 0;
    int bitsPerPixel = 0;  // 4, 8 or 16
};

struct Placement {
    consoleformats::VramPoint image;
    std::optional<consoleformats::VramPoint> palette;  // for 4- and 8-bit images
};

struct PlacementSettings {
    DisplayArea display;
    int firstColumn = 0;  // no unit left of it is used; below the display's width it changes nothing
};

// The same requests and taken areas always give the same places: palettes
// first, from the bottom row up, then images from the top, tallest first,
// each at the first free place by row and then column. Gives one placement
// per request, in the requests' order; when one does not fit, adds an error
// that names it and how many units are free, and gives none.
std::vector<Placement> PlaceImages(const std::vector<PlacementRequest>& requests,
                                   const std::vector<consoleformats::VramRect>& taken,
                                   const PlacementSettings& settings, base::Diagnostics& diagnostics);

}  // namespace vram
