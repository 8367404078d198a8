// A pass on an RSD set: pairs of triangles merged into quadrangles where the
// console draws the quadrangle exactly as it drew the pair, so that a model
// costs fewer primitives. Two triangles (a, b, c) and (c, b, d) that share
// the edge b-c are drawn as the quadrangle (a, b, c, d): the console's strip
// order, corners 0 and 3 opposite, the first three those of the first
// triangle in its winding, by which a game culls it.
#pragma once

#include "rsdset/RsdSet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace base {
class Workers;
}  // namespace base

namespace rsdset {

struct QuadrangleSettings {
    // The most the planes of two merged triangles may differ by, and by how
    // much where they are lit flat: the quadrangle carries one normal for
    // both then.
    double planeDegrees = 10.0;
    double flatLitDegrees = 1.0;
};

// Two triangles that may be merged, first below second by polygon number,
// and where each corner of their quadrangle comes from: corners 0, 1, 2
// from the first triangle's corners in firstCorners, corner 3 from the
// second triangle's corner secondCorner.
struct QuadranglePair {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::array<std::uint8_t, 3> firstCorners{};
    std::uint8_t secondCorner = 0;
};

// Every pair of the set's triangles that can be merged, by first and then
// second polygon number. A pair can be merged where the two
// - share an edge, named by the same two vertex indices, which runs the
//   other way round in the second, and whose two corners have the same
//   normal (where the normals light it: lit and smooth), texture
//   coordinates (textured) and colour (a gradient, G or H) in both;
// - have the same .ply flag, and material values but for those of the
//   corners (flag, shading, type, texture number, colour), and lie in the
//   same groups;
// - lie in planes within settings.planeDegrees, and where they are lit
//   flat within settings.flatLitDegrees, as do the normals that light the
//   two and the quadrangle;
// - make a quadrangle that is convex, none of its corners on a line.
// The sets' triangles with a vertex or a lit normal out of range, or of no
// area, are in none. With workers, a large set's triangles are measured and
// their pairs found on them, a run each; the pairs are the same as without.
std::vector<QuadranglePair> FindQuadranglePairs(const RsdSet& set, const QuadrangleSettings& settings,
                                                base::Workers* workers = nullptr);

struct QuadrangleCounts {
    std::size_t triangles = 0;    // in the set before
    std::size_t quadrangles = 0;  // made, each of two of them
};

// Merges as many of the pairs that FindQuadranglePairs gives as a matching
// in a fixed order finds (rsdset/PairMatching.h). Each quadrangle takes the
// place of its first triangle, and the polygons after a merged second
// triangle move down; the material lines and the groups follow them, the
// runs of polygon numbers kept whole where they stay whole. A quadrangle
// whose material line gives texture coordinates or colours per corner gets
// a line of its own with those of its four corners. Vertices and normals
// are kept as they are. A set whose .ply or .mat file was not read whole is
// left as it is: its reader has reported why. Nothing here refuses a set or
// warns of anything, so the pass reports nothing. With workers, the pairs are
// found on them; the set merged is the same as without.
QuadrangleCounts MergeQuadrangles(RsdSet& set, const QuadrangleSettings& settings, base::Workers* workers = nullptr);

}  // namespace rsdset
