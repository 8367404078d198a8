/*
 * Reads the input twice, with ParseMs3d for the file's plain content and with ReadMs3dModel for
 * the finished model, and holds the second against the first. The counts of meshes, materials and
 * corners are compared first, because CheckNumbering then looks meshes and corners up by the
 * file's groups and triangles without testing the range. The model goes to the model library last,
 * as it is moved away there.
 */
#include "fuzz/FuzzChecks.h"

#include "host/HostModelBuilding.h"
#include "models/Ms3dFile.h"
#include "models/Ms3dModel.h"

#include <bit>
#include <cmath>
#include <map>

namespace {

// Bits serve as map keys because floats with a NaN among them have no consistent order; they also
// keep 0.0 and -0.0 apart.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// The numbering of each mesh against plain ordered maps over the same bits:
// a vertex per distinct (file vertex, s, t) and a normal per distinct corner
// normal, non-finite normals as (0, 0, 0), each numbered at first use.
std::string CheckNumbering(const models::Ms3dFile& file, const models::Model& model) {
    for (std::size_t g = 0; g < file.groups.size(); ++g) {
        const models::Mesh& mesh = model.meshes[g];
        // The maps are new for each mesh, so its numbers start again from 0.
        std::map<std::array<std::uint32_t, 3>, std::size_t> vertices, normals;
        for (std::size_t i = 0; i < file.groups[g].triangleIndices.size(); ++i) {
            const models::Ms3dTriangle triangle = file.Triangle(file.groups[g].triangleIndices[i]);
            for (std::size_t c = 0; c < 3; ++c) {
                // A new key gets the map's size before the insertion as its number; a known key
                // keeps its own. Keys A, B, A, C are thus numbered 0, 1, 0, 2.
                const std::size_t vertex =
                    vertices
                        .try_emplace({triangle.vertexIndices[c], Bits(triangle.s[c]), Bits(triangle.t[c])},
                                     vertices.size())
                        .first->second;
                std::array<float, 3> normal = triangle.normals[c];
                // One bad component replaces the whole normal: (NaN, 1, 0) becomes (0, 0, 0) and
                // shares the number of a normal that was zero already.
                if (!std::isfinite(normal[0]) || !std::isfinite(normal[1]) || !std::isfinite(normal[2])) {
                    normal = {0.0f, 0.0f, 0.0f};
                }
                const std::size_t normalNumber =
                    normals.try_emplace({Bits(normal[0]), Bits(normal[1]), Bits(normal[2])}, normals.size())
                        .first->second;
                // Corners lie in threes in the order of the group's triangles: corner 1 of
                // triangle 2 is number 7.
                const models::Corner& corner = mesh.corners[3 * i + c];
                if (corner.vertex != vertex || corner.normal != normalNumber) {
                    return "mesh " + std::to_string(g) + " triangle " + std::to_string(i) + " corner " +
                           std::to_string(c) + " numbered otherwise than an ordered map numbers it";
                }
                if (vertex >= mesh.texcoords.size()) {
                    return "mesh " + std::to_string(g) + " has fewer vertices than its corners number";
                }
                const std::array<float, 2>& held = mesh.texcoords[vertex];
                if (Bits(held[0]) != Bits(triangle.s[c]) || Bits(held[1]) != Bits(triangle.t[c])) {
                    return "mesh " + std::to_string(g) + " vertex " + std::to_string(vertex) + " has other s, t";
                }
            }
        }
        // The corners prove only the entries they use; equal counts show that the mesh holds no
        // further ones.
        if (mesh.positions.size() != vertices.size() || mesh.normals.size() != normals.size()) {
            return "mesh " + std::to_string(g) + " holds other counts than an ordered map gives";
        }
    }
    return {};
}

}  // namespace

std::string CheckMs3dReader(FuzzInput input) {
    const models::Ms3dParseResult parsed = models::ParseMs3d(input);
    models::Model model;
    base::Diagnostics diagnostics;
    const models::ModelSource source{(ScratchFolder() / "model.ms3d").string(), input, ScratchFolder(), {}, {}};
    const bool read = models::ReadMs3dModel(source, model, diagnostics);
    if (!read) return {};
    // The opposite is allowed: the reader may refuse a file that parses.
    if (!parsed.error.empty()) return "the reader takes a file that does not parse";

    // A model the reader accepts keeps the file's groups and materials, a
    // triangle for each of a group's, and the model library builds it.
    if (model.meshes.size() != parsed.file.groups.size()) return "a mesh count other than the group count";
    if (model.materials.size() != parsed.file.materials.size()) return "a material count other than the file's";
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        const models::Mesh& mesh = model.meshes[i];
        const std::size_t triangles = parsed.file.groups[i].triangleIndices.size();
        // A group of 2 triangles needs the corner counts 3, 3 and 6 corners.
        if (mesh.cornerCounts != std::vector<std::uint32_t>(triangles, 3) || mesh.corners.size() != 3 * triangles) {
            return "mesh " + std::to_string(i) + " holds other triangles than its group";
        }
    }
    if (std::string fault = CheckNumbering(parsed.file, model); !fault.empty()) return fault;
    for (const models::Material& material : model.materials) {
        for (char c : material.diffuseTexture) {
            if ((c > 0 && c < 0x20) || c == 0x7f) return "a texture path with a control character";
        }
    }
    const host::BuildResult built = host::BuildModel(host::DescribeHostModel(std::move(model)));
    if (!built.model) return "the model library refuses what the reader accepted: " + built.error;
    return {};
}
