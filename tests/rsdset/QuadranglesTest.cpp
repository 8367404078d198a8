// The quadrangle pass: hand-made sets merged and written, compared whole
// against files written by hand; the pairs the console would draw otherwise
// left as they are; grids merged whole.
#include "rsdset/Quadrangles.h"
#include "rsdset/SetReader.h"
#include "rsdset/SetWriter.h"
#include "tests/rsdset/SetFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace rsdset {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

// Reads the set at rsd, merges it, and writes it as out.rsd beside it.
QuadrangleCounts MergeAndWrite(const fs::path& rsd, const fs::path& out) {
    base::Diagnostics diagnostics;
    RsdSet set = ReadRsdSet(rsd.string(), diagnostics);
    EXPECT_TRUE(diagnostics.empty()) << base::FormatDiagnostic(diagnostics.front());
    const QuadrangleCounts counts = MergeQuadrangles(set, {});
    EXPECT_TRUE(WriteRsdSet(set, out.string(), diagnostics));
    return counts;
}

void ExpectSameFiles(const fs::path& written, const fs::path& expected, const std::string& name,
                     const std::string& what) {
    for (const char* extension : {".rsd", ".ply", ".mat", ".grp"}) {
        EXPECT_EQ(ReadFile(written / (name + extension)), ReadFile(expected / (name + extension)))
            << what << ": " << name << extension;
    }
}

// Two triangles (1, 2, 0) and (3, 2, 1) of one textured material: the
// quadrangle starts at the first one's corner 2, across the shared edge
// 1-2 from vertex 3. A third triangle of another group moves down.
TEST(Quadrangles, MergesTheTwoTrianglesOfASquare) {
    TempDir temp;
    const QuadrangleCounts counts =
        MergeAndWrite(set_fixtures::DataPath("square") / "square.rsd", temp.path() / "square.rsd");
    EXPECT_EQ(counts.triangles, 3u);
    EXPECT_EQ(counts.quadrangles, 1u);
    ExpectSameFiles(temp.path(), set_fixtures::DataPath("square-merged"), "square", "merged");
}

// Six triangles in a line for the first and a run for the rest, and in two
// groups, each given as a list: the pairs within a group are merged, each
// quadrangle taking a line of its own with its four corners' coordinates,
// the rest of the run kept whole; the groups' lists follow the polygons.
TEST(Quadrangles, RenumbersMaterialRunsAndGroups) {
    TempDir temp;
    const QuadrangleCounts counts =
        MergeAndWrite(set_fixtures::DataPath("strip") / "strip.rsd", temp.path() / "strip.rsd");
    EXPECT_EQ(counts.quadrangles, 2u);
    ExpectSameFiles(temp.path(), set_fixtures::DataPath("strip-merged"), "strip", "merged");
}

struct Edit {
    const char* file;
    int line;
    const char* text;
};

struct SquareCase {
    const char* name;
    std::vector<Edit> edits;
    std::size_t quadrangles;
};

// The square's files, edited: the lines of the second triangle are .ply
// line 18 and .mat line 7; its fourth vertex is .ply line 9, the normals
// lines 14 and 15.
const SquareCase kSquareCases[] = {
    {"as it is", {}, 1},
    {"a shared corner's texture coordinates differ",
     {{"square.mat", 7, "1  0 G D 0 63 63 1 63 63 0 0 0 255 255 255"}},
     0},
    {"the colours differ", {{"square.mat", 7, "1  0 G D 0 63 63 0 63 63 0 0 0 255 255 254"}}, 0},
    {"the material flags differ", {{"square.mat", 7, "1  2 G D 0 63 63 0 63 63 0 0 0 255 255 255"}}, 0},
    {"the shading differs", {{"square.mat", 7, "1  0 F D 0 63 63 0 63 63 0 0 0 255 255 255"}}, 0},
    {"the groups differ",
     {{"square.grp", 5, "square 1 1"},
      {"square.grp", 6, "0-0"},
      {"square.grp", 7, "flag 1 2"},
      {"square.grp", 8, "1-2"}},
     0},
    {"lit flat, one normal",
     {{"square.mat", 6, "0  0 F D 0 63 0 0 63 0 0 0 0 255 255 255"},
      {"square.mat", 7, "1  0 F D 0 63 63 0 63 63 0 0 0 255 255 255"}},
     1},
    {"lit flat, normals half a degree apart",
     {{"square.mat", 6, "0  0 F D 0 63 0 0 63 0 0 0 0 255 255 255"},
      {"square.mat", 7, "1  0 F D 0 63 63 0 63 63 0 0 0 255 255 255"},
      {"square.ply", 15, "0.000000 0.008727 -0.999962"},
      {"square.ply", 18, "0 3 2 1 0 1 1 1 0"}},
     1},
    {"lit flat, normals 2 degrees apart",
     {{"square.mat", 6, "0  0 F D 0 63 0 0 63 0 0 0 0 255 255 255"},
      {"square.mat", 7, "1  0 F D 0 63 63 0 63 63 0 0 0 255 255 255"},
      {"square.ply", 15, "0.000000 0.034899 -0.999391"},
      {"square.ply", 18, "0 3 2 1 0 1 1 1 0"}},
     0},
    {"unlit, flat normals 2 degrees apart",
     {{"square.mat", 6, "0  1 F D 0 63 0 0 63 0 0 0 0 255 255 255"},
      {"square.mat", 7, "1  1 F D 0 63 63 0 63 63 0 0 0 255 255 255"},
      {"square.ply", 15, "0.000000 0.034899 -0.999391"},
      {"square.ply", 18, "0 3 2 1 0 1 1 1 0"}},
     1},
    {"lit smooth, a shared corner's normal differs",
     {{"square.ply", 15, "0.000000 0.034899 -0.999391"}, {"square.ply", 18, "0 3 2 1 0 0 0 1 0"}},
     0},
    {"lit smooth, the corner off the shared edge with a normal of its own",
     {{"square.ply", 15, "0.000000 0.034899 -0.999391"}, {"square.ply", 18, "0 3 2 1 0 1 0 0 0"}},
     1},
    {"folded by 5 degrees", {{"square.ply", 9, "64.000000 64.000000 4.000000"}}, 1},
    {"lit flat, one normal, folded by 5 degrees",
     {{"square.mat", 6, "0  0 F D 0 63 0 0 63 0 0 0 0 255 255 255"},
      {"square.mat", 7, "1  0 F D 0 63 63 0 63 63 0 0 0 255 255 255"},
      {"square.ply", 9, "64.000000 64.000000 4.000000"}},
     0},
    {"folded by 15 degrees", {{"square.ply", 9, "64.000000 64.000000 12.000000"}}, 0},
    {"not convex", {{"square.ply", 9, "100.000000 -10.000000 0.000000"}}, 0},
    {"three corners on a line", {{"square.ply", 9, "128.000000 0.000000 0.000000"}}, 0},
    {"the second triangle wound the other way", {{"square.ply", 18, "0 3 1 2 0 0 0 0 0"}}, 0},
};

TEST(Quadrangles, MergesOnlyWhereTheConsoleDrawsThePairAsBefore) {
    for (const SquareCase& test : kSquareCases) {
        TempDir temp;
        const fs::path in = temp.path() / "in";
        fs::create_directory(in);
        set_fixtures::CopySet("square", in);
        for (const Edit& edit : test.edits) set_fixtures::ReplaceLine(in / edit.file, edit.line, edit.text);
        const QuadrangleCounts counts = MergeAndWrite(in / "square.rsd", temp.path() / "square.rsd");
        EXPECT_EQ(counts.quadrangles, test.quadrangles) << test.name;
        // A set with nothing to merge is written back as it was.
        if (test.quadrangles == 0) ExpectSameFiles(temp.path(), in, "square", test.name);
    }
}

// A grid of columns x rows unit squares at z = 0, lit smooth with one
// normal, one material line per triangle. Each square is cut along one
// diagonal or the other (alternating: then only the two halves of a square
// make a quadrangle that is not degenerate), each triangle starts at a
// corner the seed picks, and the triangles are in an order it shuffles.
enum class Diagonals { Alternating, AllTheSame };

RsdSet GridSet(int columns, int rows, Diagonals diagonals, unsigned seed) {
    RsdSet set;
    set.path = "grid.rsd";
    set.ply.complete = set.mat.complete = set.grp.complete = true;
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) set.ply.vertices.push_back({1.0 * column, 1.0 * row, 0.0});
    }
    set.ply.normals.push_back({0.0, 0.0, -1.0});
    std::mt19937 random(seed);
    const auto vertex = [columns](int row, int column) { return std::int64_t{row * (columns + 1) + column}; };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::int64_t topLeft = vertex(row, column), topRight = vertex(row, column + 1);
            const std::int64_t bottomLeft = vertex(row + 1, column), bottomRight = vertex(row + 1, column + 1);
            // Clockwise seen from -z, y down: the front.
            std::vector<std::array<std::int64_t, 3>> halves;
            if (diagonals == Diagonals::Alternating && (row + column) % 2 == 1) {
                halves = {{topLeft, topRight, bottomLeft}, {topRight, bottomRight, bottomLeft}};
            } else {
                halves = {{topLeft, topRight, bottomRight}, {topLeft, bottomRight, bottomLeft}};
            }
            for (const auto& corners : halves) {
                PlyPolygon triangle;
                const std::size_t start = random() % 3;
                for (std::size_t k = 0; k < 3; ++k) triangle.vertices[k] = corners[(start + k) % 3];
                set.ply.polygons.push_back(triangle);
            }
        }
    }
    std::shuffle(set.ply.polygons.begin(), set.ply.polygons.end(), random);
    for (std::size_t p = 0; p < set.ply.polygons.size(); ++p) {
        MatEntry entry;
        entry.polygons.push_back({static_cast<std::int64_t>(p), static_cast<std::int64_t>(p), 0});
        entry.shading = 'G';
        entry.colours.fill({128, 128, 128});
        set.mat.entries.push_back(std::move(entry));
    }
    return set;
}

TEST(Quadrangles, MergesAGridWhole) {
    struct Grid {
        int columns;
        int rows;
        Diagonals diagonals;
    };
    for (const Grid& grid :
         {Grid{1, 1, Diagonals::Alternating}, Grid{5, 3, Diagonals::Alternating}, Grid{40, 25, Diagonals::Alternating},
          Grid{7, 9, Diagonals::AllTheSame}, Grid{64, 48, Diagonals::AllTheSame}}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            const std::string name = std::to_string(grid.columns) + " x " + std::to_string(grid.rows) +
                                     (grid.diagonals == Diagonals::Alternating ? ", alternating" : ", the same") +
                                     ", seed " + std::to_string(seed);
            RsdSet set = GridSet(grid.columns, grid.rows, grid.diagonals, seed);
            const QuadrangleCounts counts = MergeQuadrangles(set, {});
            const auto squares = static_cast<std::size_t>(grid.columns * grid.rows);
            EXPECT_EQ(counts.quadrangles, squares) << name;
            ASSERT_EQ(set.ply.polygons.size(), squares) << name;
            ASSERT_EQ(set.mat.entries.size(), squares) << name;
            for (std::size_t p = 0; p < squares; ++p) {
                const PlyPolygon& quadrangle = set.ply.polygons[p];
                ASSERT_EQ(quadrangle.type, PolygonType::Quadrangle) << name;
                EXPECT_EQ(set.mat.entries[p].polygons[0].first, static_cast<std::int64_t>(p)) << name;
                if (grid.diagonals != Diagonals::Alternating) continue;
                // The four corners of one square, corners 0 and 3 opposite.
                const auto at = [&](std::size_t k) { return set.ply.vertices[quadrangle.vertices[k]]; };
                std::set<std::pair<double, double>> corners;
                for (std::size_t k = 0; k < 4; ++k) corners.insert({at(k).x, at(k).y});
                EXPECT_EQ(corners.size(), 4u) << name;
                EXPECT_EQ(std::abs(at(0).x - at(3).x) + std::abs(at(0).y - at(3).y), 2.0) << name;
                EXPECT_EQ(std::abs(at(1).x - at(2).x) + std::abs(at(1).y - at(2).y), 2.0) << name;
            }
        }
    }
}

TEST(Quadrangles, LeavesASetNotReadWholeAsItIs) {
    RsdSet set = GridSet(2, 2, Diagonals::Alternating, 1);
    set.mat.complete = false;
    EXPECT_EQ(MergeQuadrangles(set, {}).quadrangles, 0u);
    EXPECT_EQ(set.ply.polygons.size(), 8u);
}

}  // namespace
}  // namespace rsdset
