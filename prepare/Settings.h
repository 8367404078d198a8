// What the passes before the export are asked to do, from the export's and
// info's options.
#pragma once

#include <cstddef>

namespace prepare {

struct Settings {
    double scale = 1.0;           // --scale: every position is multiplied by it
    std::size_t maxPolygons = 0;  // --max-polygons: at most this many triangles; 0 for no budget
};

}  // namespace prepare
