// Writes the benchmarks' models as .ms3d files into the folder given on the
// command line, with the TIM images of their textures beside them:
//   large.ms3d  the largest model the format holds, 65534 triangles in seven
//               groups of shared vertices;
//   grid.ms3d   64770 triangles in one textured group: a grid of 256 by 128
//               file vertices, each corner with its own texture coordinates
//               and normal, as a modeller saves a smoothed, mapped surface.
// The inputs of bench/whole.sh and bench/memory.sh.
#include "LargeModel.h"
#include "Ms3dWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

sample::Model LargeModelFile() {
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
    return model;
}

// 64770 = 2 x 255 x 127 triangles. The texture coordinates and normals are
// computed again at each corner, so the numbering has to find the shared
// ones by their bits.
sample::Model GridModelFile() {
    constexpr int kColumns = 255;
    constexpr int kRows = 127;
    sample::Model model;
    model.materials.push_back({"wood", {0.8f, 0.6f, 0.4f, 1.0f}, "./wood.bmp"});
    const auto height = [](float x, float z) { return 9.0f * std::sin(x / 11.0f) * std::cos(z / 5.0f); };
    for (int row = 0; row <= kRows; ++row) {
        for (int column = 0; column <= kColumns; ++column) {
            const float x = static_cast<float>(column) * 0.37f - 47.0f;
            const float z = static_cast<float>(row) * 0.41f - 26.0f;
            model.vertices.push_back({{x, height(x, z), z}});
        }
    }
    const auto corner = [&](int row, int column, sample::Triangle& triangle, int c) {
        const float x = static_cast<float>(column) * 0.37f - 47.0f;
        const float z = static_cast<float>(row) * 0.41f - 26.0f;
        const float dx = 9.0f / 11.0f * std::cos(x / 11.0f) * std::cos(z / 5.0f);
        const float dz = -9.0f / 5.0f * std::sin(x / 11.0f) * std::sin(z / 5.0f);
        const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
        triangle.vertices[c] = static_cast<std::uint16_t>(row * (kColumns + 1) + column);
        triangle.normals[c] = {-dx / length, 1.0f / length, -dz / length};
        triangle.s[c] = static_cast<float>(column) / kColumns;
        triangle.t[c] = static_cast<float>(row) / kRows;
    };
    sample::Group group{"Grid", {}, 0};
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            sample::Triangle first, second;
            corner(row, column, first, 0);
            corner(row + 1, column, first, 1);
            corner(row, column + 1, first, 2);
            corner(row, column + 1, second, 0);
            corner(row + 1, column, second, 1);
            corner(row + 1, column + 1, second, 2);
            for (const sample::Triangle& triangle : {first, second}) {
                group.triangles.push_back(static_cast<std::uint16_t>(model.triangles.size()));
                model.triangles.push_back(triangle);
            }
        }
    }
    model.groups.push_back(std::move(group));
    return model;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrix_make_large_model FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    if (!WriteFile(folder / "large.ms3d", sample::EncodeMs3d(LargeModelFile())) ||
        !WriteFile(folder / "grid.ms3d", sample::EncodeMs3d(GridModelFile())) ||
        !WriteLargeModelTims(folder.string())) {
        std::fprintf(stderr, "kestrix_make_large_model: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
