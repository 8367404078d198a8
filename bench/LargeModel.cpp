#include "LargeModel.h"

#include <cmath>
#include <cstdio>

namespace {

// 65534 = 2 x 7 x 31 x 151: seven strips of 31 by 151 quads, two triangles
// each, on a wavy surface so that the numbers take varied digits.
constexpr int kMeshCount = 7;
constexpr int kColumns = 31;
constexpr int kRows = 151;
constexpr int kAllColumns = kMeshCount * kColumns;

float HeightAt(float x, float z) {
    return 12.0f * std::sin(x / 9.0f) * std::cos(z / 7.0f);
}

host::MeshDescription MakeStrip(int strip) {
    host::MeshDescription mesh;
    mesh.name = "Strip" + std::to_string(strip);
    mesh.materialIndex = strip % 3;
    for (int row = 0; row <= kRows; ++row) {
        for (int column = 0; column <= kColumns; ++column) {
            const int across = strip * kColumns + column;
            const float x = static_cast<float>(across) * 0.73f - 80.0f;
            const float z = static_cast<float>(row) * 0.61f - 46.0f;
            const float u = static_cast<float>(across) / kAllColumns;
            const float v = static_cast<float>(row) / kRows;
            mesh.vertices.push_back({x, HeightAt(x, z), z, u, v});
            // The surface normal from the height's slopes.
            const float dx = 12.0f / 9.0f * std::cos(x / 9.0f) * std::cos(z / 7.0f);
            const float dz = -12.0f / 7.0f * std::sin(x / 9.0f) * std::sin(z / 7.0f);
            const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
            mesh.normals.push_back({-dx / length, 1.0f / length, -dz / length});
        }
    }
    const auto corner = [](int row, int column) { return static_cast<std::uint16_t>(row * (kColumns + 1) + column); };
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const std::uint16_t a = corner(row, column), b = corner(row, column + 1);
            const std::uint16_t c = corner(row + 1, column), d = corner(row + 1, column + 1);
            mesh.triangles.push_back({{a, c, b}, {a, c, b}});
            mesh.triangles.push_back({{b, c, d}, {b, c, d}});
        }
    }
    return mesh;
}

const char* const kTextureNames[] = {"wood", "stone", "metal"};

}  // namespace

host::ModelDescription MakeLargeModel(const std::string& textureFolder) {
    host::ModelDescription model;
    const std::array<float, 4> colours[] = {
        {0.8f, 0.6f, 0.4f, 1.0f}, {0.5f, 0.5f, 0.55f, 1.0f}, {0.9f, 0.9f, 1.0f, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        model.materials.push_back({kTextureNames[i], colours[i], textureFolder + "/" + kTextureNames[i] + ".bmp"});
    }
    for (int strip = 0; strip < kMeshCount; ++strip) model.meshes.push_back(MakeStrip(strip));
    return model;
}

bool WriteLargeModelTims(const std::string& textureFolder) {
    // An 8-bit image with its 256-colour palette: the width word at 540 in
    // 16-bit units (two pixels each), the height word at 542.
    unsigned char header[544] = {0x10, 0, 0, 0, 0x09};
    header[540] = 64;  // 128 pixels wide
    header[542] = 64;  // 64 rows
    for (const char* name : kTextureNames) {
        const std::string path = textureFolder + "/" + name + ".tim";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return false;
        const bool written = std::fwrite(header, sizeof header, 1, file) == 1;
        if (std::fclose(file) != 0 || !written) return false;
    }
    return true;
}
