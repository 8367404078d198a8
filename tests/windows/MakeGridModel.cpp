// Writes the model that the Windows build's files are compared on, grid.ms3d,
// and its TIM image grid.tim, into the folder given on the command line: one
// mesh of 128 x 256 vertices on a wavy surface, 64770 triangles, one textured
// material. Its face normals take every kind of digit, so a difference in the
// last place of the arithmetic shows in the .ply.
#include "fileio/WholeFile.h"
#include "samples/Ms3dWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 128;
constexpr int kRows = 256;

float HeightAt(float x, float z) {
    return 9.5f * std::sin(x / 7.3f) * std::cos(z / 11.9f) + 0.37f * x;
}

sample::Model MakeGrid() {
    sample::Model model;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const float x = static_cast<float>(column) * 0.83f - 53.0f;
            const float z = static_cast<float>(row) * 0.57f - 72.0f;
            model.vertices.push_back({{x, HeightAt(x, z), z}});
        }
    }
    const auto index = [](int row, int column) { return static_cast<std::uint16_t>(row * kColumns + column); };
    sample::Group group{"Grid", {}, 0};
    for (int row = 0; row + 1 < kRows; ++row) {
        for (int column = 0; column + 1 < kColumns; ++column) {
            const std::uint16_t a = index(row, column), b = index(row, column + 1);
            const std::uint16_t c = index(row + 1, column), d = index(row + 1, column + 1);
            for (const std::array<std::uint16_t, 3>& corners : {std::array{a, c, b}, std::array{b, c, d}}) {
                sample::Triangle triangle;
                triangle.vertices = corners;
                for (int k = 0; k < 3; ++k) {
                    const int vertexRow = corners[k] / kColumns, vertexColumn = corners[k] % kColumns;
                    triangle.s[k] = static_cast<float>(vertexColumn) / (kColumns - 1);
                    triangle.t[k] = static_cast<float>(vertexRow) / (kRows - 1);
                    triangle.normals[k] = {0.0f, 1.0f, 0.0f};
                }
                group.triangles.push_back(static_cast<std::uint16_t>(model.triangles.size()));
                model.triangles.push_back(triangle);
            }
        }
    }
    model.groups.push_back(group);
    model.materials.push_back({"ground", {0.7f, 0.6f, 0.5f, 1.0f}, "grid.bmp"});
    return model;
}

// A 16-bit direct-colour TIM of 64 x 64 pixels, no palette.
std::vector<std::uint8_t> GridImage() {
    constexpr int kSize = 64;
    sample::ByteWriter out;
    out.U32(0x10);
    out.U32(2);  // pixel mode 2: 16-bit, no palette block
    out.U32(12 + kSize * kSize * 2);
    out.U16(640);  // x, y in video memory
    out.U16(0);
    out.U16(kSize);  // width in 16-bit units: one pixel each
    out.U16(kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) out.U16(static_cast<std::uint16_t>(0x8000 | ((x / 2) << 5) | (y / 2)));
    }
    return out.bytes;
}

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    return fileio::WriteWholeFile(path.string(), bytes, error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrix_make_grid_model FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    if (!Write(folder / "grid.ms3d", sample::EncodeMs3d(MakeGrid())) || !Write(folder / "grid.tim", GridImage())) {
        std::fprintf(stderr, "kestrix_make_grid_model: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
