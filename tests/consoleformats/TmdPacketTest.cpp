// Packets taken apart and put together: each layout's words, written by
// hand from the format notes, and what each field holds.
#include "consoleformats/Tmd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace consoleformats;

TEST(TmdPacket, TakesEachLayoutApart) {
    TmdPacket packet;

    // Textured Gouraud quadrangle, lit: (UV, CBA), (UV, TPage), (UV, 0),
    // (UV, 0), then (normal, vertex) per corner; no colours.
    ASSERT_TRUE(DecodeTmdPacket(
        {0x3C,
         0x00,
         12,
         {0x7C403210, 0x0109FF20, 0x00000030, 0x00000140, 0x00050001, 0x00060002, 0x00070003, 0x00080004}},
        packet));
    EXPECT_EQ(packet.corners, 4);
    EXPECT_TRUE(packet.textured);
    EXPECT_EQ(packet.cba, 0x7C40);
    EXPECT_EQ(packet.tpage, 0x0109);
    EXPECT_EQ(std::vector<int>(packet.u, packet.u + 4), (std::vector<int>{0x10, 0x20, 0x30, 0x40}));
    EXPECT_EQ(std::vector<int>(packet.v, packet.v + 4), (std::vector<int>{0x32, 0xFF, 0x00, 0x01}));
    EXPECT_EQ(packet.colourCount, 0);
    EXPECT_EQ(packet.normalCount, 4);
    EXPECT_EQ(std::vector<int>(packet.normals, packet.normals + 4), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<int>(packet.vertices, packet.vertices + 4), (std::vector<int>{5, 6, 7, 8}));

    // Flat quadrangle, lit: colour, (normal, v0), (v1, v2), (v3, 0).
    ASSERT_TRUE(DecodeTmdPacket({0x28, 0x00, 5, {0x28102030, 0x00040009, 0x00060005, 0x00000007}}, packet));
    EXPECT_EQ(packet.colourCount, 1);
    EXPECT_EQ(packet.colours[0], 0x102030u);
    EXPECT_EQ(packet.normalCount, 1);
    EXPECT_EQ(packet.normals[0], 9);
    EXPECT_EQ(std::vector<int>(packet.vertices, packet.vertices + 4), (std::vector<int>{4, 5, 6, 7}));

    // Flat triangle, lit: colour, (normal, v0), (v1, v2).
    ASSERT_TRUE(DecodeTmdPacket({0x20, 0x00, 4, {0x20808080, 0x00010002, 0x00030004}}, packet));
    EXPECT_EQ(packet.normals[0], 2);
    EXPECT_EQ(std::vector<int>(packet.vertices, packet.vertices + 4), (std::vector<int>{1, 4, 3, 0}));

    // Gouraud triangle, unlit: a colour per corner, (v0, v1), (v2, 0).
    ASSERT_TRUE(DecodeTmdPacket({0x31, 0x01, 6, {0x310000FF, 0x0000FF00, 0x00FF0000, 0x00020001, 0x00000003}}, packet));
    EXPECT_EQ(packet.colourCount, 3);
    EXPECT_EQ(packet.colours[2], 0xFF0000u);
    EXPECT_EQ(packet.normalCount, 0);
    EXPECT_EQ(std::vector<int>(packet.vertices, packet.vertices + 3), (std::vector<int>{1, 2, 3}));

    // Two-colour line: two colours, (v0, v1).
    ASSERT_TRUE(DecodeTmdPacket({0x50, 0x01, 4, {0x50010203, 0x00040506, 0x00090008}}, packet));
    EXPECT_EQ(packet.corners, 2);
    EXPECT_EQ(packet.colourCount, 2);
    EXPECT_EQ(std::vector<int>(packet.vertices, packet.vertices + 2), (std::vector<int>{8, 9}));

    // Free-size sprite: (vertex, TPage), (UV, CBA), (width, height); a
    // 16 x 16 one has no size word.
    ASSERT_TRUE(DecodeTmdPacket({0x64, 0x01, 5, {0x01050002, 0x78002010, 0x00200030}}, packet));
    EXPECT_EQ(packet.vertices[0], 2);
    EXPECT_EQ(packet.tpage, 0x0105);
    EXPECT_EQ(packet.cba, 0x7800);
    EXPECT_EQ(packet.u[0], 0x10);
    EXPECT_EQ(packet.v[0], 0x20);
    EXPECT_EQ(packet.spriteWidth, 0x30);
    EXPECT_EQ(packet.spriteHeight, 0x20);
    ASSERT_TRUE(DecodeTmdPacket({0x7C, 0x01, 4, {0x01050002, 0x78002010}}, packet));
    EXPECT_EQ(packet.spriteWidth, 16);
    EXPECT_EQ(packet.spriteHeight, 16);

    // Words that do not fit the mode, and a mode of no primitive.
    EXPECT_FALSE(DecodeTmdPacket({0x20, 0x00, 4, {0x20808080, 0x00000000}}, packet));
    EXPECT_FALSE(DecodeTmdPacket({0x80, 0x00, 4, {}}, packet));
}

// Values that differ in every byte, so that a value in another's place
// shows: vertices 0x0101.., normals 0x0201.., colours R 0x10.., G 0x20..,
// B 0x30.., U 0x41.., V 0x51.., TPage 0x0605, CBA 0x7C07, a sprite's width
// 0x0809 and height 0x090A.
TmdPacket DistinctValues() {
    TmdPacket packet;
    for (int k = 0; k < 4; ++k) {
        packet.vertices[k] = static_cast<std::uint16_t>(0x0101 + k);
        packet.normals[k] = static_cast<std::uint16_t>(0x0201 + k);
        packet.colours[k] = 0x302010u + 0x010101u * static_cast<std::uint32_t>(k);
        packet.u[k] = static_cast<std::uint8_t>(0x41 + k);
        packet.v[k] = static_cast<std::uint8_t>(0x51 + k);
    }
    packet.tpage = 0x0605;
    packet.cba = 0x7C07;
    packet.spriteWidth = 0x0809;
    packet.spriteHeight = 0x090A;
    return packet;
}

struct EncodeCase {
    const char* kind;
    std::uint8_t mode;
    std::uint8_t flag;
    std::uint8_t olen;
    std::vector<std::uint32_t> words;
};

// The words of DistinctValues() in a few layouts, as the format notes lay
// them out: texture words (UV, CBA), (UV, TPage), (UV, 0)..; colour words,
// the first one's fourth byte the mode when untextured; then the indices.
const EncodeCase kEncodeCases[] = {
    {"textured flat triangle, unlit, semi-transparent",
     0x27,
     0x01,
     7,
     {
         0x7C075141,  // (UV0, CBA)
         0x06055242,  // (UV1, TPage)
         0x00005343,  // (UV2, 0)
         0x00302010,  // colour, fourth byte 0: textured
         0x01020101,  // (v0, v1)
         0x00000103,  // (v2, 0)
     }},
    {"gradation quadrangle, lit, double-sided",
     0x28,
     0x06,
     8,
     {
         0x28302010,  // colour 0, fourth byte the mode
         0x00312111,  // colours 1 to 3, fourth byte 0
         0x00322212,  //
         0x00332313,  //
         0x01010201,  // (n0, v0)
         0x01030102,  // (v1, v2)
         0x00000104,  // (v3, 0)
     }},
    {"textured Gouraud quadrangle, lit",
     0x3C,
     0x00,
     12,
     {
         0x7C075141,  // (UV0, CBA)
         0x06055242,  // (UV1, TPage)
         0x00005343,  // (UV2, 0)
         0x00005444,  // (UV3, 0); no colours
         0x01010201,  // (n0, v0)
         0x01020202,  // (n1, v1)
         0x01030203,  // (n2, v2)
         0x01040204,  // (n3, v3)
     }},
    {"textured flat quadrangle, lit, the gradation bit changing nothing",
     0x2C,
     0x04,
     9,
     {
         0x7C075141,  // (UV0, CBA)
         0x06055242,  // (UV1, TPage)
         0x00005343,  // (UV2, 0)
         0x00005444,  // (UV3, 0)
         0x01010201,  // (n0, v0)
         0x01030102,  // (v1, v2)
         0x00000104,  // (v3, 0)
     }},
    {"Gouraud triangle, unlit",
     0x31,
     0x01,
     6,
     {
         0x31302010,  // a colour per corner
         0x00312111,  //
         0x00322212,  //
         0x01020101,  // (v0, v1)
         0x00000103,  // (v2, 0)
     }},
    {"flat triangle, lit",
     0x20,
     0x00,
     4,
     {
         0x20302010,  // colour
         0x01010201,  // (n0, v0)
         0x01030102,  // (v1, v2)
     }},
    {"two-colour line, semi-transparent",
     0x52,
     0x01,
     4,
     {
         0x52302010,  // colour, fourth byte the mode
         0x00312111,  // second colour
         0x01020101,  // (v0, v1)
     }},
    {"free-size sprite, semi-transparent",
     0x66,
     0x01,
     5,
     {
         0x06050101,  // (vertex, TPage)
         0x7C075141,  // (UV, CBA)
         0x090A0809,  // (width, height)
     }},
    {"8 x 8 sprite",
     0x74,
     0x01,
     4,
     {
         0x06050101,  // (vertex, TPage)
         0x7C075141,  // (UV, CBA); no size word
     }},
};

TEST(TmdPacket, PutsEachLayoutTogether) {
    for (const EncodeCase& encodeCase : kEncodeCases) {
        SCOPED_TRACE(encodeCase.kind);
        TmdPrimitive primitive{encodeCase.mode, encodeCase.flag, 0, {}};
        ASSERT_TRUE(EncodeTmdPacket(DistinctValues(), primitive));
        EXPECT_EQ(primitive.olen, encodeCase.olen);
        EXPECT_EQ(std::vector<std::uint32_t>(primitive.words.begin(), primitive.words.end()), encodeCase.words);
    }

    // A mode of no primitive: a line with the textured bit, a sprite
    // without it, kind 0x80.
    for (std::uint8_t mode : {0x44, 0x60, 0x80}) {
        TmdPrimitive primitive{mode, 0x01, 0, {1, 2, 3}};
        EXPECT_FALSE(EncodeTmdPacket(DistinctValues(), primitive)) << int{mode};
        EXPECT_TRUE(primitive.words.empty());
    }
}

// What each layout carries, stated apart from the code: the corners, the
// colour words, the normals, whether it is textured, for a sprite its size
// (-1: free, carried in the packet), and ilen and olen.
struct CarriedCase {
    std::uint8_t mode;
    std::uint8_t flag;
    int corners;
    int colours;
    int normals;
    bool textured;
    int spriteSide;
    std::size_t ilen;
    std::uint8_t olen;
};

// Every layout once, some with the bits that leave the layout as it is
// (semi-transparency, double-sided, gradation on an unlit polygon).
const CarriedCase kCarriedCases[] = {
    {0x20, 0x00, 3, 1, 1, false, 0, 3, 4}, {0x20, 0x04, 3, 3, 1, false, 0, 5, 6},
    {0x21, 0x01, 3, 1, 0, false, 0, 3, 4}, {0x30, 0x02, 3, 1, 3, false, 0, 4, 6},
    {0x32, 0x04, 3, 3, 3, false, 0, 6, 6}, {0x31, 0x05, 3, 3, 0, false, 0, 5, 6},
    {0x24, 0x00, 3, 0, 1, true, 0, 5, 7},  {0x24, 0x04, 3, 0, 1, true, 0, 5, 7},
    {0x25, 0x01, 3, 1, 0, true, 0, 6, 7},  {0x34, 0x00, 3, 0, 3, true, 0, 6, 9},
    {0x36, 0x06, 3, 0, 3, true, 0, 6, 9},  {0x35, 0x01, 3, 3, 0, true, 0, 8, 9},
    {0x28, 0x00, 4, 1, 1, false, 0, 4, 5}, {0x28, 0x04, 4, 4, 1, false, 0, 7, 8},
    {0x29, 0x01, 4, 1, 0, false, 0, 3, 5}, {0x38, 0x00, 4, 1, 4, false, 0, 5, 8},
    {0x38, 0x04, 4, 4, 4, false, 0, 8, 8}, {0x3B, 0x01, 4, 4, 0, false, 0, 6, 8},
    {0x2C, 0x00, 4, 0, 1, true, 0, 7, 9},  {0x2E, 0x04, 4, 0, 1, true, 0, 7, 9},
    {0x2D, 0x05, 4, 1, 0, true, 0, 7, 9},  {0x3C, 0x02, 4, 0, 4, true, 0, 8, 12},
    {0x3C, 0x04, 4, 0, 4, true, 0, 8, 12}, {0x3D, 0x01, 4, 4, 0, true, 0, 10, 12},
    {0x40, 0x01, 2, 1, 0, false, 0, 2, 3}, {0x52, 0x01, 2, 2, 0, false, 0, 3, 4},
    {0x64, 0x01, 1, 0, 0, true, -1, 3, 5}, {0x6E, 0x01, 1, 0, 0, true, 1, 2, 4},
    {0x74, 0x00, 1, 0, 0, true, 8, 2, 4},  {0x7C, 0x01, 1, 0, 0, true, 16, 2, 4},
};

// The values a layout carries, the rest 0, with its counts: what decoding
// its encoded words must give back.
TmdPacket Carried(const TmdPacket& values, const CarriedCase& layout) {
    TmdPacket packet;
    packet.corners = layout.corners;
    packet.colourCount = layout.colours;
    packet.normalCount = layout.normals;
    packet.textured = layout.textured;
    for (int k = 0; k < layout.corners; ++k) packet.vertices[k] = values.vertices[k];
    for (int k = 0; k < layout.colours; ++k) packet.colours[k] = values.colours[k];
    for (int k = 0; k < layout.normals; ++k) packet.normals[k] = values.normals[k];
    if (layout.textured) {
        for (int k = 0; k < layout.corners; ++k) {
            packet.u[k] = values.u[k];
            packet.v[k] = values.v[k];
        }
        packet.tpage = values.tpage;
        packet.cba = values.cba;
    }
    if (layout.spriteSide < 0) {
        packet.spriteWidth = values.spriteWidth;
        packet.spriteHeight = values.spriteHeight;
    } else {
        packet.spriteWidth = packet.spriteHeight = static_cast<std::uint16_t>(layout.spriteSide);
    }
    return packet;
}

TEST(TmdPacket, EveryLayoutComesBackAsItWasPut) {
    const TmdPacket values = DistinctValues();
    for (const CarriedCase& layout : kCarriedCases) {
        SCOPED_TRACE(DescribeTmdPrimitive({layout.mode, layout.flag, 0, {}}));
        TmdPrimitive primitive{layout.mode, layout.flag, 0, {}};
        ASSERT_TRUE(EncodeTmdPacket(values, primitive));
        EXPECT_EQ(primitive.words.size(), layout.ilen);
        EXPECT_EQ(primitive.olen, layout.olen);
        TmdPacket decoded;
        ASSERT_TRUE(DecodeTmdPacket(primitive, decoded));
        EXPECT_EQ(decoded, Carried(values, layout));
    }

    // Every mode and flag that names a primitive: its words are as long as
    // its layout says, and decoding and encoding again gives them back.
    for (int mode = 0; mode < 256; ++mode) {
        for (int flag = 0; flag < 256; ++flag) {
            TmdPrimitive primitive{static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(flag), 0, {}};
            TmdLayout layout;
            const bool known = TmdLayoutOf(primitive.mode, primitive.flag, layout);
            ASSERT_EQ(EncodeTmdPacket(values, primitive), known) << "mode " << mode << " flag " << flag;
            if (!known) continue;
            ASSERT_EQ(primitive.words.size(), static_cast<std::size_t>(layout.ilen));
            ASSERT_EQ(primitive.olen, layout.olen);
            TmdPacket decoded;
            ASSERT_TRUE(DecodeTmdPacket(primitive, decoded));
            TmdPrimitive again{primitive.mode, primitive.flag, 0, {}};
            ASSERT_TRUE(EncodeTmdPacket(decoded, again));
            ASSERT_EQ(again, primitive) << "mode " << mode << " flag " << flag;
        }
    }
}

// A primitive holds its words in place: every layout the library knows must
// fit, and a word beyond that capacity is dropped, leaving a list that fits
// no layout rather than memory written past its end.
TEST(TmdPacket, EveryLayoutsWordsFitInPlace) {
    for (int mode = 0; mode < 256; ++mode) {
        for (int flag = 0; flag < 8; ++flag) {
            TmdLayout layout;
            if (!TmdLayoutOf(static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(flag), layout)) continue;
            EXPECT_LE(static_cast<std::size_t>(layout.ilen), kTmdMostWords) << "mode " << mode << " flag " << flag;
        }
    }
    TmdPrimitive primitive{0x3C, 0x00, 12, {}};
    for (std::uint32_t word = 0; word < kTmdMostWords + 1; ++word) primitive.words.push_back(word);
    EXPECT_EQ(primitive.words.size(), kTmdMostWords);
    EXPECT_EQ(primitive.words[kTmdMostWords - 1], kTmdMostWords - 1);
    primitive.words.resize(kTmdMostWords + 5);
    EXPECT_EQ(primitive.words.size(), kTmdMostWords);
    primitive.words.resize(2);
    primitive.words.resize(3);
    EXPECT_EQ(primitive.words[2], 0u);
}

}  // namespace
