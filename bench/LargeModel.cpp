#include "bench/LargeModel.h"

#include <cmath>
#include <cstdio>
#include <vector>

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
    // An 8-bit image of 128 x 64 pixels with its 256-colour palette, whole, so
    // that check and preview take it: each texture in a texture page of its
    // own, its palette in a row of its own below the display areas.
    const auto put16 = [](std::vector<unsigned char>& bytes, unsigned value) {
        bytes.push_back(static_cast<unsigned char>(value));
        bytes.push_back(static_cast<unsigned char>(value >> 8));
    };
    for (unsigned i = 0; i < 3; ++i) {
        std::vector<unsigned char> tim;
        put16(tim, 0x10), put16(tim, 0);
        put16(tim, 0x09), put16(tim, 0);  // 8-bit, a palette block follows
        put16(tim, 12 + 2 * 256), put16(tim, 0);
        put16(tim, 320 + 64 * i), put16(tim, 480 + i), put16(tim, 256), put16(tim, 1);
        for (unsigned colour = 0; colour < 256; ++colour) put16(tim, 0x8000 | (colour * 0x0421 / 8 & 0x7FFF));
        put16(tim, 12 + 128 * 64), put16(tim, 0);
        put16(tim, 448 + 64 * i), put16(tim, 0), put16(tim, 64), put16(tim, 64);
        for (unsigned pixel = 0; pixel < 128 * 64; ++pixel) tim.push_back(static_cast<unsigned char>(pixel * (i + 1)));
        const std::string path = textureFolder + "/" + kTextureNames[i] + ".tim";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return false;
        const bool written = std::fwrite(tim.data(), 1, tim.size(), file) == tim.size();
        if (std::fclose(file) != 0 || !written) return false;
    }
    return true;
}
