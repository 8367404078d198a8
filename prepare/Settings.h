// What the passes before the export are asked to do, from the export's and
// info's options.
#pragma once

#include "images/PictureSize.h"
#include "tim/TimSet.h"

#include <cstddef>
#include <string>

namespace prepare {

// Whether the console road's passes run: they fit the pictures to texture
// pages and video memory, cut polygons where their texture repeats, and
// warn of sizes the console's positions do not hold. The export takes that
// road with --make-tims or --link, unless --as-is; info takes it unless
// --as-is.
enum class Road { AsRead, Console };

struct Settings {
    double scale = 1.0;           // --scale: every position is multiplied by it
    std::size_t maxPolygons = 0;  // --max-polygons: at most this many triangles; 0 for no budget
    double fit = 0.0;             // --fit: the largest side of the bounding box becomes this; 0: no fitting
    Road road = Road::AsRead;
    bool textures = true;                        // the export writes textures (not --no-textures)
    int textureSize = images::kTexturePageSide;  // --texture-size: no side of a made image is longer
    // --make-tims: the TIM images are made in this folder (the descriptor's);
    // empty: none are made, and the plug-in reads those beside the textures.
    std::string timFolder{};
    tim::TimSetSettings timSet{};
};

}  // namespace prepare
