#include "fuzz/FuzzChecks.h"

#include "models/Ms3dFile.h"
#include "models/Ms3dModel.h"

#include <bit>
#include <cmath>
#include <map>

namespace {

std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The numbering of each mesh against plain ordered maps over the same bits:
// a vertex per distinct (file vertex, s, t) and a normal per distinct corner
// normal, non-finite normals as (0, 0, 0), each numbered at first use.
std::string CheckNumbering(const host::Ms3dFile& file, const host::ModelDescription& model) {
    for (std::size_t g = 0; g < file.groups.size(); ++g) {
        const host::MeshDescription& mesh = model.meshes[g];
        std::map<std::array<std::uint32_t, 3>, std::size_t> vertices, normals;
        for (std::size_t i = 0; i < file.groups[g].triangleIndices.size(); ++i) {
            const host::Ms3dTriangle triangle = file.Triangle(file.groups[g].triangleIndices[i]);
            for (std::size_t c = 0; c < 3; ++c) {
                const std::size_t vertex =
                    vertices
                        .try_emplace({triangle.vertexIndices[c], Bits(triangle.s[c]), Bits(triangle.t[c])},
                                     vertices.size())
                        .first->second;
                std::array<float, 3> normal = triangle.normals[c];
                if (!std::isfinite(normal[0]) || !std::isfinite(normal[1]) || !std::isfinite(normal[2])) {
                    normal = {0.0f, 0.0f, 0.0f};
                }
                const std::size_t normalNumber =
                    normals.try_emplace({Bits(normal[0]), Bits(normal[1]), Bits(normal[2])}, normals.size())
                        .first->second;
                if (mesh.triangles[i].vertexIndices[c] != vertex ||
                    mesh.triangles[i].normalIndices[c] != normalNumber) {
                    return "mesh " + std::to_string(g) + " triangle " + std::to_string(i) + " corner " +
                           std::to_string(c) + " numbered otherwise than an ordered map numbers it";
                }
                if (vertex >= mesh.vertices.size()) {
                    return "mesh " + std::to_string(g) + " has fewer vertices than its corners number";
                }
                const msVertex& held = mesh.vertices[vertex];
                if (Bits(held.u) != Bits(triangle.s[c]) || Bits(held.v) != Bits(triangle.t[c])) {
                    return "mesh " + std::to_string(g) + " vertex " + std::to_string(vertex) + " has other s, t";
                }
            }
        }
        if (mesh.vertices.size() != vertices.size() || mesh.normals.size() != normals.size()) {
            return "mesh " + std::to_string(g) + " holds other counts than an ordered map gives";
        }
    }
    return {};
}

}  // namespace

std::string CheckMs3dReader(FuzzInput input) {
    const host::Ms3dParseResult parsed = host::ParseMs3d(input);
    if (!parsed.error.empty()) return {};
    host::ModelLoadResult loaded = host::DescribeMs3dModel(parsed.file, ScratchFolder());
    if (!loaded.error.empty()) return {};

    // A model the reader accepts keeps the file's groups and materials, and
    // the model library builds it.
    const host::ModelDescription& model = loaded.description;
    if (model.meshes.size() != parsed.file.groups.size()) return "a mesh count other than the group count";
    if (model.materials.size() != parsed.file.materials.size()) return "a material count other than the file's";
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        if (model.meshes[i].triangles.size() != parsed.file.groups[i].triangleIndices.size()) {
            return "mesh " + std::to_string(i) + " holds other triangles than its group";
        }
    }
    if (std::string fault = CheckNumbering(parsed.file, model); !fault.empty()) return fault;
    for (const host::MaterialDescription& material : model.materials) {
        for (char c : material.diffuseTexture) {
            if ((c > 0 && c < 0x20) || c == 0x7f) return "a texture path with a control character";
        }
    }
    const host::BuildResult built = host::BuildModel(std::move(loaded.description));
    if (!built.model) return "the model library refuses what the reader accepted: " + built.error;
    return {};
}
