// Writes the benchmarks' models as .ms3d files into the folder given on the
// command line, with the TIM images of their textures beside them:
//   large.ms3d  the largest model the format holds, 65534 triangles in seven
//               groups of shared vertices;
//   grid.ms3d   64770 triangles in one textured group: a grid of 256 by 128
//               file vertices, each corner with its own texture coordinates
//               and normal, as a modeller saves a smoothed, mapped surface;
//   half.ms3d   the same kind of grid, 128 by 128 file vertices and 32258
//               triangles: other programs' readers of the format take no
//               more than 32767 triangles.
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

// A grid of columns x rows quads, two triangles each. The texture
// coordinates and normals are computed again at each corner, so the
// numbering has to find the shared ones by their bits.
sample::Model GridModelFile(int columns, int rows) {
    sample::Model model;
    model.materials.push_back({"wood", {0.8f, 0.6f, 0.4f, 1.0f}, "./wood.bmp"});
    const auto height = [](float x, float z) { return 9.0f * std::sin(x / 11.0f) * std::cos(z / 5.0f); };
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            const float x = static_cast<float>(column) * 0.37f - 47.0f;
            const float z = static_cast<float>(row) * 0.41f - 26.0f;
            model.vertices.push_back({{x, height(x, z), z}});
        }
    }
    const auto corner = [=](int row, int column, sample::Triangle& triangle, int c) {
        const float x = static_cast<float>(column) * 0.37f - 47.0f;
        const float z = static_cast<float>(row) * 0.41f - 26.0f;
        const float dx = 9.0f / 11.0f * std::cos(x / 11.0f) * std::cos(z / 5.0f);
        const float dz = -9.0f / 5.0f * std::sin(x / 11.0f) * std::sin(z / 5.0f);
        const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
        triangle.vertices[c] = static_cast<std::uint16_t>(row * (columns + 1) + column);
        triangle.normals[c] = {-dx / length, 1.0f / length, -dz / length};
        triangle.s[c] = static_cast<float>(column) / columns;
        triangle.t[c] = static_cast<float>(row) / rows;
    };
    sample::Group group{"Grid", {}, 0};
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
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

// What a whole .ms3d file holds after its materials and the host does not
// read: animation frames per second, current time, frame count and a joint
// count of 0, so that other programs read the file too.
std::vector<std::uint8_t> WithTrailer(sample::Model model) {
    sample::ByteWriter trailer;
    trailer.F32(24.0f);
    trailer.F32(0.0f);
    trailer.U32(30);
    trailer.U16(0);
    model.trailer.assign(trailer.bytes.begin(), trailer.bytes.end());
    return sample::EncodeMs3d(model);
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
    if (!WriteFile(folder / "large.ms3d", WithTrailer(LargeModelFile())) ||
        !WriteFile(folder / "grid.ms3d", WithTrailer(GridModelFile(255, 127))) ||
        !WriteFile(folder / "half.ms3d", WithTrailer(GridModelFile(127, 127))) ||
        !WriteLargeModelTims(folder.string())) {
        std::fprintf(stderr, "kestrix_make_large_model: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
