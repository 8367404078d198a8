// The sections of an .ms3d model file that the host reads, as they stand in
// the file: vertices, triangles, groups and materials. Nothing after the
// materials is read, so comments, joints and the extras of later
// sub-versions do not matter.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace models {

struct Ms3dVertex {
    std::array<float, 3> position{};
};

struct Ms3dTriangle {
    std::array<std::uint16_t, 3> vertexIndices{};
    std::array<std::array<float, 3>, 3> normals{};  // one per corner
    std::array<float, 3> s{};
    std::array<float, 3> t{};
};

struct Ms3dGroup {
    std::string name;  // up to the first NUL of its 32-byte field
    std::vector<std::uint16_t> triangleIndices;
    std::int8_t materialIndex = -1;
};

struct Ms3dMaterial {
    std::string name;
    std::array<float, 4> diffuse{};
    std::string texture;  // up to the first NUL of its 128-byte field
};

// A triangle's record in the file: flags, vertex indices, corner normals, s,
// t, smoothing group, group index.
inline constexpr std::size_t kMs3dTriangleSize = 70;

struct Ms3dFile {
    std::int32_t version = 0;
    std::vector<Ms3dVertex> vertices;
    // The triangles' records as they stand in the bytes given to ParseMs3d,
    // which must outlive the file: the largest section is read in place, one
    // triangle at a time, rather than copied whole.
    std::span<const std::uint8_t> triangleRecords;
    std::vector<Ms3dGroup> groups;
    std::vector<Ms3dMaterial> materials;

    std::size_t TriangleCount() const { return triangleRecords.size() / kMs3dTriangleSize; }
    // The triangle at index, which must be below TriangleCount().
    Ms3dTriangle Triangle(std::size_t index) const;
    // Its vertex indices alone.
    std::array<std::uint16_t, 3> TriangleVertexIndices(std::size_t index) const;
};

struct Ms3dParseResult {
    Ms3dFile file;
    std::string error;  // empty on success; else what is wrong, without the file name
};

// Reads the header and the four sections from the bytes of a file. Refuses a
// wrong header or version and bytes that end before the materials do; the
// values themselves are checked when the model is built. The file's
// triangles stay in the bytes, which must outlive it.
Ms3dParseResult ParseMs3d(std::span<const std::uint8_t> bytes);

}  // namespace models
