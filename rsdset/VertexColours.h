// The pass of --vertex-colours on the set that the plug-in wrote: polygons
// with colours become unlit and gouraud-coloured, each corner its colour.
#pragma once

#include "base/Diagnostics.h"
#include "rsdset/RsdSet.h"

#include <array>
#include <cstdint>
#include <span>

namespace rsdset {

// The colours of a triangle's three corners, in the order of its corners:
// red, green and blue, 0 to 1.
struct PolygonColours {
    std::int64_t polygon = 0;  // the triangle's number in the set
    std::array<std::array<float, 3>, 3> corners{};
};

// Makes each polygon listed unlit (flag bit 0) and gouraud-coloured, each
// corner its colour, the shading letter and the other flag bits as they
// were: type H where it is textured (T, D or H), its texture and coordinates
// kept, with white as 128, the neutral colour by which the console scales a
// texel (texel x colour / 128); type G otherwise, with white as 255. A
// component is rounded to the nearest step, one outside 0 to 1 taken as the
// nearer of the two. A polygon's material line is changed where it covers
// that polygon alone, as each line the plug-in writes does; otherwise a line
// for the polygon is added after the others, which the linker takes over
// the earlier one. A polygon that is not in the set, or is not a triangle,
// is an error, and the set is left as it was.
void ApplyVertexColours(RsdSet& set, std::span<const PolygonColours> colours, base::Diagnostics& diagnostics);

}  // namespace rsdset
