#include "consoleformats/Tmd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace consoleformats;
using Bytes = std::vector<std::uint8_t>;

// Two objects: a lit flat triangle over three vertices and a normal, then a
// 1 x 1 sprite over one vertex and no normals.
const Bytes kTwoObjects = {
    0x41, 0x00, 0x00, 0x00,  // ID
    0x00, 0x00, 0x00, 0x00,  // flags
    0x02, 0x00, 0x00, 0x00,  // two objects
    // object 0; offsets count from byte 12
    0x48, 0x00, 0x00, 0x00,  // vertices at 72
    0x03, 0x00, 0x00, 0x00,  // 3 vertices
    0x60, 0x00, 0x00, 0x00,  // normals at 96
    0x01, 0x00, 0x00, 0x00,  // 1 normal
    0x38, 0x00, 0x00, 0x00,  // primitives at 56, behind the table
    0x01, 0x00, 0x00, 0x00,  // 1 primitive
    0x00, 0x00, 0x00, 0x00,  // scale 0
    // object 1
    0x74, 0x00, 0x00, 0x00,  // vertices at 116
    0x01, 0x00, 0x00, 0x00,  // 1 vertex
    0x7C, 0x00, 0x00, 0x00,  // normals at 124, the end
    0x00, 0x00, 0x00, 0x00,  // no normals
    0x68, 0x00, 0x00, 0x00,  // primitives at 104
    0x01, 0x00, 0x00, 0x00,  // 1 primitive
    0xFE, 0xFF, 0xFF, 0xFF,  // scale -2
    // object 0's primitive: olen 4, ilen 3, flag 0, mode 0x20
    0x04, 0x03, 0x00, 0x20,  //
    0x80, 0x80, 0x80, 0x20,  // grey, fourth byte the mode
    0x00, 0x00, 0x00, 0x00,  // normal 0, vertex 0
    0x01, 0x00, 0x02, 0x00,  // vertices 1, 2
    // object 0's vertices
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0 0 0
    0x64, 0x00, 0x9C, 0xFF, 0x00, 0x00, 0x00, 0x00,  // 100 -100 0
    0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00,  // -32768 32767 1
    // object 0's normal
    0x00, 0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00,  // 0 -4096 0
    // object 1's primitive: olen 4, ilen 2, flag 1 (unlit), mode 0x6C (1 x 1 sprite)
    0x04, 0x02, 0x01, 0x6C,  //
    0x00, 0x00, 0x05, 0x01,  // vertex 0, TPage 0x0105
    0x10, 0x20, 0x00, 0x78,  // U 0x10 V 0x20, CBA 0x7800
    // object 1's vertex
    0x0A, 0x00, 0x14, 0x00, 0x1E, 0x00, 0x00, 0x00,  // 10 20 30
};

TmdModel TwoObjects() {
    TmdModel model;
    TmdObject triangle;
    triangle.vertices = {{0, 0, 0, 0}, {100, -100, 0, 0}, {-32768, 32767, 1, 0}};
    triangle.normals = {{0, -4096, 0, 0}};
    triangle.primitives = {{0x20, 0x00, 4, {0x20808080, 0x00000000, 0x00020001}}};
    TmdObject sprite;
    sprite.vertices = {{10, 20, 30, 0}};
    sprite.primitives = {{0x6C, 0x01, 4, {0x01050000, 0x78002010}}};
    sprite.scale = -2;
    model.objects = {triangle, sprite};
    return model;
}

TEST(Tmd, WritesTheLayoutOfTheLinker) {
    EXPECT_EQ(WriteTmd(TwoObjects()), kTwoObjects);
}

TEST(Tmd, ReadsWhatItWrites) {
    TmdModel model;
    std::string error;
    ASSERT_TRUE(ReadTmd(kTwoObjects, model, error)) << error;
    EXPECT_EQ(model, TwoObjects());
}

TEST(Tmd, EveryTruncatedPrefixIsRefused) {
    for (std::size_t size = 0; size < kTwoObjects.size(); ++size) {
        Bytes prefix(kTwoObjects.begin(), kTwoObjects.begin() + static_cast<std::ptrdiff_t>(size));
        TmdModel model;
        std::string error;
        EXPECT_FALSE(ReadTmd(prefix, model, error)) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
}

// A model of many blocks' bytes is handed on block by block, each whole
// and in order, and the writing stops at the first block refused.
TEST(Tmd, WritesALargeModelInBlocks) {
    TmdModel model = TwoObjects();
    TmdObject& triangle = model.objects[0];
    for (int i = 0; i < 20000; ++i) triangle.primitives.push_back(triangle.primitives[0]);
    std::vector<std::size_t> sizes;
    Bytes joined;
    ASSERT_TRUE(WriteTmdInBlocks(model, [&](std::span<const std::uint8_t> block) {
        sizes.push_back(block.size());
        joined.insert(joined.end(), block.begin(), block.end());
        return true;
    }));
    // 136 bytes of the two objects and 16 for each added primitive.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{65536, 65536, 65536, 65536, 57992}));
    TmdModel read;
    std::string error;
    ASSERT_TRUE(ReadTmd(joined, read, error)) << error;
    EXPECT_EQ(read, model);

    int offered = 0;
    EXPECT_FALSE(WriteTmdInBlocks(model, [&offered](std::span<const std::uint8_t>) { return ++offered < 2; }));
    EXPECT_EQ(offered, 2);
}

// Another tool may lay the blocks out in any order and share them.
TEST(Tmd, ReadsBlocksWhereverTheTablePoints) {
    Bytes bytes = kTwoObjects;
    // Object 1's vertices become object 0's first vertex.
    bytes[12 + 28] = 0x48;
    TmdModel model;
    std::string error;
    ASSERT_TRUE(ReadTmd(bytes, model, error)) << error;
    EXPECT_EQ(model.objects[1].vertices[0], (TmdVector{0, 0, 0, 0}));
}

struct Fault {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
    const char* error;
};

const Fault kFaults[] = {
    {"id", 0, 0x40, "not a TMD model: its ID word is 0x00000040, not 0x00000041"},
    {"addresses", 4, 0x01, "flag bit 0 is set: the offsets are addresses of a model in memory, not offsets in a file"},
    {"objects", 8, 0x05, "truncated in the object table: 5 objects need 140 bytes, 124 follow the header"},
    {"vertices", 16, 0x0E, "object 0: its 14 vertices at offset 72 pass the end of the file"},
    {"offset near the top", 15, 0xFF, "object 0: its 3 vertices at offset 4278190152 pass the end of the file"},
    {"normals", 20, 0x75, "object 0: its 1 normals at offset 117 pass the end of the file"},
    {"primitives", 32, 0x20, "object 0: its 32 primitives at offset 56 pass the end of the file"},
    {"mode", 68 + 3, 0x80, "object 0: primitive 0: mode 0x80 names no primitive"},
    {"line mode", 68 + 3, 0x48, "object 0: primitive 0: mode 0x48 names no primitive"},
    {"ilen", 68 + 1, 0x04, "object 0: primitive 0: a flat triangle, lit has ilen 3 and olen 4, not ilen 4 and olen 4"},
    {"olen", 68, 0x05, "object 0: primitive 0: a flat triangle, lit has ilen 3 and olen 4, not ilen 3 and olen 5"},
    {"flag", 68 + 2, 0x04,
     "object 0: primitive 0: a gradation triangle, lit has ilen 5 and olen 6, not ilen 3 and olen 4"},
    {"vertex", 68 + 14, 0x03, "object 0: primitive 0: vertex index 3 is out of range (3 vertices)"},
    {"normal", 68 + 8, 0x01, "object 0: primitive 0: normal index 1 is out of range (1 normals)"},
    {"sprite vertex", 116 + 4, 0x01, "object 1: primitive 0: vertex index 1 is out of range (1 vertices)"},
};

class TmdFault : public testing::TestWithParam<Fault> {};

TEST_P(TmdFault, IsRefusedWithItsPlace) {
    Bytes bytes = kTwoObjects;
    bytes[GetParam().offset] = GetParam().value;
    TmdModel model;
    std::string error;
    EXPECT_FALSE(ReadTmd(bytes, model, error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Faults, TmdFault, testing::ValuesIn(kFaults), [](const testing::TestParamInfo<Fault>& param) {
    std::string name = param.param.what;
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return name;
});

// The packet sizes of every layout, as the library builds them.
struct LayoutCase {
    std::uint8_t mode;
    std::uint8_t flag;
    int ilen;
    int olen;
    const char* kind;
};

const LayoutCase kLayouts[] = {
    {0x20, 0x00, 3, 4, "flat triangle, lit"},
    {0x20, 0x04, 5, 6, "gradation triangle, lit"},
    {0x30, 0x00, 4, 6, "Gouraud triangle, lit"},
    {0x30, 0x04, 6, 6, "Gouraud triangle, lit"},
    {0x24, 0x00, 5, 7, "textured flat triangle, lit"},
    {0x34, 0x00, 6, 9, "textured Gouraud triangle, lit"},
    {0x28, 0x00, 4, 5, "flat quadrangle, lit"},
    {0x28, 0x04, 7, 8, "gradation quadrangle, lit"},
    {0x38, 0x02, 5, 8, "Gouraud quadrangle, lit, double-sided"},
    {0x2C, 0x00, 7, 9, "textured flat quadrangle, lit"},
    {0x3C, 0x00, 8, 12, "textured Gouraud quadrangle, lit"},
    {0x21, 0x01, 3, 4, "flat triangle, unlit"},
    {0x31, 0x01, 5, 6, "Gouraud triangle, unlit"},
    {0x25, 0x01, 6, 7, "textured flat triangle, unlit"},
    {0x35, 0x01, 8, 9, "textured Gouraud triangle, unlit"},
    {0x29, 0x01, 3, 5, "flat quadrangle, unlit"},
    {0x39, 0x01, 6, 8, "Gouraud quadrangle, unlit"},
    {0x2F, 0x01, 7, 9, "textured flat quadrangle, unlit, semi-transparent"},
    {0x3D, 0x01, 10, 12, "textured Gouraud quadrangle, unlit"},
    {0x40, 0x01, 2, 3, "line"},
    {0x52, 0x01, 3, 4, "two-colour line, semi-transparent"},
    {0x64, 0x01, 3, 5, "free-size sprite"},
    {0x6C, 0x01, 2, 4, "1 x 1 sprite"},
    {0x74, 0x01, 2, 4, "8 x 8 sprite"},
    {0x7E, 0x01, 2, 4, "16 x 16 sprite, semi-transparent"},
};

TEST(Tmd, KnowsEveryLayout) {
    for (const LayoutCase& layout : kLayouts) {
        SCOPED_TRACE(layout.kind);
        TmdLayout found;
        ASSERT_TRUE(TmdLayoutOf(layout.mode, layout.flag, found));
        EXPECT_EQ(found.ilen, layout.ilen);
        EXPECT_EQ(found.olen, layout.olen);
        EXPECT_EQ(DescribeTmdPrimitive({layout.mode, layout.flag, 0, {}}), layout.kind);
    }
}

}  // namespace
