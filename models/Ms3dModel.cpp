#include "Ms3dModel.h"

#include "MappedFile.h"
#include "TexturePath.h"

#include <bit>
#include <cmath>
#include <cstdio>

namespace host {
namespace {

// The plug-in reads texture paths into 256-byte buffers: a longer one would
// reach it cut short.
constexpr std::size_t kMaxTexturePath = 255;

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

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

// Numbers the distinct corners of one group: vertices by (file vertex, s, t)
// and normals by their three floats, all compared as bits, each numbered when
// first seen. Each kind has an open-addressing table of numbers, kept at
// most half full so that probes stay short, and its keys in an array indexed
// by number. The tables start at room for a quarter of the group's corners,
// which mostly share their keys, grow with the distinct keys, and are kept
// from group to group.
//
// Most corners of a file vertex agree with the corner before them at that
// vertex, so each file vertex also remembers the vertex and normal it was
// last given in this group, and the tables are asked only when those differ.
class CornerNumbering {
public:
    using Key = std::array<std::uint32_t, 3>;  // vertex: file vertex, bits of s and t; normal: bits of x, y, z

    // Four words rather than two words and two bools, which the compiler
    // would pack and unpack through memory.
    struct Numbers {
        std::uint32_t vertex;
        std::uint32_t normal;
        std::uint32_t newVertex;
        std::uint32_t newNormal;
    };

    explicit CornerNumbering(std::size_t fileVertexCount) : m_recent(fileVertexCount) {}

    void Start(std::size_t cornerCount) {
        ++m_group;
        m_vertices.Start(cornerCount);
        m_normals.Start(cornerCount);
    }

    // The numbers of a corner at a file vertex already checked to be in range.
    Numbers Number(std::uint16_t fileVertex, std::uint32_t s, std::uint32_t t, const Key& normal) {
        Recent& recent = m_recent[fileVertex];
        if (recent.group != m_group) recent = {m_group, kNone, 0, 0, kNone};
        Numbers numbers{recent.vertex, recent.normal, 0, 0};
        if (recent.vertex == kNone || recent.s != s || recent.t != t) {
            const auto [number, isNew] = m_vertices.Number({fileVertex, s, t});
            numbers.vertex = recent.vertex = number;
            numbers.newVertex = isNew;
            recent.s = s;
            recent.t = t;
        }
        if (recent.normal == kNone || !Same(m_normals.KeyOf(recent.normal), normal)) {
            const auto [number, isNew] = m_normals.Number(normal);
            numbers.normal = recent.normal = number;
            numbers.newNormal = isNew;
        }
        return numbers;
    }

private:
    // Field by field: std::array's own comparison may call memcmp.
    static bool Same(const Key& a, const Key& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

    class Table {
    public:
        void Start(std::size_t cornerCount) {
            m_keys.clear();
            m_keys.reserve(cornerCount);
            // A closed surface has about one distinct key per six corners,
            // so the table starts at room for one per four and seldom grows.
            std::size_t size = kFirstSize;
            while (size < cornerCount / 2) size *= 2;
            Resize(size);
        }

        std::pair<std::uint32_t, bool> Number(const Key& key) {
            std::size_t slot = SlotOf(key);
            while (m_slots[slot] != kEmpty) {
                const std::uint32_t number = m_slots[slot];
                if (Same(m_keys[number], key)) return {number, false};
                slot = (slot + 1) & m_mask;
            }
            const auto number = static_cast<std::uint32_t>(m_keys.size());
            m_keys.push_back(key);
            m_slots[slot] = number;
            if (2 * m_keys.size() > m_slots.size()) Resize(2 * m_slots.size());
            return {number, true};
        }

        const Key& KeyOf(std::uint32_t number) const { return m_keys[number]; }

    private:
        static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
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

        void Resize(std::size_t size) {
            m_mask = size - 1;
            m_slots.assign(size, kEmpty);
            for (std::size_t number = 0; number < m_keys.size(); ++number) {
                std::size_t slot = SlotOf(m_keys[number]);
                while (m_slots[slot] != kEmpty) slot = (slot + 1) & m_mask;
                m_slots[slot] = static_cast<std::uint32_t>(number);
            }
        }

        std::size_t m_mask = 0;
        std::vector<std::uint32_t> m_slots;
        std::vector<Key> m_keys;
    };

    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    struct Recent {
        std::uint32_t group = 0;
        std::uint32_t vertex = kNone;
        std::uint32_t s = 0;
        std::uint32_t t = 0;
        std::uint32_t normal = kNone;
    };

    std::vector<Recent> m_recent;  // one per file vertex
    std::uint32_t m_group = 0;
    Table m_vertices;
    Table m_normals;
};

// One mesh from one group. A vertex is a file vertex with the texture
// coordinates of a corner that uses it, and a normal is a corner normal;
// both are shared where their bits agree, in order of first use.
std::string DescribeMesh(const Ms3dFile& file, std::size_t groupIndex, CornerNumbering& numbering,
                         MeshDescription& mesh) {
    const Ms3dGroup& group = file.groups[groupIndex];
    mesh.name = group.name;
    mesh.materialIndex = group.materialIndex;
    if (group.materialIndex < -1 || group.materialIndex >= static_cast<int>(file.materials.size())) {
        return GroupLabel(groupIndex, group) + ": material index " + std::to_string(group.materialIndex) +
               " is neither -1 nor one of the " + std::to_string(file.materials.size()) + " materials";
    }

    const std::size_t cornerCount = 3 * group.triangleIndices.size();
    numbering.Start(cornerCount);
    mesh.vertices.reserve(cornerCount);
    mesh.normals.reserve(cornerCount);
    mesh.triangles.resize(group.triangleIndices.size());

    // Past 65535 the numbers no longer fit a triangle's fields; the count goes
    // on so that the refusal can say how many the group needs.
    for (std::size_t i = 0; i < group.triangleIndices.size(); ++i) {
        const std::uint16_t triangleIndex = group.triangleIndices[i];
        if (triangleIndex >= file.TriangleCount()) {
            return GroupLabel(groupIndex, group) + ": triangle index " + std::to_string(triangleIndex) + " (entry " +
                   std::to_string(i) + ") out of range (" + std::to_string(file.TriangleCount()) + " triangles)";
        }
        const Ms3dTriangle triangle = file.Triangle(triangleIndex);
        MeshTriangle& numbers = mesh.triangles[i];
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
                const Ms3dVertex& source = file.vertices[vertexIndex];
                if (!IsFinite(source.position)) {
                    return GroupLabel(groupIndex, group) + ": vertex " + std::to_string(vertexIndex) +
                           " has a position that is not finite";
                }
                if (!std::isfinite(s) || !std::isfinite(t)) {
                    return GroupLabel(groupIndex, group) + ": triangle " + std::to_string(triangleIndex) + " corner " +
                           std::to_string(corner) + " has a texture coordinate that is not finite";
                }
                mesh.vertices.push_back({source.position[0], source.position[1], source.position[2], s, t});
            }
            if (corners.newNormal) mesh.normals.push_back(normal);

            numbers.vertexIndices[corner] = static_cast<std::uint16_t>(corners.vertex);
            numbers.normalIndices[corner] = static_cast<std::uint16_t>(corners.normal);
        }
    }
    const std::string label = GroupLabel(groupIndex, group);
    if (mesh.vertices.size() > kMaxMeshElements) return TooMany(label, mesh.vertices.size(), "vertices");
    if (mesh.normals.size() > kMaxMeshElements) return TooMany(label, mesh.normals.size(), "normals");
    return {};
}

std::string DescribeMaterial(std::size_t index, const Ms3dMaterial& source, const std::filesystem::path& modelFolder,
                             MaterialDescription& material) {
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

}  // namespace

ModelLoadResult DescribeMs3dModel(const Ms3dFile& file, const std::filesystem::path& modelFolder) {
    ModelLoadResult result;
    for (std::size_t i = 0; i < file.TriangleCount(); ++i) {
        const std::array<std::uint16_t, 3> vertexIndices = file.TriangleVertexIndices(i);
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::uint16_t vertexIndex = vertexIndices[corner];
            if (vertexIndex >= file.vertices.size()) {
                result.error = "triangle " + std::to_string(i) + " corner " + std::to_string(corner) +
                               ": vertex index " + std::to_string(vertexIndex) + " out of range (" +
                               std::to_string(file.vertices.size()) + " vertices)";
                return result;
            }
        }
    }
    ModelDescription& description = result.description;
    description.materials.resize(file.materials.size());
    for (std::size_t i = 0; i < file.materials.size(); ++i) {
        result.error = DescribeMaterial(i, file.materials[i], modelFolder, description.materials[i]);
        if (!result.error.empty()) return result;
    }
    description.meshes.resize(file.groups.size());
    CornerNumbering numbering(file.vertices.size());
    for (std::size_t i = 0; i < file.groups.size(); ++i) {
        result.error = DescribeMesh(file, i, numbering, description.meshes[i]);
        if (!result.error.empty()) return result;
    }
    return result;
}

ModelLoadResult LoadMs3dModel(const std::filesystem::path& path) {
    ModelLoadResult result;
    const std::string name = path.string();
    // The parsed file refers to the bytes' triangles: they live until the
    // model is described.
    fileio::MappedFile file;
    if (!file.Open(name, result.error)) return result;
    return LoadMs3dModel(path, file.Bytes());
}

ModelLoadResult LoadMs3dModel(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    ModelLoadResult result;
    const std::string name = path.string();
    const Ms3dParseResult parsed = ParseMs3d(bytes);
    if (!parsed.error.empty()) {
        result.error = name + ": " + parsed.error;
        return result;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        result.error = name + ": cannot tell its folder: " + error.message();
        return result;
    }
    result = DescribeMs3dModel(parsed.file, absolute.parent_path());
    if (!result.error.empty()) result.error = name + ": " + result.error;
    return result;
}

}  // namespace host
