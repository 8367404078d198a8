// The numbering of a mesh's vertices and normals from indexed corners, on
// corners chosen to meet its shortcuts: a position met again with another
// texture coordinate or normal, positions that share a place in the
// builder's memory of the last corner at each, and one builder serving
// meshes in turn.
#include "models/MeshBuilding.h"
#include "tests/models/ModelFixtures.h"

#include <gtest/gtest.h>

namespace {

using models::kNoIndex;
using models::MeshCorner;

// Positions 0, 1, 2 and 16 (the rest unused): with 16 places for the last
// corners, 0 and 16 take the same one.
std::vector<std::array<float, 3>> Positions() {
    std::vector<std::array<float, 3>> positions(17, std::array<float, 3>{9, 9, 9});
    positions[0] = {0, 0, 0};
    positions[1] = {1, 0, 0};
    positions[2] = {0, 1, 0};
    positions[16] = {0, 0, 1};
    return positions;
}

const std::vector<std::array<float, 2>> kTexcoords = {{0, 0}, {0.5f, 0.25f}};
const std::vector<std::array<float, 3>> kNormals = {{0, 0, 1}, {1, 0, 0}};

std::string DumpOf(const models::Mesh& mesh) {
    return testing_support::DumpMesh(mesh);
}

// Corner by corner: (0, t0) is vertex 0, (1, t0) 1, (2, t0) 2, (16, t0) 3
// and (0, t1) 4; normal 0 is file normal 0, 1 file normal 1, and 2 the
// made normal of position 1, from the three triangles there: (0, 0, 1) +
// (0, -1, 0) + (1, 1, 1), normalized. The same whether the triangles share
// a table of corners (an indexed mesh) or have a corner each (an OBJ file).
TEST(MeshBuilder, NumbersInFirstUseOrderAsPositionsChangeTheirCorners) {
    const std::vector<std::array<float, 3>> positions = Positions();
    const std::vector<MeshCorner> shared = {{0, 0, 0}, {1, 0, 0},        {2, 0, 0}, {16, 0, 1},
                                            {0, 1, 0}, {1, 0, kNoIndex}, {2, 0, 1}, {16, 0, 0}};
    const std::vector<std::uint32_t> sharedTriangles = {0, 1, 2, 3, 4, 5, 0, 3, 4, 5, 6, 7};
    std::vector<MeshCorner> unshared;
    std::vector<std::uint32_t> unsharedTriangles;
    for (const std::uint32_t corner : sharedTriangles) {
        unsharedTriangles.push_back(std::uint32_t(unshared.size()));
        unshared.push_back(shared[corner]);
    }
    const std::pair<const std::vector<MeshCorner>*, const std::vector<std::uint32_t>*> layouts[] = {
        {&shared, &sharedTriangles}, {&unshared, &unsharedTriangles}};
    for (const auto& [corners, triangles] : layouts) {
        models::MeshBuilder builder;
        models::Mesh mesh;
        ASSERT_EQ(builder.Build({positions, kTexcoords, kNormals}, *corners, *triangles, {}, "mesh", mesh), "");
        EXPECT_EQ(DumpOf(mesh),
                  "mesh \"\" material -1\n"
                  "  v 0 0 0 uv 0 0\n"
                  "  v 1 0 0 uv 0 0\n"
                  "  v 0 1 0 uv 0 0\n"
                  "  v 0 0 1 uv 0 0\n"
                  "  v 0 0 0 uv 0.5 0.25\n"
                  "  n 0 0 1\n"
                  "  n 1 0 0\n"
                  "  n 0.447214 0 0.894427\n"
                  "  p 0 1 2 / 0 0 0\n"
                  "  p 3 4 1 / 1 0 2\n"
                  "  p 0 3 4 / 0 1 0\n"
                  "  p 1 2 3 / 2 1 0\n")
            << corners->size() << " corners";
    }
}

// The second mesh meets the first one's corners in another order and with
// other coordinates: it is numbered afresh, nothing of the first remembered.
TEST(MeshBuilder, NumbersEachMeshAfresh) {
    const std::vector<std::array<float, 3>> positions = Positions();
    const MeshCorner first[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    const MeshCorner second[] = {{2, 0, 0}, {0, 1, 1}, {1, 0, kNoIndex}};
    const std::uint32_t triangle[] = {0, 1, 2};
    models::MeshBuilder builder;
    models::Mesh a, b;
    ASSERT_EQ(builder.Build({positions, kTexcoords, kNormals}, first, triangle, {}, "a", a), "");
    ASSERT_EQ(builder.Build({positions, kTexcoords, kNormals}, second, triangle, {}, "b", b), "");
    EXPECT_EQ(DumpOf(b),
              "mesh \"\" material -1\n"
              "  v 0 1 0 uv 0 0\n"
              "  v 0 0 0 uv 0.5 0.25\n"
              "  v 1 0 0 uv 0 0\n"
              "  n 0 0 1\n"
              "  n 1 0 0\n"
              "  n 0 0 1\n"
              "  p 0 1 2 / 0 1 2\n");
}

// A polygon keeps its corners, numbered as the triangles of its fan would
// number them: the same vertices and normals in the same order, and made
// normals summed over the fan's triangles. A pentagon at positions 0 1 2 16
// 1 (the fan 0 1 2, 0 2 16, 0 16 1, facing +z, +x and +y) and a triangle
// 2 16 0 (facing +x), without normals: position 0 gets (2, 1, 1)
// normalized, 1 (0, 1, 1), 2 (2, 0, 1) and 16 (2, 1, 0).
TEST(MeshBuilder, NumbersAPolygonAsTheTrianglesOfItsFan) {
    const std::vector<std::array<float, 3>> positions = Positions();
    const std::vector<MeshCorner> corners = {{0, 0, kNoIndex}, {1, 0, kNoIndex}, {2, 1, kNoIndex}, {16, 0, kNoIndex},
                                             {1, 1, kNoIndex}, {2, 0, kNoIndex}, {16, 1, kNoIndex}};
    const std::vector<std::uint32_t> polygonCorners = {0, 1, 2, 3, 4, 5, 6, 0};
    const std::vector<std::uint32_t> cornerCounts = {5, 3};
    const std::vector<std::uint32_t> fanCorners = {0, 1, 2, 0, 2, 3, 0, 3, 4, 5, 6, 0};
    models::MeshBuilder builder;
    models::Mesh polygons, triangles;
    ASSERT_EQ(builder.Build({positions, kTexcoords, kNormals}, corners, polygonCorners, cornerCounts, "p", polygons),
              "");
    ASSERT_EQ(builder.Build({positions, kTexcoords, kNormals}, corners, fanCorners, {}, "t", triangles), "");
    EXPECT_EQ(polygons.positions, triangles.positions);
    EXPECT_EQ(polygons.texcoords, triangles.texcoords);
    EXPECT_EQ(polygons.normals, triangles.normals);
    EXPECT_EQ(DumpOf(polygons),
              "mesh \"\" material -1\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 1 0 0 uv 0 0\n"
              "  v 0 1 0 uv 0.5 0.25\n"
              "  v 0 0 1 uv 0 0\n"
              "  v 1 0 0 uv 0.5 0.25\n"
              "  v 0 1 0 uv 0 0\n"
              "  v 0 0 1 uv 0.5 0.25\n"
              "  n 0.816497 0.408248 0.408248\n"
              "  n 0 0.707107 0.707107\n"
              "  n 0.894427 0 0.447214\n"
              "  n 0.894427 0.447214 0\n"
              "  p 0 1 2 3 4 / 0 1 2 3 1\n"
              "  p 5 6 0 / 2 3 0\n");
}

}  // namespace
