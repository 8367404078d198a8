/*
 * Checks that the RSD reader turns text into the right values. The first test reads the cube set
 * from disk and compares samples of its geometry, materials and groups; the second hands short
 * texts straight to the PLY and GRP parsers. Both expect no diagnostics, and sizes are asserted
 * before elements are indexed, so that a short result ends the test instead of reading past a
 * vector.
 */
#include "CheckFixtures.h"
#include "RsdReader.h"

#include <gtest/gtest.h>

namespace check {
namespace {

using fixtures::DataPath;

// The cube in the test data is written as the dev kit's converters write:
// CR LF, tabs, comments between the lines, exponent numbers, quadrangles,
// polygon ranges and lists, and every material type.
TEST(RsdReader, ReadsASetInTheDevKitsConventions) {
    Diagnostics diagnostics;
    RsdSet set = ReadRsdSet((DataPath("cube") / "cube.rsd").string(), diagnostics);
    EXPECT_EQ(fixtures::FindingLines(diagnostics, DataPath("cube")), std::vector<std::string>{});

    EXPECT_EQ(set.ntex, 1);
    // Fatal, because at(0) below would throw if the texture were missing.
    ASSERT_EQ(set.textures.count(0), 1u);
    EXPECT_EQ(set.textures.at(0).name, "cube.tim");
    EXPECT_EQ(set.textures.at(0).line, 9);

    const PlyGeometry& ply = set.ply;
    ASSERT_TRUE(ply.complete);
    ASSERT_EQ(ply.vertices.size(), 8u);
    ASSERT_EQ(ply.normals.size(), 6u);
    ASSERT_EQ(ply.polygons.size(), 7u);
    // Exact comparison of doubles is sound here, since these whole numbers have exact binary
    // forms.
    EXPECT_EQ(ply.vertices[0].x, -100.0);  // -1.000000E+02
    EXPECT_EQ(ply.vertices[4].z, 100.0);   // 1e2
    EXPECT_EQ(ply.vertices[6].y, 100.0);   // blanks before and between
    EXPECT_EQ(ply.vertices[6].line, 12);
    EXPECT_EQ(ply.normals[4].y, -1.0);
    const PlyPolygon& front = ply.polygons[0];
    EXPECT_EQ(front.type, PolygonType::Quadrangle);
    EXPECT_EQ(front.vertices, (std::array<std::int64_t, 4>{0, 1, 2, 3}));
    const PlyPolygon& bottom = ply.polygons[6];  // behind a comment line
    EXPECT_EQ(bottom.type, PolygonType::Triangle);
    // The file gives a triangle four indexes as well; the unused fourth is kept as read, here 0.
    EXPECT_EQ(bottom.vertices, (std::array<std::int64_t, 4>{3, 7, 6, 0}));
    EXPECT_EQ(bottom.normals, (std::array<std::int64_t, 4>{5, 5, 5, 0}));
    EXPECT_EQ(bottom.line, 29);

    const MatMaterials& mat = set.mat;
    ASSERT_TRUE(mat.complete);
    ASSERT_EQ(mat.entries.size(), 5u);
    const MatEntry& list = mat.entries[1];  // 1,3  9  G  T
    // Each item of a list becomes a range of its own: "1,3" gives 1 to 1 and 3 to 3, whereas "5-6"
    // below gives a single range with both ends included.
    ASSERT_EQ(list.polygons.size(), 2u);
    EXPECT_EQ(list.polygons[0].first, 1);
    EXPECT_EQ(list.polygons[1].first, 3);
    EXPECT_EQ(list.polygons[1].last, 3);
    EXPECT_EQ(list.flag, 9u);
    EXPECT_EQ(list.shading, 'G');
    EXPECT_EQ(list.type, 'T');
    EXPECT_EQ(list.points[1].u, 7);
    EXPECT_EQ(list.points[3].v, 7);
    const MatEntry& gradient = mat.entries[2];
    EXPECT_EQ(gradient.type, 'G');
    EXPECT_EQ(gradient.colours[2].blue, 255);
    EXPECT_EQ(gradient.colours[3].green, 255);
    const MatEntry& textureAndColour = mat.entries[3];  // flag 1d
    // Flags are written in hexadecimal without a prefix, so the text 1d means 29.
    EXPECT_EQ(textureAndColour.flag, 0x1du);
    EXPECT_EQ(textureAndColour.colours[0].blue, 255);
    EXPECT_EQ(textureAndColour.colours[3].blue, 255);  // one colour for all corners
    const MatEntry& range = mat.entries[4];            // 5-6 ... H
    EXPECT_EQ(range.polygons[0].first, 5);
    EXPECT_EQ(range.polygons[0].last, 6);
    EXPECT_EQ(range.type, 'H');
    EXPECT_EQ(range.colours[1].green, 255);
    EXPECT_EQ(range.line, 10);

    const GrpGroups& grp = set.grp;
    ASSERT_TRUE(grp.complete);
    ASSERT_EQ(grp.groups.size(), 2u);
    EXPECT_EQ(grp.groups[0].name, "Sides and top");
    // The count from the group's head line, in polygons; the size below it counts the lines that
    // list them.
    EXPECT_EQ(grp.groups[0].polygonCount, 5);
    ASSERT_EQ(grp.groups[0].polygons.size(), 2u);
    EXPECT_EQ(grp.groups[0].polygons[0].last, 3);
    EXPECT_EQ(grp.groups[0].polygons[1].line, 7);
    EXPECT_EQ(grp.groups[1].name, "bottom");
}

// LF alone, zero groups, and a file without a line end at its end.
TEST(RsdReader, ReadsLfFilesAndZeroGroups) {
    Diagnostics diagnostics;
    PlyGeometry ply;
    // The parser receives text alone, so the caller sets the path beforehand.
    ply.path = "t.ply";
    // The only polygon line ends with the text itself; a reader that waits for a line feed would
    // lose it and find 0 polygons.
    ParsePlyText("@PLY940102\n3 1 1\n0 0 0\n1 0 0\n0 1 0\n0 0 -1\n0 0 1 2 0 0 0 0 0", ply, diagnostics);
    GrpGroups grp;
    grp.path = "t.grp";
    ParseGrpText("@GRP940102\n#Number of Groups\n0\n", grp, diagnostics);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(diagnostics.empty()) << FormatDiagnostic(diagnostics.front());
    EXPECT_TRUE(ply.complete);
    EXPECT_EQ(ply.polygons.size(), 1u);
    // A count of 0 is a complete file, to be told apart from one whose reading broke off.
    EXPECT_TRUE(grp.complete);
    EXPECT_TRUE(grp.groups.empty());
}

}  // namespace
}  // namespace check
