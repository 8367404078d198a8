// Packets taken apart: each layout's words, built by hand, and what each
// field holds.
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

// A primitive holds its words in place: every layout the library knows must
// fit, and a word beyond the room is dropped, leaving a list that fits no
// layout rather than memory written past its end.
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
