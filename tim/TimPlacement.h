// Places images and palettes in free video memory: no overlap, each image
// within what one texture page can address, palettes at x multiples of 16,
// the display area and everything left of a first column kept free.
#pragma once

#include "tim/TimConvert.h"
#include "tim/VramLayout.h"

#include <optional>
#include <string>
#include <vector>

namespace tim {

using consoleformats::VramRect;

struct PlacementRequest {
    std::string name;  // for messages
    int widthPixels = 0;
    int height = 0;
    int bitsPerPixel = 0;  // 4, 8 or 16
};

struct Placement {
    VramPoint image;
    std::optional<VramPoint> palette;  // for 4- and 8-bit images
};

struct PlacementSettings {
    DisplayArea display;
    int firstColumn = 0;  // no unit left of it is used; below the display's width it changes nothing
};

struct PlacementResult {
    std::vector<Placement> placements;  // one per request, in the requests' order
    std::string error;                  // what did not fit, and how much room was left
};

// The same requests and taken areas always give the same places: palettes
// first, from the bottom row up, then images from the top, tallest first,
// each at the first free place by row and then column.
PlacementResult PlaceImages(const std::vector<PlacementRequest>& requests, const std::vector<VramRect>& taken,
                            const PlacementSettings& settings);

}  // namespace tim
