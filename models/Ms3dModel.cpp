#include "models/Ms3dModel.h"

#include "base/Text.h"
#include "models/Ms3dFile.h"
#include "models/TexturePath.h"
#include "platform/modellib/HostModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace models {
namespace {

// The plug-in reads texture paths into 256-byte buffers: a longer one would
// reach it cut short.
constexpr std::size_t kMaxTexturePath = 255;

using base::Quoted;

std::string GroupLabel(std::size_t index, const Ms3dGroup& group) {
    return "group " + std::to_string(index) + " " + Quoted(group.name);
}

bool IsFinite(std::span<const float> values) {
    for (float value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

std::string TooMany(const std::string& group, std::size_t count, const char* what) {
    return group + ": needs " + std::to_string(count) + " " + what + ", more than the 65535 a mesh can hold";
}

using Key = std::array<std::uint32_t, 3>;  // vertex: file vertex, bits of s and t; normal: bits of x, y, z

// Field by field: std::array's own comparison may call memcmp.
bool Same(const Key& a, const Key& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

constexpr std::uint32_t kNone = 0xFFFFFFFF;

// An open-addressing table of numbers whose keys are kept by the caller, in
// an array indexed by number. It is kept at most half full, so that probes
// stay short.
class NumberTable {
public:
    // Empties the table, with space for about expected numbers.
    void Start(std::size_t expected) {
        std::size_t size = kFirstSize;
        while (size < 2 * expected) size *= 2;
        m_count = 0;
        m_mask = size - 1;
        m_slots.assign(size, kNone);
    }

    // The number whose key is key, or kNone.
    std::uint32_t Find(const Key& key, const std::vector<Key>& keys) const {
        for (std::size_t slot = SlotOf(key);; slot = (slot + 1) & m_mask) {
            const std::uint32_t number = m_slots[slot];
            if (number == kNone || Same(keys[number], key)) return number;
        }
    }

    // Adds a number not yet in the table; keys[number] is its key.
    void Insert(std::uint32_t number, const std::vector<Key>& keys) {
        if (2 * (m_count + 1) > m_slots.size()) Grow(keys);
        Place(number, keys);
        ++m_count;
    }

private:
    static constexpr std::size_t kFirstSize = 1024;

    // A 64-bit finaliser over the key: every bit of it moves the slot,
    // which texture coordinates on a grid would otherwise leave alike.
    std::size_t SlotOf(const Key& key) const {
        std::uint64_t mixed = (static_cast<std::uint64_t>(key[0]) << 32 | key[1]) ^
                              (static_cast<std::uint64_t>(key[2]) * 0x9E3779B97F4A7C15ull);
        mixed ^= mixed >> 33;
        mixed *= 0xFF51AFD7ED558CCDull;
        mixed ^= mixed >> 33;
        mixed *= 0xC4CEB9FE1A85EC53ull;
        mixed ^= mixed >> 33;
        return static_cast<std::size_t>(mixed) & m_mask;
    }

    void Place(std::uint32_t number, const std::vector<Key>& keys) {
        std::size_t slot = SlotOf(keys[number]);
        while (m_slots[slot] != kNone) slot = (slot + 1) & m_mask;
        m_slots[slot] = number;
    }

    void Grow(const std::vector<Key>& keys) {
        std::vector<std::uint32_t> old(2 * m_slots.size(), kNone);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const std::uint32_t number : old) {
            if (number != kNone) Place(number, keys);
        }
    }

    std::size_t m_count = 0;
    std::size_t m_mask = 0;
    std::vector<std::uint32_t> m_slots;
};

// Numbers the distinct corners of one group: vertices by (file vertex, s, t)
// and normals by their three floats, all compared as bits, each numbered when
// first seen.
//
// Most corners of a file vertex agree with the corner before them at that
// vertex, so each file vertex remembers the vertex and normal it was last
// given, and the first vertex it was given. A vertex is looked up in a table
// only where a file vertex has more than one pair of texture coordinates (a
// seam), and a normal only where it differs from the one before it at that
// file vertex. That memory covers only the span of file vertices the group
// uses, so that a group of a large file costs no more than its own vertices.
class CornerNumbering {
public:
    // Four words rather than two words and two bools, which the compiler
    // would pack and unpack through memory.
    struct Numbers {
        std::uint32_t vertex;
        std::uint32_t normal;
        std::uint32_t newVertex;
        std::uint32_t newNormal;
    };

    // A group at file vertices from firstVertex to lastVertex, whose
    // vertices and normals are expected to number about as given.
    void Start(std::uint16_t firstVertex, std::uint16_t lastVertex, std::size_t vertices, std::size_t normals) {
        const std::size_t span = static_cast<std::size_t>(lastVertex - firstVertex) + 1;
        m_firstVertex = firstVertex;
        m_recent.assign(span, Recent{});
        m_vertexKeys.clear();
        m_vertexKeys.reserve(vertices);
        m_normalKeys.clear();
        m_normalKeys.reserve(normals);
        m_seams.Start(0);
        m_normals.Start(span);  // a smooth surface has a normal per file vertex
    }

    // The numbers of a corner at a file vertex within the group's span.
    Numbers Number(std::uint16_t fileVertex, std::uint32_t s, std::uint32_t t, const Key& normal) {
        Recent& recent = m_recent[fileVertex - m_firstVertex];
        Numbers numbers{recent.vertex, recent.normal, 0, 0};
        const Key vertex{fileVertex, s, t};
        if (recent.vertex == kNone) {
            m_vertexKeys.push_back(vertex);
            numbers.vertex = recent.vertex = recent.first = static_cast<std::uint32_t>(m_vertexKeys.size() - 1);
            numbers.newVertex = 1;
        } else if (!Same(m_vertexKeys[recent.vertex], vertex)) {
            std::uint32_t number =
                Same(m_vertexKeys[recent.first], vertex) ? recent.first : m_seams.Find(vertex, m_vertexKeys);
            if (number == kNone) {
                m_vertexKeys.push_back(vertex);
                number = static_cast<std::uint32_t>(m_vertexKeys.size() - 1);
                m_seams.Insert(number, m_vertexKeys);
                numbers.newVertex = 1;
            }
            numbers.vertex = recent.vertex = number;
        }
        if (recent.normal == kNone || !Same(m_normalKeys[recent.normal], normal)) {
            std::uint32_t number = m_normals.Find(normal, m_normalKeys);
            if (number == kNone) {
                m_normalKeys.push_back(normal);
                number = static_cast<std::uint32_t>(m_normalKeys.size() - 1);
                m_normals.Insert(number, m_normalKeys);
                numbers.newNormal = 1;
            }
            numbers.normal = recent.normal = number;
        }
        return numbers;
    }

private:
    struct Recent {
        std::uint32_t vertex = kNone;  // the vertex last given here
        std::uint32_t first = kNone;   // the first vertex given here, which the seam table does not hold
        std::uint32_t normal = kNone;  // the normal last given here
    };

    std::vector<Recent> m_recent;  // one per file vertex of the group's span
    std::uint16_t m_firstVertex = 0;
    std::vector<Key> m_vertexKeys;  // by vertex number
    std::vector<Key> m_normalKeys;  // by normal number
    NumberTable m_seams;            // each vertex but the first at its file vertex
    NumberTable m_normals;
};

// About as many vertices and normals as a group over span file vertices
// with triangles triangles gives: a vertex for each file vertex and a few
// more at seams, and a normal for each file vertex of a smooth surface or
// each triangle of a flat one. Memory taken for the corners' worst case
// would mostly stay unused, yet be cleared by the system all the same.
std::size_t ExpectedVertices(std::size_t span, std::size_t triangles) {
    return std::min(3 * triangles, span + span / 4 + 64);
}

std::size_t ExpectedNormals(std::size_t span, std::size_t triangles) {
    return std::min(3 * triangles, std::max(span, triangles) + span / 4 + 64);
}

// One mesh from one group. A vertex is a file vertex with the texture
// coordinates of a corner that uses it, and a normal is a corner normal;
// both are shared where their bits agree, in order of first use.
std::string DescribeMesh(const Ms3dFile& file, std::size_t groupIndex, CornerNumbering& numbering, Mesh& mesh) {
    const Ms3dGroup& group = file.groups[groupIndex];
    mesh.name = group.name;
    mesh.material = group.materialIndex;
    if (group.materialIndex < -1 || group.materialIndex >= static_cast<int>(file.materials.size())) {
        return GroupLabel(groupIndex, group) + ": material index " + std::to_string(group.materialIndex) +
               " is neither -1 nor one of the " + std::to_string(file.materials.size()) + " materials";
    }

    // The span of file vertices the group uses, up to its first triangle
    // index out of range: the triangles before it are numbered first, so that
    // a fault among them is the one reported, as when they are taken in turn.
    std::size_t numbered = 0;
    std::uint16_t firstVertex = 0xFFFF;
    std::uint16_t lastVertex = 0;
    for (; numbered < group.triangleIndices.size(); ++numbered) {
        const std::uint16_t triangleIndex = group.triangleIndices[numbered];
        if (triangleIndex >= file.TriangleCount()) break;
        for (const std::uint16_t vertexIndex : file.TriangleVertexIndices(triangleIndex)) {
            firstVertex = std::min(firstVertex, vertexIndex);
            lastVertex = std::max(lastVertex, vertexIndex);
        }
    }

    firstVertex = std::min(firstVertex, lastVertex);
    const std::size_t span = static_cast<std::size_t>(lastVertex - firstVertex) + 1;
    const std::size_t vertices = ExpectedVertices(span, numbered);
    const std::size_t normals = ExpectedNormals(span, numbered);
    numbering.Start(firstVertex, lastVertex, vertices, normals);
    mesh.positions.reserve(vertices);
    mesh.texcoords.reserve(vertices);
    mesh.normals.reserve(normals);
    mesh.corners.resize(3 * numbered);
    mesh.cornerCounts.assign(numbered, 3);

    for (std::size_t i = 0; i < numbered; ++i) {
        const std::uint16_t triangleIndex = group.triangleIndices[i];
        const Ms3dTriangle triangle = file.Triangle(triangleIndex);
        Corner* numbers = &mesh.corners[3 * i];
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::uint16_t vertexIndex = triangle.vertexIndices[corner];
            const float s = triangle.s[corner];
            const float t = triangle.t[corner];
            // A normal that is not finite carries no direction: it is taken
            // as (0, 0, 0), and shared with the other such normals.
            std::array<float, 3> normal = triangle.normals[corner];
            if (!IsFinite(normal)) normal = {0.0f, 0.0f, 0.0f};
            const CornerNumbering::Numbers corners =
                numbering.Number(vertexIndex, std::bit_cast<std::uint32_t>(s), std::bit_cast<std::uint32_t>(t),
                                 {std::bit_cast<std::uint32_t>(normal[0]), std::bit_cast<std::uint32_t>(normal[1]),
                                  std::bit_cast<std::uint32_t>(normal[2])});
            if (corners.newVertex) {
                const std::array<float, 3> position = file.Position(vertexIndex);
                if (!IsFinite(position)) {
                    return GroupLabel(groupIndex, group) + ": vertex " + std::to_string(vertexIndex) +
                           " has a position that is not finite";
                }
                if (!std::isfinite(s) || !std::isfinite(t)) {
                    return GroupLabel(groupIndex, group) + ": triangle " + std::to_string(triangleIndex) + " corner " +
                           std::to_string(corner) + " has a texture coordinate that is not finite";
                }
                mesh.positions.push_back(position);
                mesh.texcoords.push_back({s, t});
            }
            if (corners.newNormal) mesh.normals.push_back(normal);
            numbers[corner] = {corners.vertex, corners.normal};
        }
    }
    if (numbered < group.triangleIndices.size()) {
        return GroupLabel(groupIndex, group) + ": triangle index " + std::to_string(group.triangleIndices[numbered]) +
               " (entry " + std::to_string(numbered) + ") out of range (" + std::to_string(file.TriangleCount()) +
               " triangles)";
    }
    // The host's mesh holds no more: refused here, naming the group, in the
    // order the groups are read.
    if (mesh.positions.size() > host::kMaxMeshElements) {
        return TooMany(GroupLabel(groupIndex, group), mesh.positions.size(), "vertices");
    }
    if (mesh.normals.size() > host::kMaxMeshElements) {
        return TooMany(GroupLabel(groupIndex, group), mesh.normals.size(), "normals");
    }
    return {};
}

// Describes every group's mesh, one after the other, with one numbering
// whose memory serves them all. Numbering every group of the largest model
// the format holds takes about a millisecond: on threads that was a fifth
// less at best, and many times more whenever a thread had to wait for the
// system.
std::string DescribeMeshes(const Ms3dFile& file, std::vector<Mesh>& meshes) {
    CornerNumbering numbering;
    for (std::size_t i = 0; i < file.groups.size(); ++i) {
        std::string error = DescribeMesh(file, i, numbering, meshes[i]);
        if (!error.empty()) return error;
    }
    return {};
}

std::string DescribeMaterial(std::size_t index, const Ms3dMaterial& source, const std::filesystem::path& modelFolder,
                             Material& material) {
    const std::string label = "material " + std::to_string(index) + " " + Quoted(source.name);
    const std::size_t control = FindControlCharacter(source.texture);
    if (control != std::string::npos) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(source.texture[control]));
        return label + ": texture path holds the control character " + byte;
    }
    material.name = source.name;
    material.diffuse = source.diffuse;
    material.diffuseTexture = ResolveTexturePath(source.texture, modelFolder);
    if (material.diffuseTexture.size() > kMaxTexturePath) {
        return label + ": texture path " + material.diffuseTexture + " is longer than " +
               std::to_string(kMaxTexturePath) + " bytes";
    }
    return {};
}

// Checks every triangle's vertex indices, then describes the materials and
// the meshes. The error names the element at fault but not the file.
std::string DescribeMs3dModel(const Ms3dFile& file, const std::filesystem::path& modelFolder, Model& model) {
    for (std::size_t i = 0; i < file.TriangleCount(); ++i) {
        const std::array<std::uint16_t, 3> vertexIndices = file.TriangleVertexIndices(i);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::uint16_t vertexIndex = vertexIndices[corner];
            if (vertexIndex >= file.VertexCount()) {
                return "triangle " + std::to_string(i) + " corner " + std::to_string(corner) + ": vertex index " +
                       std::to_string(vertexIndex) + " out of range (" + std::to_string(file.VertexCount()) +
                       " vertices)";
            }
        }
    }
    model.materials.resize(file.materials.size());
    for (std::size_t i = 0; i < file.materials.size(); ++i) {
        if (std::string error = DescribeMaterial(i, file.materials[i], modelFolder, model.materials[i]);
            !error.empty()) {
            return error;
        }
    }
    model.meshes.resize(file.groups.size());
    return DescribeMeshes(file, model.meshes);
}

}  // namespace

bool ReadMs3dModel(const ModelSource& source, Model& model, base::Diagnostics& diagnostics) {
    // The parsed file refers to the source's triangles: they live until the
    // model is described.
    const Ms3dParseResult parsed = ParseMs3d(source.bytes);
    if (!parsed.error.empty()) return Refuse(source, diagnostics, parsed.error);
    if (!CheckFolder(source, diagnostics)) return false;
    if (std::string error = DescribeMs3dModel(parsed.file, source.folder, model); !error.empty()) {
        return Refuse(source, diagnostics, std::move(error));
    }
    return true;
}

}  // namespace models
