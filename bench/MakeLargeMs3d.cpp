// Writes the benchmarks' large model as a .ms3d file, large.ms3d, with the
// TIM images of its textures beside it, into the folder given on the
// command line: the input of bench/memory.sh.
#include "LargeModel.h"
#include "Ms3dWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrix_make_large_model FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const host::ModelDescription large = MakeLargeModel(".");

    // The file holds one list of vertices for the whole model, positions
    // only; texture coordinates and normals belong to each triangle's corners.
    // The groups list their triangles.
    sample::Model model;
    for (const host::MaterialDescription& material : large.materials) {
        model.materials.push_back({material.name, material.diffuse, material.diffuseTexture});
    }
    for (const host::MeshDescription& mesh : large.meshes) {
        const auto vertexBase = static_cast<std::uint16_t>(model.vertices.size());
        for (const msVertex& vertex : mesh.vertices) model.vertices.push_back({{vertex.x, vertex.y, vertex.z}});
        sample::Group group{mesh.name, {}, static_cast<std::int8_t>(mesh.materialIndex)};
        for (const host::MeshTriangle& triangle : mesh.triangles) {
            sample::Triangle corners;
            for (int c = 0; c < 3; ++c) {
                const msVertex& vertex = mesh.vertices[triangle.vertexIndices[c]];
                corners.vertices[c] = static_cast<std::uint16_t>(vertexBase + triangle.vertexIndices[c]);
                corners.normals[c] = mesh.normals[triangle.normalIndices[c]];
                corners.s[c] = vertex.u;
                corners.t[c] = vertex.v;
            }
            corners.groupIndex = static_cast<std::uint8_t>(model.groups.size());
            group.triangles.push_back(static_cast<std::uint16_t>(model.triangles.size()));
            model.triangles.push_back(corners);
        }
        model.groups.push_back(std::move(group));
    }

    const std::vector<std::uint8_t> bytes = sample::EncodeMs3d(model);
    const std::string path = (folder / "large.ms3d").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file == nullptr || std::fclose(file) != 0 || !written || !WriteLargeModelTims(folder.string())) {
        std::fprintf(stderr, "kestrix_make_large_model: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
