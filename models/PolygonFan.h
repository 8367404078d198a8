// How a polygon becomes triangles: a fan from its first corner, in order
// (corners 0 1 2, then 0 2 3, ...). The made normals of a mesh and the
// host's triangles both follow it, so that the two agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace models {

// Calls triangle(a, b, c) with the indices of the three corners of each
// triangle, polygon after polygon, where cornerCounts gives how many
// corners each polygon takes of a list of them.
template <typename Triangle>
void ForEachFanTriangle(std::span<const std::uint32_t> cornerCounts, const Triangle& triangle) {
    std::size_t first = 0;
    for (const std::uint32_t count : cornerCounts) {
        for (std::size_t i = 1; i + 1 < count; ++i) triangle(first, first + i, first + i + 1);
        first += count;
    }
}

// How many triangles the fans of the polygons make.
inline std::size_t FanTriangleCount(std::span<const std::uint32_t> cornerCounts) {
    std::size_t triangles = 0;
    for (const std::uint32_t count : cornerCounts) triangles += count < 3 ? 0 : count - 2;
    return triangles;
}

}  // namespace models
