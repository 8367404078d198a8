#include "host/HostModelBuilding.h"

#include "models/PolygonFan.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {
namespace {

// The plug-in reads a mesh's name into a 32-byte buffer: 31 characters.
constexpr std::size_t kMaxReadName = 31;

constexpr std::uint32_t kUnnumbered = 0xFFFFFFFF;

bool FitsOneMesh(const models::Mesh& mesh) {
    return models::FanTriangleCount(mesh.cornerCounts) <= kMaxMeshElements &&
           mesh.positions.size() <= kMaxMeshElements && mesh.normals.size() <= kMaxMeshElements;
}

// The name of a mesh's second, third, ... piece: "NAME 2", "NAME 3", ...,
// the name cut (never within a UTF-8 character) so that the number stays
// within the characters the plug-in reads, and the groups it writes differ.
std::string PieceName(const std::string& name, std::size_t piece) {
    const std::string number = " " + std::to_string(piece);
    std::size_t kept = std::min(name.size(), kMaxReadName - number.size());
    while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) --kept;
    return name.substr(0, kept) + number;
}

// The numbers of a piece's vertices or normals: the mesh's numbers that the
// piece uses, in order of first use, and the piece's number of each.
class PieceNumbers {
public:
    explicit PieceNumbers(std::size_t meshCount) : m_pieceNumbers(meshCount, kUnnumbered) {}

    std::uint32_t Number(std::uint32_t meshNumber) {
        std::uint32_t& number = m_pieceNumbers[meshNumber];
        if (number == kUnnumbered) {
            number = static_cast<std::uint32_t>(m_used.size());
            m_used.push_back(meshNumber);
        }
        return number;
    }

    std::size_t Count() const { return m_used.size(); }
    const std::vector<std::uint32_t>& Used() const { return m_used; }

    // Forgets the numbers given from count on.
    void Truncate(std::size_t count) {
        for (std::size_t i = count; i < m_used.size(); ++i) m_pieceNumbers[m_used[i]] = kUnnumbered;
        m_used.resize(count);
    }

private:
    std::vector<std::uint32_t> m_pieceNumbers;  // by the mesh's number
    std::vector<std::uint32_t> m_used;          // by the piece's number
};

// A mesh that the model library cannot hold whole, in consecutive pieces in
// polygon order: each piece takes whole polygons while its triangles,
// vertices and normals stay within kMaxMeshElements, and numbers its own
// vertices and normals in order of first use. A polygon that alone needs
// more is a piece of its own, described as it is for BuildModel to refuse.
void DescribeMeshPieces(models::Mesh& mesh, std::vector<MeshDescription>& meshes) {
    PieceNumbers vertices(mesh.positions.size());
    PieceNumbers normals(mesh.normals.size());
    std::size_t pieces = 0;
    std::size_t trianglesLeft = models::FanTriangleCount(mesh.cornerCounts);
    MeshDescription described;
    const auto close = [&] {
        described.name = pieces == 0 ? mesh.name : PieceName(mesh.name, pieces + 1);
        described.materialIndex = mesh.material;
        described.vertices.reserve(vertices.Count());
        for (const std::uint32_t vertex : vertices.Used()) {
            const std::array<float, 3>& position = mesh.positions[vertex];
            const std::array<float, 2>& texcoord = mesh.texcoords[vertex];
            described.vertices.push_back({position[0], position[1], position[2], texcoord[0], texcoord[1]});
        }
        described.normals.reserve(normals.Count());
        for (const std::uint32_t normal : normals.Used()) described.normals.push_back(mesh.normals[normal]);
        meshes.push_back(std::move(described));
        described = MeshDescription{};
        described.triangles.reserve(std::min(trianglesLeft, kMaxMeshElements));
        vertices.Truncate(0);
        normals.Truncate(0);
        ++pieces;
    };
    described.triangles.reserve(std::min(trianglesLeft, kMaxMeshElements));
    const models::Corner* corners = mesh.corners.data();
    std::size_t first = 0;
    for (const std::uint32_t count : mesh.cornerCounts) {
        const std::size_t triangles = count < 3 ? 0 : count - 2;
        const std::size_t verticesBefore = vertices.Count();
        const std::size_t normalsBefore = normals.Count();
        const auto number = [&] {
            for (std::size_t i = first; i < first + count; ++i) {
                vertices.Number(corners[i].vertex);
                normals.Number(corners[i].normal);
            }
        };
        number();
        const bool fits = described.triangles.size() + triangles <= kMaxMeshElements &&
                          vertices.Count() <= kMaxMeshElements && normals.Count() <= kMaxMeshElements;
        if (!fits && verticesBefore > 0) {
            vertices.Truncate(verticesBefore);
            normals.Truncate(normalsBefore);
            close();
            number();
        }
        // Past 16 bits only in a piece that BuildModel refuses by its count.
        const auto numbersOf = [&](const models::Corner& corner) {
            return std::pair{static_cast<std::uint16_t>(vertices.Number(corner.vertex)),
                             static_cast<std::uint16_t>(normals.Number(corner.normal))};
        };
        for (std::size_t i = 1; i + 1 < count; ++i) {
            const auto [va, na] = numbersOf(corners[first]);
            const auto [vb, nb] = numbersOf(corners[first + i]);
            const auto [vc, nc] = numbersOf(corners[first + i + 1]);
            described.triangles.push_back({{va, vb, vc}, {na, nb, nc}});
        }
        trianglesLeft -= triangles;
        first += count;
    }
    close();
}

// A mesh that the model library holds whole: its vertices and normals as
// numbered.
MeshDescription DescribeWholeMesh(models::Mesh& mesh) {
    MeshDescription described;
    described.name = std::move(mesh.name);
    described.materialIndex = mesh.material;
    described.vertices.resize(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const std::array<float, 3>& position = mesh.positions[i];
        const std::array<float, 2>& texcoord = mesh.texcoords[i];
        described.vertices[i] = {position[0], position[1], position[2], texcoord[0], texcoord[1]};
    }
    described.normals = std::move(mesh.normals);
    described.triangles.resize(models::FanTriangleCount(mesh.cornerCounts));
    // A triangle's fields hold 16 bits: a mesh whose numbers pass them holds
    // more vertices or normals than the model library takes, and is refused
    // by their count.
    MeshTriangle* triangle = described.triangles.data();
    const models::Corner* corners = mesh.corners.data();
    const auto add = [&](const models::Corner& a, const models::Corner& b, const models::Corner& c) {
        assert(std::max({a.vertex, b.vertex, c.vertex}) < described.vertices.size());
        assert(std::max({a.normal, b.normal, c.normal}) < described.normals.size());
        *triangle++ = {{static_cast<std::uint16_t>(a.vertex), static_cast<std::uint16_t>(b.vertex),
                        static_cast<std::uint16_t>(c.vertex)},
                       {static_cast<std::uint16_t>(a.normal), static_cast<std::uint16_t>(b.normal),
                        static_cast<std::uint16_t>(c.normal)}};
    };
    if (3 * mesh.cornerCounts.size() == mesh.corners.size()) {
        // Every polygon a triangle, as every polygon has three corners or
        // more: read straight through.
        for (std::size_t i = 0; i < mesh.corners.size(); i += 3) add(corners[i], corners[i + 1], corners[i + 2]);
    } else {
        models::ForEachFanTriangle(mesh.cornerCounts, [&](std::size_t a, std::size_t b, std::size_t c) {
            add(corners[a], corners[b], corners[c]);
        });
    }
    return described;
}

void DescribeMesh(models::Mesh& mesh, std::vector<MeshDescription>& meshes) {
    if (FitsOneMesh(mesh)) {
        meshes.push_back(DescribeWholeMesh(mesh));
    } else {
        DescribeMeshPieces(mesh, meshes);
    }
    // Given back at once, so that the next mesh's arrays take the memory
    // just read rather than fresh pages.
    mesh = models::Mesh{};
}

}  // namespace

ModelDescription DescribeHostModel(models::Model&& model) {
    ModelDescription description;
    description.meshes.reserve(model.meshes.size());
    for (models::Mesh& mesh : model.meshes) DescribeMesh(mesh, description.meshes);
    description.materials.reserve(model.materials.size());
    for (models::Material& material : model.materials) {
        description.materials.push_back(
            {std::move(material.name), material.diffuse, std::move(material.diffuseTexture)});
    }
    return description;
}

std::vector<rsdset::PolygonColours> ListPolygonColours(const models::Model& model) {
    std::vector<rsdset::PolygonColours> colours;
    std::int64_t polygon = 0;
    for (const models::Mesh& mesh : model.meshes) {
        if (mesh.colours.empty()) {
            polygon += std::int64_t(models::FanTriangleCount(mesh.cornerCounts));
            continue;
        }
        models::ForEachFanTriangle(mesh.cornerCounts, [&](std::size_t a, std::size_t b, std::size_t c) {
            rsdset::PolygonColours& triangle = colours.emplace_back();
            triangle.polygon = polygon++;
            const std::size_t corners[3] = {a, b, c};
            for (std::size_t k = 0; k < 3; ++k) {
                const std::array<float, 4>& colour = mesh.colours[mesh.corners[corners[k]].vertex];
                triangle.corners[k] = {colour[0], colour[1], colour[2]};
            }
        });
    }
    return colours;
}

}  // namespace host
