/*
 * Turns a parsed model into the description that the host's model library builds from, and lists
 * corner colours for the same triangles. Both jobs walk the meshes in order and cut polygons with
 * the same fan helpers, which is what makes a polygon number from one fit a triangle of the other.
 * Describing empties each mesh as it goes, so the colours have to be listed first, while the model
 * is still whole.
 */
#include "host/HostModelBuilding.h"

#include "models/PolygonFan.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace host {
namespace {

MeshDescription DescribeMesh(models::Mesh& mesh) {
    MeshDescription described;
    described.name = std::move(mesh.name);
    described.materialIndex = mesh.material;
    described.vertices.resize(mesh.positions.size());
    // Texture coordinates are read by the position's index, so a mesh must bring at least as many
    // of them as positions; nothing here checks it.
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const std::array<float, 3>& position = mesh.positions[i];
        const std::array<float, 2>& texcoord = mesh.texcoords[i];
        described.vertices[i] = {position[0], position[1], position[2], texcoord[0], texcoord[1]};
    }
    described.normals = std::move(mesh.normals);
    // Sized before the fill because add writes through a bare pointer with no bound of its own:
    // the count must equal the number of calls to add. A polygon of n corners gives n - 2
    // triangles, so corner counts 3, 4 and 5 need 1 + 2 + 3 = 6.
    described.triangles.resize(models::FanTriangleCount(mesh.cornerCounts));
    // A triangle's fields hold 16 bits: a mesh whose numbers pass them holds
    // more vertices or normals than the model library takes, and is refused
    // by their count.
    MeshTriangle* triangle = described.triangles.data();
    const models::Corner* corners = mesh.corners.data();
    const auto add = [&](const models::Corner& a, const models::Corner& b, const models::Corner& c) {
        // Checked at full width, before the casts below cut the numbers to 16 bits. The normals
        // are looked up in described, as the mesh's own were moved out above.
        assert(std::max({a.vertex, b.vertex, c.vertex}) < described.vertices.size());
        assert(std::max({a.normal, b.normal, c.normal}) < described.normals.size());
        *triangle++ = {{static_cast<std::uint16_t>(a.vertex), static_cast<std::uint16_t>(b.vertex),
                        static_cast<std::uint16_t>(c.vertex)},
                       {static_cast<std::uint16_t>(a.normal), static_cast<std::uint16_t>(b.normal),
                        static_cast<std::uint16_t>(c.normal)}};
    };
    // A triangle and a quadrangle have 7 corners against 3 * 2 = 6 and take the fan path; two
    // triangles have 6 and are read straight. A mesh with no polygons also lands here and adds
    // nothing.
    if (3 * mesh.cornerCounts.size() == mesh.corners.size()) {
        // Every polygon a triangle, as every polygon has three corners or
        // more: read straight through.
        for (std::size_t i = 0; i < mesh.corners.size(); i += 3) add(corners[i], corners[i + 1], corners[i + 2]);
    } else {
        models::ForEachFanTriangle(mesh.cornerCounts, [&](std::size_t a, std::size_t b, std::size_t c) {
            add(corners[a], corners[b], corners[c]);
        });
    }
    // Given back at once, so that the next mesh's arrays take the memory
    // just read rather than fresh pages.
    mesh = models::Mesh{};
    return described;
}

}  // namespace

ModelDescription DescribeHostModel(models::Model&& model) {
    ModelDescription description;
    description.meshes.reserve(model.meshes.size());
    for (models::Mesh& mesh : model.meshes) description.meshes.push_back(DescribeMesh(mesh));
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
            // A mesh without colours still uses up its numbers: if it has two quadrangles it takes
            // 0 to 3, and a coloured mesh after it starts at 4.
            polygon += std::int64_t(models::FanTriangleCount(mesh.cornerCounts));
            continue;
        }
        models::ForEachFanTriangle(mesh.cornerCounts, [&](std::size_t a, std::size_t b, std::size_t c) {
            rsdset::PolygonColours& triangle = colours.emplace_back();
            triangle.polygon = polygon++;
            const std::size_t corners[3] = {a, b, c};
            for (std::size_t k = 0; k < 3; ++k) {
                // Two steps: the fan gives places in the corner list, and the corner there gives
                // the vertex, by which colours are stored.
                const std::array<float, 4>& colour = mesh.colours[mesh.corners[corners[k]].vertex];
                triangle.corners[k] = {colour[0], colour[1], colour[2]};
            }
        });
    }
    return colours;
}

}  // namespace host
