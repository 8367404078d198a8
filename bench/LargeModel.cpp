#include "bench/LargeModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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

// Neighbouring strips each hold a copy of their common edge: column 31 of strip 0 and column 0 of
// strip 1 both give across = 31, hence the same position, normal and u.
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
    // Row by row, 32 vertices to a row, as pushed above; the highest is 151 * 32 + 31 = 4863,
    // which fits 16 bits.
    const auto corner = [](int row, int column) { return static_cast<std::uint16_t>(row * (kColumns + 1) + column); };
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const std::uint16_t a = corner(row, column), b = corner(row, column + 1);
            const std::uint16_t c = corner(row + 1, column), d = corner(row + 1, column + 1);
            // Vertices and normals were pushed in step, so the same indices serve both. The first
            // quad gives 0 32 1 and 1 32 33, both wound to face up like the normals.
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
        // Eight steps of colour raise each 5-bit channel by one: 8 gives 0x0421 and 248 gives
        // 0x7FFF, after which the mask wraps. The top bit makes entry 0 0x8000, not 0.
        for (unsigned colour = 0; colour < 256; ++colour) put16(tim, 0x8000 | (colour * 0x0421 / 8 & 0x7FFF));
        put16(tim, 12 + 128 * 64), put16(tim, 0);
        // The width counts 16-bit units: 64 of them hold 128 one-byte pixels.
        put16(tim, 448 + 64 * i), put16(tim, 0), put16(tim, 64), put16(tim, 64);
        for (unsigned pixel = 0; pixel < 128 * 64; ++pixel) tim.push_back(static_cast<unsigned char>(pixel * (i + 1)));
        const std::string path = textureFolder + "/" + kTextureNames[i] + ".tim";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return false;
        const bool written = std::fwrite(tim.data(), 1, tim.size(), file) == tim.size();
        // fclose is tested first so that the file is closed even after a short write.
        if (std::fclose(file) != 0 || !written) return false;
    }
    return true;
}

namespace {

constexpr int kPictureSize = 256;

// Smooth noise from 0 to 1: a hash at the corners of each unit square,
// blended between them.
double Noise(double x, double y) {
    const auto corner = [](int i, int j) {
        std::uint32_t hash = static_cast<std::uint32_t>(i) * 374761393u + static_cast<std::uint32_t>(j) * 668265263u;
        hash = (hash ^ (hash >> 13)) * 1274126177u;
        return static_cast<double>((hash ^ (hash >> 16)) & 0xFFFF) / 65535.0;
    };
    const int i = static_cast<int>(std::floor(x));
    const int j = static_cast<int>(std::floor(y));
    const double fx = x - i, fy = y - j;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = corner(i, j) + sx * (corner(i + 1, j) - corner(i, j));
    const double bottom = corner(i, j + 1) + sx * (corner(i + 1, j + 1) - corner(i, j + 1));
    return top + sy * (bottom - top);
}

// Four octaves of it, from 0 to 1.
double Grain(double x, double y) {
    double sum = 0.0, weight = 0.5;
    for (int octave = 0; octave < 4; ++octave, x *= 2, y *= 2, weight /= 2) sum += weight * Noise(x, y);
    return sum / 0.9375;
}

// The colour of texture at (x, y), each channel from 0 to 1.
std::array<double, 3> PictureColour(int texture, double x, double y) {
    const double grain = Grain(x / 32.0, y / 32.0);
    switch (texture) {
        case 0: {  // wood: rings around a point off the picture, bent by the grain
            const double rings = 0.5 + 0.5 * std::sin(std::hypot(x + 90.0, y * 0.35 - 40.0) / 5.0 + 6.0 * grain);
            const double shade = 0.55 + 0.45 * rings;
            return {0.62 * shade + 0.1 * grain, 0.42 * shade, 0.22 * shade};
        }
        case 1: {  // stone: grey with veins and speckles
            const double vein = std::abs(std::sin((x + y) / 19.0 + 9.0 * grain));
            const double speck = Noise(x / 2.5, y / 2.5);
            const double grey = 0.35 + 0.3 * grain + 0.15 * vein + 0.12 * speck;
            return {grey, grey * 0.97, grey * 0.9 + 0.05 * speck};
        }
        default: {  // metal: brushed along x, with a blue sheen and rust spots
            const double brushed = Noise(x / 64.0, y * 1.7);
            const double rust = std::max(0.0, Grain(x / 20.0 + 7.0, y / 20.0) - 0.62) * 2.6;
            const double sheen = 0.55 + 0.25 * brushed + 0.15 * std::sin(y / 40.0);
            return {sheen + 0.4 * rust, sheen + 0.05 - 0.2 * rust, sheen + 0.12 - 0.45 * rust};
        }
    }
}

}  // namespace

bool WriteLargeModelPictures(const std::string& textureFolder) {
    // A BMP file: the 14-byte file header, the 40-byte information header,
    // then rows of blue, green and red bytes from the bottom row up, each
    // row a multiple of 4 bytes long (768 here).
    constexpr std::uint32_t kRowBytes = 3 * kPictureSize;
    constexpr std::uint32_t kPixelBytes = kRowBytes * kPictureSize;
    const auto put = [](std::vector<unsigned char>& bytes, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    };
    for (int texture = 0; texture < 3; ++texture) {
        std::vector<unsigned char> bmp{'B', 'M'};
        put(bmp, 54 + kPixelBytes, 4), put(bmp, 0, 4), put(bmp, 54, 4);
        put(bmp, 40, 4), put(bmp, kPictureSize, 4), put(bmp, kPictureSize, 4);
        put(bmp, 1, 2), put(bmp, 24, 2), put(bmp, 0, 4), put(bmp, kPixelBytes, 4);
        put(bmp, 2835, 4), put(bmp, 2835, 4), put(bmp, 0, 4), put(bmp, 0, 4);
        for (int row = kPictureSize - 1; row >= 0; --row) {
            for (int column = 0; column < kPictureSize; ++column) {
                const std::array<double, 3> colour = PictureColour(texture, column, row);
                for (int channel = 2; channel >= 0; --channel) {
                    const double value = std::clamp(colour[static_cast<std::size_t>(channel)], 0.0, 1.0);
                    bmp.push_back(static_cast<unsigned char>(std::lround(value * 255.0)));
                }
            }
        }
        const std::string path = textureFolder + "/" + kTextureNames[texture] + ".bmp";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) return false;
        const bool written = std::fwrite(bmp.data(), 1, bmp.size(), file) == bmp.size();
        if (std::fclose(file) != 0 || !written) return false;
    }
    return true;
}
