// The sections of an .ms3d model file that the host reads, as they stand in
// the file: vertices, triangles, groups and materials. Nothing after the
// materials is read, so comments, joints and the extras of later
// sub-versions do not matter.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace models {

// Little-endian fields of a record already known to hold them, read byte by
// byte. Inline, so that the numbering's inner loop reads a record's fields
// straight from the file's bytes.
inline std::uint16_t Ms3dU16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t Ms3dU32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

inline float Ms3dF32(const std::uint8_t* at) {
    return std::bit_cast<float>(Ms3dU32(at));
}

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

// A vertex's record in the file: flags, position, bone, reference count.
inline constexpr std::size_t kMs3dVertexSize = 15;

// A triangle's record in the file: flags, vertex indices, corner normals, s,
// t, smoothing group, group index; and where each field of it starts.
inline constexpr std::size_t kMs3dTriangleSize = 70;
inline constexpr std::size_t kMs3dVertexIndicesAt = 2;  // three 16-bit indices
inline constexpr std::size_t kMs3dNormalsAt = 8;        // three corners of three floats
inline constexpr std::size_t kMs3dSAt = 44;             // three floats
inline constexpr std::size_t kMs3dTAt = 56;             // three floats

struct Ms3dFile {
    std::int32_t version = 0;
    // The vertices' and triangles' records as they stand in the bytes given
    // to ParseMs3d, which must outlive the file: the two largest sections are
    // read in place, one element at a time, rather than copied whole.
    std::span<const std::uint8_t> vertexRecords;
    std::span<const std::uint8_t> triangleRecords;
    std::vector<Ms3dGroup> groups;
    std::vector<Ms3dMaterial> materials;

    std::size_t VertexCount() const { return vertexRecords.size() / kMs3dVertexSize; }
    // The position of the vertex at index, which must be below VertexCount():
    // after the flags byte, three floats; the bone and the reference count
    // are not used.
    std::array<float, 3> Position(std::size_t index) const {
        const std::uint8_t* at = vertexRecords.data() + index * kMs3dVertexSize + 1;
        return {Ms3dF32(at), Ms3dF32(at + 4), Ms3dF32(at + 8)};
    }

    std::size_t TriangleCount() const { return triangleRecords.size() / kMs3dTriangleSize; }
    // The triangle at index, which must be below TriangleCount(): after the
    // flags, the vertex indices, corner normals, s and t; the smoothing group
    // and the group index are not used, as the groups list their own
    // triangles.
    Ms3dTriangle Triangle(std::size_t index) const {
        const std::uint8_t* at = TriangleRecord(index) + kMs3dVertexIndicesAt;
        Ms3dTriangle triangle;
        for (std::uint16_t& vertex : triangle.vertexIndices) vertex = Ms3dU16(at), at += 2;
        for (std::array<float, 3>& normal : triangle.normals) {
            for (float& value : normal) value = Ms3dF32(at), at += 4;
        }
        for (float& value : triangle.s) value = Ms3dF32(at), at += 4;
        for (float& value : triangle.t) value = Ms3dF32(at), at += 4;
        return triangle;
    }
    // Its vertex indices alone.
    std::array<std::uint16_t, 3> TriangleVertexIndices(std::size_t index) const {
        const std::uint8_t* at = TriangleRecord(index) + kMs3dVertexIndicesAt;
        return {Ms3dU16(at), Ms3dU16(at + 2), Ms3dU16(at + 4)};
    }
    // Its record's bytes, kMs3dTriangleSize of them, for reading a field
    // where it stands.
    const std::uint8_t* TriangleRecord(std::size_t index) const {
        return triangleRecords.data() + index * kMs3dTriangleSize;
    }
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
