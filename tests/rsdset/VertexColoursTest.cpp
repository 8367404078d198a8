// The vertex colours written into a set: each kind of material line the
// plug-in writes, and those of other tools, against the whole .mat text.
#include "rsdset/MatReader.h"
#include "rsdset/SetWriter.h"
#include "rsdset/VertexColours.h"

#include <gtest/gtest.h>

#include <string>

namespace rsdset {
namespace {

constexpr char kHeader[] = "# Created by MilkShape Kestrix V1.0 by Pellory\n@MAT940801\n# Number of items\n";

// Six triangles, their materials as the .mat text gives them.
RsdSet SetOf(const std::string& materials) {
    RsdSet set;
    set.ply.path = "set.ply";
    set.ply.polygons.resize(6);
    base::Diagnostics diagnostics;
    ParseMatText(kHeader + materials, set.mat, diagnostics);
    EXPECT_TRUE(diagnostics.empty());
    return set;
}

// Red, green and blue corners, then a grey one, a half-dark one and one of
// components past 0 and 1; polygon 5 keeps its line.
TEST(VertexColours, MakesTheLinesUnlitAndGouraudColoured) {
    RsdSet set = SetOf(
        "5\n# Materials\n"
        "0  0 G C 255 255 255\n"
        "1  0 F D 0 0 0 63 0 0 31 0 0 204 153 102\n"
        "2  8 G T 1 0 0 63 0 0 31 0 0\n"
        "3-4  2 G C 10 20 30\n"
        "5  0 G C 1 2 3\n");
    const PolygonColours colours[] = {
        {0, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {1, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {2, {{{0.5f, 0.5f, 0.5f}, {1, 1, 1}, {0.25f, 0, 0}}}},
        {4, {{{-1, 2, 0.1f}, {0, 0, 0}, {1, 1, 1}}}},
    };
    base::Diagnostics diagnostics;
    ApplyVertexColours(set, colours, diagnostics);
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(MakeMatText(set.mat), std::string(kHeader) +
                                        "6\n# Materials\n"
                                        "0  1 G G 255 0 0 0 255 0 0 0 255 0 0 0\n"
                                        "1  1 F H 0 0 0 63 0 0 31 0 0 128 0 0 0 128 0 0 0 128 0 0 0\n"
                                        "2  9 G H 1 0 0 63 0 0 31 0 0 64 64 64 128 128 128 32 0 0 0 0 0\n"
                                        "3-4  2 G C 10 20 30\n"
                                        "5  0 G C 1 2 3\n"
                                        "4  3 G G 0 255 26 0 0 0 255 255 255 0 0 0\n");
}

// A polygon beyond the set, or one that is not a triangle, leaves the set
// as it was.
TEST(VertexColours, RefusesPolygonsItCannotColour) {
    const std::string materials = "1\n# Materials\n0-5  0 G C 255 255 255\n";
    for (const std::int64_t polygon : {6, 2}) {
        RsdSet set = SetOf(materials);
        set.ply.polygons[2].type = PolygonType::Quadrangle;
        const PolygonColours colours[] = {{0, {}}, {polygon, {}}};
        base::Diagnostics diagnostics;
        ApplyVertexColours(set, colours, diagnostics);
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(base::FormatDiagnostic(diagnostics[0]),
                  polygon == 6 ? "set.ply: error: polygon 6 is not in the set (6 polygons): the vertex colours of the "
                                 "model are not written"
                               : "set.ply: error: polygon 2 is not a triangle: the vertex colours of the model are not "
                                 "written");
        EXPECT_EQ(MakeMatText(set.mat), std::string(kHeader) + materials);
    }
}

}  // namespace
}  // namespace rsdset
