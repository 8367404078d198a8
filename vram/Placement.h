// Places images and palettes in free video memory: no overlap, each image
// within what one texture page can address, palettes at x multiples of 16,
// the display area and everything left of a first column kept free.
#pragma once

#include "base/Diagnostics.h"
#include "consoleformats/VideoMemory.h"
#include "vram/DisplayArea.h"

#include <optional>
#include <span>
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

// How a request's earlier place is taken by PlaceImagesKeeping.
enum class Keeping {
    // Kept where it can still stand: inside video memory, right of the first
    // column and the display area, within one texture page, its palette (of
    // the size its depth needs) at an x multiple of 16, clear of the reserved
    // areas and of the places kept before it. Anywhere else it is placed anew.
    WhereFree,
    // Kept wherever it stands: an image whose own file gives its place (a TIM
    // image copied as it is). Where it overlaps a reserved area or another
    // such image, a warning says so.
    Always,
};

struct EarlierPlacement {
    std::optional<Placement> placement;  // none: placed anew
    Keeping keeping = Keeping::WhereFree;
};

enum class PlacementOrigin { Kept, Placed };

struct KeptPlacements {
    // One per request, in the requests' order; both empty when one did not fit.
    std::vector<Placement> placements;
    std::vector<PlacementOrigin> origins;
};

// Keeps what can be kept of the earlier placements (one per request, in the
// requests' order: the images that keep their place always win over the
// others), then places the rest as PlaceImages does, in the memory that the
// reserved areas and the kept places leave. The same requests, earlier
// places and reserved areas always give the same places; a request that
// keeps its place never moves for one that is added.
KeptPlacements PlaceImagesKeeping(const std::vector<PlacementRequest>& requests,
                                  const std::vector<EarlierPlacement>& earlier,
                                  std::span<const consoleformats::VramRect> reserved, const PlacementSettings& settings,
                                  base::Diagnostics& diagnostics);

}  // namespace vram
