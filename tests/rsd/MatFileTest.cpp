// The material file: the five line forms, colours and texture coordinates.
#include "rsd/MatFile.h"
#include "tests/rsd/WriterOutput.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using testing_support::MakeModel;
using testing_support::WrittenText;

// Writes material files for small models and compares them whole, one line per polygon after the
// head and the count. The material, the options and the texture table together choose the form of
// a line: C for a plain colour, T for a texture, D for a texture with a colour. The later tests
// keep to one triangle and vary a single input, so that a difference points at one number.
constexpr char kHead[] =
    "# Created by MilkShape Kestrix V1.0 by Pellory\n"
    "@MAT940801\n"
    "# Number of items\n";

// A material of -1 means none. The u of the third corner can be set so that a test can follow one
// coordinate into the line.
host::MeshDescription MeshOf(int material, std::size_t triangles, float u2 = 0.5f) {
    host::MeshDescription mesh;
    mesh.name = "mesh";
    mesh.materialIndex = material;
    mesh.vertices = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, u2, 1}};
    mesh.normals = {{0, 0, 1}};
    mesh.triangles.assign(triangles, host::MeshTriangle{{0, 1, 2}, {0, 0, 0}});
    return mesh;
}

// Meshes without material, coloured, and textured twice with one texture
// through two materials; the texture is entry 2 of the table.
host::ModelDescription MixedModel() {
    // The first mesh has two triangles, so polygons 0 and 1 have no material, 2 is red, and 3 and
    // 4 share wood.bmp through different materials.
    return {{MeshOf(-1, 2), MeshOf(0, 1), MeshOf(1, 1), MeshOf(2, 1)},
            {{"red", {1.0f, 0.5f, 0.0f, 1}, ""},
             {"white", {1, 1, 1, 1}, "wood.bmp"},
             {"mixed", {0.25f, 0.75f, 0.1f, 1}, "wood.bmp"}}};
}

// Slot 1 differs from slot 2 only in the case of its name and in its size. A lookup that ignored
// case would write entry 1 and coordinates scaled by 8 instead of 64 and 32.
TextureTable WoodAtTwo() {
    TextureTable table;
    table.slots[0] = {"stone.bmp", 16, 16};
    table.slots[1] = {"Wood.bmp", 8, 8};
    table.slots[2] = {"wood.bmp", 64, 32};
    table.count = 3;
    return table;
}

std::string Written(const host::ModelDescription& description, ExportOptions options,
                    const TextureTable& table = WoodAtTwo()) {
    host::ModelPointer model = MakeModel(description);
    if (!model) return {};
    return WrittenText([&](std::FILE* stream) { WriteMatFile(stream, host::GetHandle(*model), options, table); });
}

TEST(WriteMatFile, ChoosesTheFormByMaterialAndOptions) {
    // In the textured lines, 2 is the table entry, followed by u and v of the three corners in
    // pixels: 0 0, then 1 x 64 and 0, then 0.5 x 64 and 1 x 32. Without OPT_COLOURS, or without a
    // material, an untextured polygon gets the grey 128.
    const std::pair<ExportOptions, const char*> cases[] = {
        {0,
         "0  0 F C 128 128 128\n"
         "1  0 F C 128 128 128\n"
         "2  0 F C 128 128 128\n"
         "3  0 F C 128 128 128\n"
         "4  0 F C 128 128 128\n"},
        {OPT_COLOURS,
         "0  0 F C 128 128 128\n"
         "1  0 F C 128 128 128\n"
         "2  0 F C 255 127 0\n"
         "3  0 F C 255 255 255\n"
         "4  0 F C 63 191 25\n"},
        {OPT_TEXTURES | OPT_SMOOTH_SHADED,
         "0  0 G C 128 128 128\n"
         "1  0 G C 128 128 128\n"
         "2  0 G C 128 128 128\n"
         "3  8 G T 2 0 0 64 0 32 32 0 0\n"
         "4  8 G T 2 0 0 64 0 32 32 0 0\n"},
        {OPT_TEXTURES | OPT_COLOURS | OPT_SMOOTH_SHADED,
         "0  0 G C 128 128 128\n"
         "1  0 G C 128 128 128\n"
         "2  0 G C 255 127 0\n"
         "3  0 G D 2 0 0 64 0 32 32 0 0 255 255 255\n"
         "4  0 G D 2 0 0 64 0 32 32 0 0 63 191 25\n"},
    };
    for (const auto& [options, lines] : cases) {
        EXPECT_EQ(Written(MixedModel(), options), std::string(kHead) + "5\n# Materials\n" + lines) << options;
    }
}

TEST(WriteMatFile, EmptyModelWritesNoLines) {
    EXPECT_EQ(Written({{MeshOf(-1, 0)}, {}}, kAllOptions), std::string(kHead) + "0\n# Materials\n");
}

TEST(WriteMatFile, TruncatesColoursTowardZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Values are scaled by 255 and cut, not rounded: -0.5 gives -127.5 and so -127, where rounding
    // down would give -128. Nothing is held to 0 to 255, so 2.0 becomes 510. NaN becomes 0, and
    // what an int cannot hold becomes its nearest limit.
    const std::pair<float, const char*> cases[] = {
        {1.0f, "255"},
        {0.5f, "127"},
        {2.0f, "510"},
        {-0.5f, "-127"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {nan, "0"},
        {0.999f, "254"},
        {1e30f, "2147483647"},
        {-1e30f, "-2147483648"},
        {infinity, "2147483647"},
    };
    for (const auto& [red, written] : cases) {
        const host::ModelDescription model{{MeshOf(0, 1)}, {{"m", {red, 0, 1, 1}, ""}}};
        EXPECT_EQ(Written(model, OPT_COLOURS), std::string(kHead) + "1\n# Materials\n0  0 F C " + written + " 0 255\n")
            << red;
    }
}

TEST(WriteMatFile, ScalesCoordinatesByTheTextureSize) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // u of the third corner, on a texture 64 pixels wide.
    const std::pair<float, const char*> cases[] = {
        {-0.01f, "0"}, {1.0f, "64"}, {1.5f, "96"}, {0.999f, "63"}, {-1.0f, "-64"}, {nan, "0"}, {1e30f, "2147483647"},
    };
    // The product is cut toward zero as well: 0.999 x 64 is 63.936 and gives 63, and -0.01 x 64
    // gives 0. Coordinates outside the texture are not wrapped, so 1.5 stays 96.
    for (const auto& [u, written] : cases) {
        const host::ModelDescription model{{MeshOf(0, 1, u)}, {{"m", {1, 1, 1, 1}, "wood.bmp"}}};
        EXPECT_EQ(Written(model, OPT_TEXTURES),
                  std::string(kHead) + "1\n# Materials\n0  8 F T 2 0 0 64 0 " + written + " 32 0 0\n")
            << u;
    }
}

TEST(WriteMatFile, TextureMissingFromTheTableLeavesTheMeshUntextured) {
    // The table has no brick.bmp, so the polygon falls back to the C form with the material's
    // colour, even with textures switched on.
    const host::ModelDescription model{{MeshOf(0, 1)}, {{"m", {1, 1, 1, 1}, "brick.bmp"}}};
    EXPECT_EQ(Written(model, kAllOptions), std::string(kHead) + "1\n# Materials\n0  0 G C 255 255 255\n");
}

// The longest text that all of a mesh's lines share: three colour values of
// eleven characters each, alone and behind the texture's pixels.
TEST(WriteMatFile, WritesTheLongestColoursWhole) {
    const host::ModelDescription model{{MeshOf(0, 1)}, {{"m", {-1e30f, -1e30f, -1e30f, 1}, "wood.bmp"}}};
    EXPECT_EQ(Written(model, OPT_COLOURS),
              std::string(kHead) + "1\n# Materials\n0  0 F C -2147483648 -2147483648 -2147483648\n");
    EXPECT_EQ(
        Written(model, OPT_COLOURS | OPT_TEXTURES),
        std::string(kHead) + "1\n# Materials\n0  0 F D 2 0 0 64 0 32 32 0 0 -2147483648 -2147483648 -2147483648\n");
}

}  // namespace
