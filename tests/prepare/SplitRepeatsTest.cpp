// The pass that cuts polygons where their texture repeats, on meshes built
// in code.
#include "prepare/SplitRepeats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using models::Mesh;
using models::TextureWrap;
using prepare::RepeatSplits;
using prepare::RepeatTexture;

// A 30 x 20 quad, corners around it, its coordinates running from s0, t0 at
// its top left to s1, t1 at its bottom right.
Mesh Quad(float s0, float s1, float t0 = 0.0f, float t1 = 1.0f) {
    Mesh mesh;
    mesh.name = "floor";
    mesh.material = 0;
    mesh.positions = {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {0, 20, 0}};
    mesh.texcoords = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
    mesh.normals = {{0, 0, -1}};
    mesh.corners = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    mesh.cornerCounts = {4};
    return mesh;
}

// A piece as the tests see it: where it lies across, and its s at its left
// and right.
struct PieceAcross {
    float left = 0, right = 0;
    float sLeft = 0, sRight = 0;
};

void PrintTo(const PieceAcross& piece, std::ostream* out) {
    *out << "x " << piece.left << " to " << piece.right << ", s " << piece.sLeft << " to " << piece.sRight;
}

std::vector<PieceAcross> PiecesAcross(const Mesh& mesh) {
    std::vector<PieceAcross> pieces;
    std::size_t first = 0;
    for (const std::uint32_t count : mesh.cornerCounts) {
        PieceAcross piece{1e9f, -1e9f, 0, 0};
        for (std::size_t i = first; i < first + count; ++i) {
            const std::uint32_t vertex = mesh.corners[i].vertex;
            const float x = mesh.positions[vertex][0];
            if (x < piece.left) piece.left = x, piece.sLeft = mesh.texcoords[vertex][0];
            if (x > piece.right) piece.right = x, piece.sRight = mesh.texcoords[vertex][0];
        }
        pieces.push_back(piece);
        first += count;
    }
    std::sort(pieces.begin(), pieces.end(), [](const PieceAcross& a, const PieceAcross& b) { return a.left < b.left; });
    return pieces;
}

struct AcrossCase {
    const char* name;
    TextureWrap wrap;
    int texels;
    float s0, s1;
    std::vector<PieceAcross> pieces;
};

// Along s alone: repeats cut and shifted, mirrored, clamped; half a texel
// past an edge clamped onto it, more than half cut; a polygon within one
// repeat only shifted.
TEST(SplitMeshRepeats, AlongOneAxis) {
    const float over = 0.4f / 64;
    const float beyond = 0.6f / 64;
    const float cut = 30.0f / (1.0f + beyond);
    const AcrossCase cases[] = {
        {"three repeats", TextureWrap::Repeat, 0, 0, 3, {{0, 10, 0, 1}, {10, 20, 0, 1}, {20, 30, 0, 1}}},
        {"mirrored", TextureWrap::MirroredRepeat, 0, 0, 2, {{0, 15, 0, 1}, {15, 30, 1, 0}}},
        {"clamped to the edge", TextureWrap::ClampToEdge, 0, -1, 2, {{0, 10, 0, 0}, {10, 20, 0, 1}, {20, 30, 1, 1}}},
        {"half a texel over", TextureWrap::Repeat, 64, 0, 1 + over, {{0, 30, 0, 1}}},
        {"half a texel under", TextureWrap::Repeat, 64, -over, 1, {{0, 30, 0, 1}}},
        {"more than half a texel over", TextureWrap::Repeat, 64, 0, 1 + beyond, {{0, cut, 0, 1}, {cut, 30, 0, beyond}}},
        {"the size not known",
         TextureWrap::Repeat,
         0,
         0,
         1 + over,
         {{0, 30.0f / (1 + over), 0, 1}, {30.0f / (1 + over), 30, 0, over}}},
        {"within one repeat", TextureWrap::Repeat, 0, 2.25f, 2.75f, {{0, 30, 0.25f, 0.75f}}},
        {"within an odd mirrored repeat", TextureWrap::MirroredRepeat, 0, 1.25f, 1.75f, {{0, 30, 0.75f, 0.25f}}},
        {"beyond a clamped edge", TextureWrap::ClampToEdge, 0, 1.5f, 2, {{0, 30, 1, 1}}},
    };
    for (const AcrossCase& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh = Quad(c.s0, c.s1);
        RepeatSplits splits;
        const RepeatTexture texture{{c.wrap, TextureWrap::Repeat}, {c.texels, c.texels}};
        ASSERT_EQ(prepare::SplitMeshRepeats(mesh, texture, splits), "");
        const std::vector<PieceAcross> pieces = PiecesAcross(mesh);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << testing::PrintToString(pieces);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_NEAR(pieces[i].left, c.pieces[i].left, 1e-4) << i;
            EXPECT_NEAR(pieces[i].right, c.pieces[i].right, 1e-4) << i;
            EXPECT_NEAR(pieces[i].sLeft, c.pieces[i].sLeft, 1e-6) << i;
            EXPECT_NEAR(pieces[i].sRight, c.pieces[i].sRight, 1e-6) << i;
        }
        const long long cutInto = pieces.size() > 1 ? static_cast<long long>(pieces.size()) : 0;
        EXPECT_EQ(splits.polygons, cutInto > 0 ? 1 : 0);
        EXPECT_EQ(splits.pieces, cutInto);
    }
}

// A quad textured 3 x 2 times becomes the six quads of its repeats, each
// with the whole picture, sharing their corners: 12 positions in all.
TEST(SplitMeshRepeats, AQuadTextured3By2TimesBecomesSixQuads) {
    Mesh mesh = Quad(0, 3, 0, 2);
    RepeatSplits splits;
    ASSERT_EQ(prepare::SplitMeshRepeats(mesh, {}, splits), "");
    EXPECT_EQ(splits.polygons, 1);
    EXPECT_EQ(splits.pieces, 6);
    EXPECT_EQ(mesh.cornerCounts, std::vector<std::uint32_t>(6, 4));
    std::set<std::array<float, 3>> positions(mesh.positions.begin(), mesh.positions.end());
    EXPECT_EQ(positions.size(), 12u);
    std::size_t first = 0;
    std::set<std::array<float, 2>> origins;
    for (const std::uint32_t count : mesh.cornerCounts) {
        std::set<std::array<float, 2>> corners;
        std::array<float, 2> origin{1e9f, 1e9f};
        for (std::size_t i = first; i < first + count; ++i) {
            const std::uint32_t vertex = mesh.corners[i].vertex;
            corners.insert(mesh.texcoords[vertex]);
            origin = std::min(origin, {mesh.positions[vertex][0], mesh.positions[vertex][1]});
        }
        EXPECT_EQ(corners, (std::set<std::array<float, 2>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        origins.insert(origin);
        first += count;
    }
    EXPECT_EQ(origins, (std::set<std::array<float, 2>>{{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}}));
    EXPECT_EQ(mesh.normals.size(), 1u);
}

// Two triangles that share an edge across s = 1 cut it at one position, so
// that no crack opens between them; the other two edges that cross the
// line add one each.
TEST(SplitMeshRepeats, NeighboursShareTheirNewCorner) {
    Mesh mesh;
    mesh.name = "two";
    mesh.positions = {{0, 0, 0}, {13, 1, 0}, {3, 10, 2}, {16, 11, 2}};
    mesh.texcoords = {{0.2f, 0}, {1.5f, 0}, {0.5f, 1}, {1.8f, 1}};
    mesh.normals = {{0, 0, -1}, {0, 1, 0}};
    mesh.corners = {{0, 0}, {1, 1}, {2, 0}, {2, 0}, {1, 1}, {3, 1}};
    mesh.cornerCounts = {3, 3};
    RepeatSplits splits;
    ASSERT_EQ(prepare::SplitMeshRepeats(mesh, {}, splits), "");
    EXPECT_EQ(splits.polygons, 2);
    EXPECT_EQ(splits.pieces, 4);
    const std::set<std::array<float, 3>> positions(mesh.positions.begin(), mesh.positions.end());
    EXPECT_EQ(positions.size(), 7u);
    // New normals are interpolated between the corners' and of unit length.
    for (const std::array<float, 3>& normal : mesh.normals) {
        EXPECT_NEAR(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2], 1.0f, 1e-6f);
    }
}

// A quad whose positions do not follow its coordinates in one plane is cut
// as the two triangles it is drawn as, each into two pieces.
TEST(SplitMeshRepeats, AQuadNotInOnePlaneIsCutTriangleByTriangle) {
    Mesh mesh = Quad(0, 2);
    mesh.positions[2] = {25, 20, 4};
    RepeatSplits splits;
    ASSERT_EQ(prepare::SplitMeshRepeats(mesh, {}, splits), "");
    EXPECT_EQ(splits.pieces, 4);
}

// More than 256 pieces: the polygon is refused by its mesh, number and
// repeats, and the mesh is left as it was.
TEST(SplitRepeats, RefusesAPolygonOfTooManyPieces) {
    prepare::PreparedModel prepared;
    prepared.model.path = "yard.gltf";
    prepared.model.materials.push_back({"grass", {1, 1, 1, 1}, "grass.png", {}});
    prepared.model.meshes.push_back(Quad(0, 1));
    prepared.model.meshes.push_back(Quad(0, 20, 0, 20));
    const Mesh before = prepared.model.meshes[1];
    prepare::Settings settings;
    settings.road = prepare::Road::Console;
    base::Diagnostics diagnostics;
    prepare::SplitRepeats(prepared, settings, diagnostics);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].severity, base::Severity::Error);
    EXPECT_EQ(diagnostics[0].file, "yard.gltf");
    EXPECT_EQ(diagnostics[0].message,
              "mesh \"floor\": polygon 0 repeats its texture 20 x 20 times: cut where it repeats, it would become "
              "more than 256 pieces; bake the tiling into the picture, or tile less");
    EXPECT_EQ(prepared.model.meshes[1].texcoords, before.texcoords);
    EXPECT_EQ(prepared.model.meshes[1].cornerCounts, before.cornerCounts);
}

// Off the console road, or without textures, nothing is cut.
TEST(SplitRepeats, OnlyOnTheConsoleRoadWithTextures) {
    for (const auto& [road, textures] : {std::pair{prepare::Road::AsRead, true}, {prepare::Road::Console, false}}) {
        prepare::PreparedModel prepared;
        prepared.model.materials.push_back({"grass", {1, 1, 1, 1}, "grass.png", {}});
        prepared.model.meshes.push_back(Quad(0, 3));
        prepare::Settings settings;
        settings.road = road;
        settings.textures = textures;
        base::Diagnostics diagnostics;
        prepare::SplitRepeats(prepared, settings, diagnostics);
        EXPECT_TRUE(diagnostics.empty());
        EXPECT_EQ(prepared.model.meshes[0].cornerCounts.size(), 1u);
        EXPECT_EQ(prepared.splits.pieces, 0);
    }
}

}  // namespace
