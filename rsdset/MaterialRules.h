// How the linker gives each polygon of a set its material, once for every
// program that turns a set into primitives or pictures: `kestrix link` and
// check through it, and the preview of a set.
#pragma once

#include "rsdset/RsdSet.h"

#include <cstddef>
#include <vector>

namespace rsdset {

// The material of a polygon that no material line covers: lit, flat, type C,
// grey 128 128 128, and line 0.
const MatEntry& DefaultMaterial();

// Which material line each polygon takes. Of the lines that cover it, the
// last wins; polygon numbers at or beyond the polygon count are passed over
// (the linker refuses them).
inline constexpr int kNoMaterial = -1;
struct PolygonMaterials {
    std::vector<int> entries;     // per polygon: its line's index in mat.entries, or kNoMaterial
    std::vector<int> firstLines;  // per polygon: the .mat line of the first line that covers it, 0 for none
};
PolygonMaterials AssignMaterials(const MatMaterials& mat, std::size_t polygonCount);

// The material that polygon takes: its line's, or the default.
inline const MatEntry& MaterialOf(const MatMaterials& mat, const PolygonMaterials& materials, std::size_t polygon) {
    const int entry = materials.entries[polygon];
    return entry == kNoMaterial ? DefaultMaterial() : mat.entries[static_cast<std::size_t>(entry)];
}

// A texture coordinate equal to its image's width or height, which a u or v
// of 1.0 becomes, names the texel one past the image's edge: the linker moves
// it onto the last texel (unless asked to keep it), and the preview draws it
// there.
inline bool IsPastLastTexel(int value, int size) {
    return value == size && value > 0;
}
inline int OntoLastTexel(int value, int size) {
    return IsPastLastTexel(value, size) ? value - 1 : value;
}

}  // namespace rsdset
