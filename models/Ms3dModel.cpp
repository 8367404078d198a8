#include "models/Ms3dModel.h"

#include "base/Text.h"
#include "base/Workers.h"
#include "models/Ms3dFile.h"
#include "models/TexturePath.h"
#include "platform/modellib/HostModel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace models {
namespace {

// The plug-in reads texture paths into 256-byte buffers: a longer one would
// reach it cut short.
constexpr std::size_t kMaxTexturePath = 255;

using base::Quoted;

std::string GroupLabel(std::size_t index, const Ms3dGroup& group) {
    return "group " + std::to_string(index) + " " + Quoted(group.name);
}

// A float's bits: finite unless every bit of its exponent is set.
bool IsFiniteBits(std::uint32_t bits) {
    return (bits & 0x7F800000u) != 0x7F800000u;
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

// A 64-bit finaliser over the key: every bit of it moves the hash, which
// texture coordinates on a grid would otherwise leave alike.
std::uint32_t HashOf(const Key& key) {
    std::uint64_t mixed = (static_cast<std::uint64_t>(key[0]) << 32 | key[1]) ^
                          (static_cast<std::uint64_t>(key[2]) * 0x9E3779B97F4A7C15ull);
    mixed ^= mixed >> 33;
    mixed *= 0xFF51AFD7ED558CCDull;
    mixed ^= mixed >> 33;
    mixed *= 0xC4CEB9FE1A85EC53ull;
    mixed ^= mixed >> 33;
    return static_cast<std::uint32_t>(mixed);
}

constexpr std::uint32_t kNone = 0xFFFFFFFF;

// A model of fewer corners is numbered on one thread: starting the helper
// threads takes some 0.2 ms here, about as long as numbering that many.
constexpr std::size_t kCornersForThreads = 65536;

// An open-addressing table of numbers whose keys the caller keeps. Each slot
// holds a number with its key's hash, so that a probe looks at a key only
// where the hashes agree, and the table grows without looking at any. It is
// kept at most half full, so that probes stay short.
class NumberTable {
public:
    // Takes the memory that Start(expected) will need, keeping what it has.
    void Reserve(std::size_t expected) { m_slots.reserve(SizeFor(expected)); }

    // Empties the table, with space for about expected numbers.
    void Start(std::size_t expected) {
        const std::size_t size = SizeFor(expected);
        m_count = 0;
        m_mask = size - 1;
        m_slots.clear();
        m_slots.resize(size);
    }

    // The number whose key has the hash and passes sameKey(number); or,
    // where the table holds none, next, which it holds for that key from
    // then on.
    template <typename SameKey>
    std::uint32_t FindOrAdd(std::uint32_t hash, std::uint32_t next, const SameKey& sameKey) {
        if (2 * (m_count + 1) > m_slots.size()) Grow();
        for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (slot.number == kNone) {
                slot = {next, hash};
                ++m_count;
                return next;
            }
            if (slot.hash == hash && sameKey(slot.number)) return slot.number;
        }
    }

private:
    static constexpr std::size_t kFirstSize = 1024;

    static std::size_t SizeFor(std::size_t expected) {
        std::size_t size = kFirstSize;
        while (size < 2 * expected) size *= 2;
        return size;
    }

    struct Slot {
        std::uint32_t number = kNone;
        std::uint32_t hash = 0;
    };

    void Grow() {
        std::vector<Slot> old(2 * m_slots.size());
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.number == kNone) continue;
            std::size_t at = slot.hash & m_mask;
            while (m_slots[at].number != kNone) at = (at + 1) & m_mask;
            m_slots[at] = slot;
        }
    }

    std::size_t m_count = 0;
    std::size_t m_mask = 0;
    std::vector<Slot> m_slots;
};

// Numbers the distinct corners of one group: vertices by (file vertex, s, t)
// and normals by their three floats, all compared as bits, each numbered when
// first seen. The mesh's texture coordinates and normals, which it adds to,
// are the keys it compares with.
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
    // Three words rather than two words and a bool, which the compiler would
    // pack and unpack through memory.
    struct Numbers {
        std::uint32_t vertex;
        std::uint32_t normal;
        std::uint32_t newVertex;  // 1: a vertex first seen, whose position the caller adds
    };

    // Takes the memory that Start will need for the same group, keeping what
    // it has taken for larger ones.
    void Reserve(std::uint16_t firstVertex, std::uint16_t lastVertex, std::size_t vertices) {
        const std::size_t span = static_cast<std::size_t>(lastVertex - firstVertex) + 1;
        m_recent.reserve(span);
        m_fileVertices.reserve(vertices);
        m_seams.Reserve(0);
        m_normals.Reserve(span);
    }

    // A group at file vertices from firstVertex to lastVertex, whose
    // vertices and normals are expected to number about as given, numbered
    // into mesh.
    void Start(std::uint16_t firstVertex, std::uint16_t lastVertex, std::size_t vertices, Mesh& mesh) {
        const std::size_t span = static_cast<std::size_t>(lastVertex - firstVertex) + 1;
        m_firstVertex = firstVertex;
        // Every byte 0xFF: every number kNone. Filled as bytes, since a
        // filled copy of a Recent would be stored and read back in parts of
        // other sizes, which stalls the processor at every element.
        m_recent.resize(span);
        std::memset(m_recent.data(), 0xFF, span * sizeof(Recent));
        m_texcoords = &mesh.texcoords;
        m_normalList = &mesh.normals;
        m_fileVertices.clear();
        m_fileVertices.reserve(vertices);
        m_seams.Start(0);
        m_normals.Start(span);  // a smooth surface has a normal per file vertex
    }

    // The numbers of a corner at a file vertex within the group's span. The
    // normal is as the file holds it: one that is not finite carries no
    // direction, and is taken as (0, 0, 0) and shared with the other such
    // normals. The corners that agree with the last one at their file
    // vertex, nearly all of them, take a few comparisons here; the others
    // are numbered out of line.
    Numbers Number(std::uint16_t fileVertex, std::uint32_t s, std::uint32_t t, const Key& normal) {
        Recent& recent = m_recent[fileVertex - m_firstVertex];
        Numbers numbers{recent.vertex, recent.normal, 0};
        if (numbers.vertex == kNone || !SameTexcoords(numbers.vertex, s, t)) [[unlikely]] {
            numbers.vertex = NumberVertex(recent, fileVertex, s, t, numbers.newVertex);
        }
        // The normals numbered are finite, so a normal of the same bits as
        // one of them is finite too.
        if (numbers.normal == kNone || !SameNormal(numbers.normal, normal)) [[unlikely]] {
            numbers.normal = NumberNormal(recent, normal);
        }
        return numbers;
    }

private:
    struct Recent {
        std::uint32_t vertex;  // the vertex last given here
        std::uint32_t first;   // the first vertex given here, which the seam table does not hold
        std::uint32_t normal;  // the normal last given here
    };
    static_assert(std::is_trivially_copyable_v<Recent>);

    bool SameTexcoords(std::uint32_t vertex, std::uint32_t s, std::uint32_t t) const {
        const std::array<float, 2>& texcoords = (*m_texcoords)[vertex];
        return std::bit_cast<std::uint32_t>(texcoords[0]) == s && std::bit_cast<std::uint32_t>(texcoords[1]) == t;
    }

    bool SameNormal(std::uint32_t number, const Key& bits) const {
        const std::array<float, 3>& normal = (*m_normalList)[number];
        return std::bit_cast<std::uint32_t>(normal[0]) == bits[0] &&
               std::bit_cast<std::uint32_t>(normal[1]) == bits[1] && std::bit_cast<std::uint32_t>(normal[2]) == bits[2];
    }

    // A vertex other than the one last given at its file vertex: the first
    // one given there, one of the seam table, or a new one.
    [[gnu::noinline]] std::uint32_t NumberVertex(Recent& recent, std::uint16_t fileVertex, std::uint32_t s,
                                                 std::uint32_t t, std::uint32_t& added) {
        const auto next = static_cast<std::uint32_t>(m_texcoords->size());
        std::uint32_t number = next;
        if (recent.vertex == kNone) {
            recent.first = next;
        } else if (SameTexcoords(recent.first, s, t)) {
            number = recent.first;
        } else {
            number = m_seams.FindOrAdd(HashOf({fileVertex, s, t}), next, [&](std::uint32_t seam) {
                return m_fileVertices[seam] == fileVertex && SameTexcoords(seam, s, t);
            });
        }
        if (number == next) {
            m_texcoords->push_back({std::bit_cast<float>(s), std::bit_cast<float>(t)});
            m_fileVertices.push_back(fileVertex);
            added = 1;
        }
        recent.vertex = number;
        return number;
    }

    [[gnu::noinline]] std::uint32_t NumberNormal(Recent& recent, const Key& normal) {
        Key finite = normal;
        if (!IsFiniteBits(normal[0]) || !IsFiniteBits(normal[1]) || !IsFiniteBits(normal[2])) finite = {0, 0, 0};
        const auto next = static_cast<std::uint32_t>(m_normalList->size());
        const std::uint32_t number =
            m_normals.FindOrAdd(HashOf(finite), next, [&](std::uint32_t other) { return SameNormal(other, finite); });
        if (number == next) {
            m_normalList->push_back(
                {std::bit_cast<float>(finite[0]), std::bit_cast<float>(finite[1]), std::bit_cast<float>(finite[2])});
        }
        recent.normal = number;
        return number;
    }

    std::vector<Recent> m_recent;  // one per file vertex of the group's span
    std::uint16_t m_firstVertex = 0;
    std::vector<std::array<float, 2>>* m_texcoords = nullptr;   // the mesh's, by vertex number
    std::vector<std::array<float, 3>>* m_normalList = nullptr;  // the mesh's, by normal number
    std::vector<std::uint16_t> m_fileVertices;                  // by vertex number
    NumberTable m_seams;                                        // each vertex but the first at its file vertex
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

// The triangles of a group that are numbered, up to its first triangle
// index out of range, and the span of file vertices they use: the triangles
// before a fault are numbered first, so that a fault among them is the one
// reported, as when they are taken in turn. With the vertices and normals
// expected of them.
struct GroupSpan {
    std::size_t numbered = 0;
    std::uint16_t firstVertex = 0;
    std::uint16_t lastVertex = 0;
    std::size_t vertices = 0;
    std::size_t normals = 0;
};

GroupSpan SpanOf(const Ms3dFile& file, const Ms3dGroup& group) {
    GroupSpan span;
    while (span.numbered < group.triangleIndices.size() &&
           group.triangleIndices[span.numbered] < file.TriangleCount()) {
        ++span.numbered;
    }
    std::uint16_t firstVertex = 0xFFFF;
    std::uint16_t lastVertex = 0;
    for (std::size_t i = 0; i < span.numbered; ++i) {
        const std::array<std::uint16_t, 3> vertexIndices = file.TriangleVertexIndices(group.triangleIndices[i]);
        firstVertex = std::min({firstVertex, vertexIndices[0], vertexIndices[1], vertexIndices[2]});
        lastVertex = std::max({lastVertex, vertexIndices[0], vertexIndices[1], vertexIndices[2]});
    }
    span.firstVertex = std::min(firstVertex, lastVertex);
    span.lastVertex = lastVertex;
    const std::size_t fileVertices = static_cast<std::size_t>(span.lastVertex - span.firstVertex) + 1;
    span.vertices = ExpectedVertices(fileVertices, span.numbered);
    span.normals = ExpectedNormals(fileVertices, span.numbered);
    return span;
}

// The mesh's memory for the vertices and normals expected, and for every
// corner.
void ReserveMesh(const GroupSpan& span, Mesh& mesh) {
    mesh.positions.reserve(span.vertices);
    mesh.texcoords.reserve(span.vertices);
    mesh.normals.reserve(span.normals);
    mesh.corners.reserve(3 * span.numbered);
    mesh.cornerCounts.reserve(span.numbered);
}

// One mesh from one group, whose memory ReserveMesh has taken. A vertex is a
// file vertex with the texture coordinates of a corner that uses it, and a
// normal is a corner normal; both are shared where their bits agree, in
// order of first use.
std::string DescribeMesh(const Ms3dFile& file, std::size_t groupIndex, const GroupSpan& span,
                         CornerNumbering& numbering, Mesh& mesh) {
    const Ms3dGroup& group = file.groups[groupIndex];
    mesh.material = group.materialIndex;
    if (group.materialIndex < -1 || group.materialIndex >= static_cast<int>(file.materials.size())) {
        return GroupLabel(groupIndex, group) + ": material index " + std::to_string(group.materialIndex) +
               " is neither -1 nor one of the " + std::to_string(file.materials.size()) + " materials";
    }
    const std::size_t numbered = span.numbered;
    numbering.Start(span.firstVertex, span.lastVertex, span.vertices, mesh);
    mesh.corners.resize(3 * numbered);
    mesh.cornerCounts.assign(numbered, 3);

    for (std::size_t i = 0; i < numbered; ++i) {
        const std::uint16_t triangleIndex = group.triangleIndices[i];
        // Each corner's fields read where they stand in the record, as bits:
        // a copy of the record would be written in 32-bit parts and read
        // back in larger ones, which stalls the processor at every corner.
        const std::uint8_t* record = file.TriangleRecord(triangleIndex);
        Corner* numbers = &mesh.corners[3 * i];
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::uint16_t vertexIndex = Ms3dU16(record + kMs3dVertexIndicesAt + 2 * corner);
            const std::uint32_t s = Ms3dU32(record + kMs3dSAt + 4 * corner);
            const std::uint32_t t = Ms3dU32(record + kMs3dTAt + 4 * corner);
            const std::uint8_t* normalAt = record + kMs3dNormalsAt + 12 * corner;
            const Key normal{Ms3dU32(normalAt), Ms3dU32(normalAt + 4), Ms3dU32(normalAt + 8)};
            const CornerNumbering::Numbers corners = numbering.Number(vertexIndex, s, t, normal);
            if (corners.newVertex) [[unlikely]] {
                const std::array<float, 3> position = file.Position(vertexIndex);
                if (!IsFinite(position)) {
                    return GroupLabel(groupIndex, group) + ": vertex " + std::to_string(vertexIndex) +
                           " has a position that is not finite";
                }
                if (!IsFiniteBits(s) || !IsFiniteBits(t)) {
                    return GroupLabel(groupIndex, group) + ": triangle " + std::to_string(triangleIndex) + " corner " +
                           std::to_string(corner) + " has a texture coordinate that is not finite";
                }
                mesh.positions.push_back(position);
            }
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

// Describes every group's mesh. A large model of several groups has them
// numbered on the helper threads side by side, each thread with a numbering
// of its own, once this thread has taken the memory they need: memory that a
// thread took itself would come from a heap of its own, page by page, rather
// than from the one backed by huge pages. The error is the first group's
// that has one, as when the groups are taken in turn. On the largest model
// this takes about two thirds of the time of numbering the groups one after
// the other, a third of it the start of the threads.
std::string DescribeMeshes(const Ms3dFile& file, std::vector<Mesh>& meshes) {
    const std::size_t groups = file.groups.size();
    std::vector<GroupSpan> spans(groups);
    std::size_t corners = 0;
    for (std::size_t i = 0; i < groups; ++i) {
        spans[i] = SpanOf(file, file.groups[i]);
        corners += 3 * spans[i].numbered;
        meshes[i].name = file.groups[i].name;
        ReserveMesh(spans[i], meshes[i]);
    }
    if (groups < 2 || corners < kCornersForThreads) {
        CornerNumbering numbering;
        for (std::size_t i = 0; i < groups; ++i) {
            std::string error = DescribeMesh(file, i, spans[i], numbering, meshes[i]);
            if (!error.empty()) return error;
        }
        return {};
    }
    // Each thread takes every so many groups in turn, with a numbering of its
    // own, and stops at its first fault: the groups before the first fault
    // of all are then numbered, and it is the one reported.
    const std::size_t threads = std::min(groups, base::WorkersOfTheRun().Threads());
    std::vector<CornerNumbering> numberings(threads);
    for (std::size_t i = 0; i < groups; ++i) {
        numberings[i % threads].Reserve(spans[i].firstVertex, spans[i].lastVertex, spans[i].vertices);
    }
    std::vector<std::string> errors(groups);
    base::WorkersOfTheRun().Run(threads, [&](std::size_t thread) {
        for (std::size_t i = thread; i < groups; i += threads) {
            errors[i] = DescribeMesh(file, i, spans[i], numberings[thread], meshes[i]);
            if (!errors[i].empty()) return;
        }
    });
    for (std::string& error : errors) {
        if (!error.empty()) return std::move(error);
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
    // The largest index first, in a loop without branches: a well-formed
    // file passes on that alone, and only one with an index out of range is
    // searched for the first.
    std::uint16_t largest = 0;
    for (std::size_t i = 0; i < file.TriangleCount(); ++i) {
        const std::array<std::uint16_t, 3> vertexIndices = file.TriangleVertexIndices(i);
        largest = std::max({largest, vertexIndices[0], vertexIndices[1], vertexIndices[2]});
    }
    for (std::size_t i = 0; largest >= file.VertexCount() && i < file.TriangleCount(); ++i) {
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
