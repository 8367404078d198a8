// The geometry file, written whole for small models and compared whole.
#include "base/Vector3.h"
#include "rsd/PlyFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using host::MeshDescription;
using host::ModelDescription;

// Writes small models to a geometry file in a temporary folder, reads the file back and compares
// its text. The same two-mesh model goes through smooth and flat shading: the vertex lines are
// shared, while the normals and the indices to them differ. Further cases cover a model without
// triangles and a face normal that overflows, and the last test checks the vector functions on
// their own.
std::string WritePly(const ModelDescription& description, ExportOptions options) {
    host::ModelPointer model = testing_support::MakeModel(description);
    testing_support::TempDir dir;
    const std::string path = dir / "model.ply";
    std::FILE* stream = std::fopen(path.c_str(), "wt");
    EXPECT_NE(stream, nullptr);
    WritePlyFile(stream, host::GetHandle(*model), options);
    // Closing flushes the buffered text, so it has to come before the file is read.
    EXPECT_EQ(std::fclose(stream), 0);
    return testing_support::ReadFile(path);
}

msVertex Vertex(float x, float y, float z) {
    return {x, y, z, 0.0f, 0.0f};
}

// The first mesh: 4 vertices, 3 normals and 7 triangles, among them a
// degenerate one; the second: one triangle of 3 vertices and 3 normals.
ModelDescription TwoMeshes() {
    MeshDescription first;
    first.name = "First";
    first.vertices = {Vertex(0, 0, 0), Vertex(0, 0, 1), Vertex(1, 0, 0), Vertex(1.5f, 2, -3)};
    first.normals = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    // Corners 0 1 2 and 0 2 1 both occur, so that flat shading has to give opposite normals for
    // the two windings. The normal indices vary separately from the corners, which shows up a
    // mix-up of the two in smooth shading.
    first.triangles = {
        {{0, 1, 2}, {0, 1, 2}}, {{0, 2, 1}, {2, 1, 0}}, {{0, 0, 1}, {0, 0, 0}}, {{0, 1, 2}, {1, 1, 1}},
        {{0, 2, 1}, {2, 2, 2}}, {{3, 1, 2}, {0, 1, 2}}, {{0, 2, 1}, {1, 2, 0}},
    };
    MeshDescription second;
    second.name = "Second";
    second.vertices = {Vertex(0, 0, 0), Vertex(0, 0, 5), Vertex(5, 0, 0)};
    second.normals = {{0.5f, 0.25f, -1}, {0, 1, 0}, {-1, 0, 0}};
    // Indices count from 0 within each mesh. In the file this triangle becomes 4 5 6 with normals
    // 3 4 5, moved on by the first mesh's 4 vertices and 3 normals.
    second.triangles = {{{0, 1, 2}, {0, 1, 2}}};
    return {{first, second}, {}};
}

// The y of every vertex is negated, so a y of 0 is printed as -0.000000. The second mesh's
// vertices follow the first's without a break.
constexpr char kVertexLines[] =
    "# Vertex\n"
    "0.000000 -0.000000 0.000000\n"
    "0.000000 -0.000000 1.000000\n"
    "1.000000 -0.000000 0.000000\n"
    "1.500000 -2.000000 -3.000000\n"
    "0.000000 -0.000000 0.000000\n"
    "0.000000 -0.000000 5.000000\n"
    "5.000000 -0.000000 0.000000\n";

TEST(WritePlyFile, SmoothWritesTheHostsNormalsAndIndices) {
    // The counts are sums over both meshes: 4 + 3 vertices, 3 + 3 normals, 7 + 1 polygons. The
    // host's normals are negated in y like the vertices.
    const std::string expected = std::string(
                                     "# Created by MilkShape Kestrix V1.0 by Pellory\n"
                                     "@PLY940102\n"
                                     "# Number of vert, norm, poly\n"
                                     "7 6 8\n") +
                                 kVertexLines +
                                 "# Normal\n"
                                 "0.000000 -1.000000 0.000000\n"
                                 "0.000000 -0.000000 1.000000\n"
                                 "1.000000 -0.000000 0.000000\n"
                                 "0.500000 -0.250000 -1.000000\n"
                                 "0.000000 -1.000000 0.000000\n"
                                 "-1.000000 -0.000000 0.000000\n"
                                 "# Polygon\n"
                                 "0 0 1 2 0 0 1 2 0\n"
                                 "0 0 2 1 0 2 1 0 0\n"
                                 "0 0 0 1 0 0 0 0 0\n"
                                 "0 0 1 2 0 1 1 1 0\n"
                                 "0 0 2 1 0 2 2 2 0\n"
                                 "0 3 1 2 0 0 1 2 0\n"
                                 "0 0 2 1 0 1 2 0 0\n"
                                 "0 4 5 6 0 3 4 5 0\n";
    EXPECT_EQ(WritePly(TwoMeshes(), OPT_SMOOTH_SHADED), expected);
}

// Face normals are unit length; a degenerate triangle gets the zero vector.
TEST(WritePlyFile, FlatWritesOneFaceNormalPerPolygon) {
    // There are as many normals as polygons, and each polygon names its own normal three times.
    // For polygon 5 the edges from corner 3 are (-1.5, -2, 4) and (-0.5, -2, 3); their cross
    // product is (2, 2.5, 2) with a length of about 3.775, which gives 0.529813, 0.662266 and
    // 0.529813, with y negated in the file.
    const std::string expected = std::string(
                                     "# Created by MilkShape Kestrix V1.0 by Pellory\n"
                                     "@PLY940102\n"
                                     "# Number of vert, norm, poly\n"
                                     "7 8 8\n") +
                                 kVertexLines +
                                 "# Normal\n"
                                 "0.000000 -1.000000 0.000000\n"
                                 "0.000000 1.000000 0.000000\n"
                                 "0.000000 0.000000 0.000000\n"
                                 "0.000000 -1.000000 0.000000\n"
                                 "0.000000 1.000000 0.000000\n"
                                 "0.529813 -0.662266 0.529813\n"
                                 "0.000000 1.000000 0.000000\n"
                                 "0.000000 -1.000000 0.000000\n"
                                 "# Polygon\n"
                                 "0 0 1 2 0 0 0 0 0\n"
                                 "0 0 2 1 0 1 1 1 0\n"
                                 "0 0 0 1 0 2 2 2 0\n"
                                 "0 0 1 2 0 3 3 3 0\n"
                                 "0 0 2 1 0 4 4 4 0\n"
                                 "0 3 1 2 0 5 5 5 0\n"
                                 "0 0 2 1 0 6 6 6 0\n"
                                 "0 4 5 6 0 7 7 7 0\n";
    EXPECT_EQ(WritePly(TwoMeshes(), 0), expected);
}

TEST(WritePlyFile, AModelWithoutTrianglesEndsAtThePolygonComment) {
    MeshDescription mesh;
    mesh.vertices = {Vertex(1, -1, 2), Vertex(0.25f, 0.5f, 0.125f)};
    mesh.normals = {{0, 0, -1}};
    const ModelDescription model{{mesh}, {}};
    const std::string head =
        "# Created by MilkShape Kestrix V1.0 by Pellory\n"
        "@PLY940102\n"
        "# Number of vert, norm, poly\n";
    // The text ends at the normal heading because only the smooth file has a normal line to add:
    // flat shading makes one per polygon, and there is no polygon.
    const std::string vertices =
        "# Vertex\n"
        "1.000000 1.000000 2.000000\n"
        "0.250000 -0.500000 0.125000\n"
        "# Normal\n";
    EXPECT_EQ(WritePly(model, 0), head + "2 0 0\n" + vertices + "# Polygon\n");
    EXPECT_EQ(WritePly(model, OPT_SMOOTH_SHADED),
              head + "2 1 0\n" + vertices + "0.000000 -0.000000 -1.000000\n# Polygon\n");
}

TEST(WritePlyFile, AFaceNormalThatOverflowsIsZero) {
    const float big = std::numeric_limits<float>::max();
    MeshDescription mesh;
    // The first edge is twice the largest float long, which a float cannot hold. The file must
    // then show a zero normal rather than inf or nan.
    mesh.vertices = {Vertex(-big, 0, 0), Vertex(big, 0, 0), Vertex(0, big, 0)};
    mesh.normals = {{0, 0, 1}};
    mesh.triangles = {{{0, 1, 2}, {0, 0, 0}}};
    const std::string ply = WritePly({{mesh}, {}}, 0);
    EXPECT_NE(ply.find("# Normal\n0.000000 0.000000 0.000000\n# Polygon\n"), std::string::npos) << ply;
}

TEST(VectorOperations, RoundAsTheFaceNormalNeeds) {
    Vector3 out;
    SubtractVectors({1.0f, 2.0f, 3.0f}, {0.5f, 4.0f, -1.0f}, out);
    EXPECT_EQ(out.x, 0.5f);
    EXPECT_EQ(out.y, -2.0f);
    EXPECT_EQ(out.z, 4.0f);
    // Formed in double precision: the float products alone would round the
    // difference away to zero.
    CrossProduct({8193.0f, 8192.0f, 0.0f}, {8191.0f, 8190.0f, 0.0f}, out);
    // The exact products are 8193 x 8190 = 67100670 and 8192 x 8191 = 67100672. Floats of that
    // size are 4 apart, so both would round to 67100672 and the -2 would be lost.
    EXPECT_EQ(out.z, -2.0f);
    EXPECT_EQ(VectorLength({3.0f, 4.0f, 12.0f}), 13.0f);
    Vector3 n{0.0f, 0.0f, 5.0f};
    NormalizeVector(n);
    EXPECT_EQ(n.z, 1.0f);
    Vector3 zero;
    // A zero vector is divided by its zero length and becomes NaN. A caller that wants a zero
    // normal for a degenerate triangle has to see to that itself.
    NormalizeVector(zero);
    EXPECT_TRUE(std::isnan(zero.x));
}

}  // namespace
