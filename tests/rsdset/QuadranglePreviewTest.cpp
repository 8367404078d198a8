// A set merged into quadrangles draws as it did, pixel for pixel: the TMD
// model linked from it against the one linked from the set as it was, and
// the set itself, from several sides. On the shipped sample and on wavy
// grids of every kind of corner value: lit smooth and textured, unlit with a
// gradient.
#include "consoleformats/Tmd.h"
#include "link/Linker.h"
#include "preview/Rasterizer.h"
#include "rsdset/Quadrangles.h"
#include "rsdset/SetReader.h"
#include "rsdset/SetWriter.h"
#include "rsdset/TextureImages.h"
#include "tests/rsdset/SetFixtures.h"
#include "tests/support/TestSupport.h"
#include "vram/Vram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace rsdset {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Checks that merging triangles into quadrangles leaves every drawn pixel as it was. A set is read
// with its texture images, copied and merged; both versions are linked into TMD models, and models
// and sets are rendered from the same views and compared. The input is either the sample, copied
// into a temporary folder, or a generated grid that is written there and read back, so both reach
// the merge through the same reader. Any error diagnostic on the way fails the test.
RsdSet ReadSetWithImages(const fs::path& rsd) {
    base::Diagnostics diagnostics;
    RsdSet set = ReadRsdSet(rsd.string(), diagnostics);
    ReadTextureImages(set, diagnostics);
    EXPECT_FALSE(base::HasErrors(diagnostics)) << base::FormatDiagnostic(diagnostics.front());
    return set;
}

// The set linked, written and read back as a TMD model.
consoleformats::TmdModel LinkedModel(const RsdSet& set) {
    consoleformats::TmdModel model;
    consoleformats::TmdObject object;
    linker::ObjectSummary summary;
    base::Diagnostics diagnostics;
    linker::LinkRsdSet(set, {}, linker::EdgeUv::MoveOntoLastTexel, object, summary, diagnostics);
    EXPECT_FALSE(base::HasErrors(diagnostics)) << base::FormatDiagnostic(diagnostics.front());
    model.objects.push_back(std::move(object));
    consoleformats::TmdModel read;
    std::string error;
    // Writing and reading back means that the drawn model holds just what survives in the file's
    // bytes.
    EXPECT_TRUE(consoleformats::ReadTmd(consoleformats::WriteTmd(model), read, error)) << error;
    return read;
}

// Counts the first object only, which is enough because LinkedModel makes a single one.
std::size_t Primitives(const consoleformats::TmdModel& model) {
    return model.objects.empty() ? 0 : model.objects[0].primitives.size();
}

// The set merged, and both drawn as models and as sets from several sides.
void ExpectDrawnAsBefore(const RsdSet& set, std::size_t quadrangles, const std::string& name) {
    // The merge changes its argument, so it works on a copy and the original stays for comparison.
    RsdSet merged = set;
    EXPECT_EQ(MergeQuadrangles(merged, {}).quadrangles, quadrangles) << name;
    const consoleformats::TmdModel before = LinkedModel(set);
    const consoleformats::TmdModel after = LinkedModel(merged);
    // Each quadrangle replaces two triangles, one primitive less: a grid of 216 triangles that
    // gives 108 quadrangles ends with 108 primitives.
    EXPECT_EQ(Primitives(after) + quadrangles, Primitives(before)) << name;
    vram::Vram vram;
    // Both models draw from this one video memory, filled from the unmerged set's images. A
    // texture without a file has nothing to load.
    for (const auto& [index, texture] : set.textures) {
        if (texture.file) vram.Load(*texture.file);
    }
    const std::pair<double, double> sides[] = {{0, 0}, {-30, 20}, {150, -40}, {75, 60}};
    for (const auto& [yaw, pitch] : sides) {
        preview::PreviewView view;
        view.width = view.height = 160;
        view.yawDegrees = yaw;
        view.pitchDegrees = pitch;
        const std::string side = name + ", yaw " + std::to_string(yaw) + ", pitch " + std::to_string(pitch);
        // The unmerged model's picture is the reference here, and is also compared with that of an
        // empty model, since two blank pictures would match as well.
        const RgbImage model = preview::RenderTmdPreview(before, vram, view);
        EXPECT_EQ(preview::RenderTmdPreview(after, vram, view).pixels, model.pixels) << side;
        EXPECT_EQ(preview::RenderPreview(merged, view).pixels, preview::RenderPreview(set, view).pixels) << side;
        // Something is drawn.
        EXPECT_NE(model.pixels, preview::RenderTmdPreview(consoleformats::TmdModel{}, vram, view).pixels) << side;
    }
}

// The sample as the export writes it, its images beside it.
TEST(QuadranglePreview, TheSampleDrawsAsBefore) {
    TempDir temp;
    const fs::path data = fs::path(KESTRIX_TEST_DATA) / "host/data/sample";
    for (const char* extension : {".ply", ".mat", ".grp"}) {
        fs::copy_file(data / (std::string("ship") + extension), temp.path() / (std::string("ship") + extension));
    }
    std::string rsd = ReadFile(data / "ship.rsd");
    // The marker is 8 characters long. Erasing each one leaves names relative to the temporary
    // folder, where the companions and images are copied.
    for (std::size_t at; (at = rsd.find("@MODEL@/")) != std::string::npos;) rsd.erase(at, 8);
    WriteFile(temp.path() / "ship.rsd", rsd);
    for (const char* image : {"deck.tim", "sail.tim"}) {
        fs::copy_file(fs::path(KESTRIX_SAMPLES) / image, temp.path() / image);
    }
    ExpectDrawnAsBefore(ReadSetWithImages(temp.path() / "ship.rsd"), 5, "the sample");
}

// A wavy surface of columns x rows squares, each corner with its normal,
// texture point and colour; double-sided, so that it is drawn from below.
enum class Corners { LitSmoothTextured, UnlitGradient };

// Vertices and normals are stored row by row, then each square adds two triangles with a material
// entry apiece. The finished set goes through the writer and reader, so the caller gets it as a
// set from disk, images included.
RsdSet WavyGrid(const TempDir& temp, int columns, int rows, Corners corners) {
    RsdSet set;
    set.ply.name = "grid.ply";
    set.mat.name = "grid.mat";
    set.grp.name = "grid.grp";
    set.ntex = 1;
    set.textures[0].name = "grid.tim";
    const auto height = [](double x, double z) { return 6.0 * std::sin(x / 30.0) * std::cos(z / 25.0); };
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            // Centres the grid on the origin: 12 columns run from x = -48 to 48, and 9 rows from z
            // = -36 to 36.
            const double x = 8.0 * column - 4.0 * columns;
            const double z = 8.0 * row - 4.0 * rows;
            set.ply.vertices.push_back({x, height(x, z), z});
            // The slopes of the height function along x and z give the normal (-dx, 1, -dz),
            // scaled to length 1. The 1 under the root keeps the length from ever being 0. Where x
            // and z are 0, dx is 0.2 and the normal is about (-0.196, 0.981, 0).
            const double dx = 6.0 / 30.0 * std::cos(x / 30.0) * std::cos(z / 25.0);
            const double dz = -6.0 / 25.0 * std::sin(x / 30.0) * std::sin(z / 25.0);
            const double length = std::sqrt(dx * dx + 1.0 + dz * dz);
            set.ply.normals.push_back({-dx / length, 1.0 / length, -dz / length});
        }
    }
    // Each row has one more vertex than it has squares: with 12 columns, row 1 starts at index 13.
    const auto vertex = [columns](int row, int column) { return row * (columns + 1) + column; };
    const auto add = [&](std::array<int, 3> corners3) {
        PlyPolygon triangle;
        MatEntry material;
        // Taken before the triangle is added, so p is the index it is about to get, and the entry
        // covers that one polygon.
        const auto p = static_cast<std::int64_t>(set.ply.polygons.size());
        material.polygons.push_back({p, p, 0});
        material.flag = kFlagDoubleSided | (corners == Corners::UnlitGradient ? kFlagFixedColour : 0);
        material.shading = 'G';
        material.type = corners == Corners::UnlitGradient ? 'G' : 'T';
        for (std::size_t k = 0; k < 3; ++k) {
            const int index = corners3[k];
            // Undoes the numbering of vertex: with 12 columns, index 14 is column 1, row 1.
            const int column = index % (columns + 1);
            const int row = index / (columns + 1);
            // One index serves both lists, because each vertex was stored together with its
            // normal.
            triangle.vertices[k] = triangle.normals[k] = index;
            // Integer division keeps the points within 0 to 63, inside the 64 x 64 image: of 12
            // columns, column 6 gets 31 and column 12 gets 63. Point and colour depend on the
            // vertex alone, so triangles that share a corner agree on its values.
            material.points[k] = {column * 63 / columns, row * 63 / rows};
            material.colours[k] = {255 * column / columns, 255 * row / rows, 128};
        }
        set.ply.polygons.push_back(triangle);
        set.mat.entries.push_back(std::move(material));
    };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int topLeft = vertex(row, column), topRight = vertex(row, column + 1);
            const int bottomLeft = vertex(row + 1, column), bottomRight = vertex(row + 1, column + 1);
            // Both triangles share the diagonal from top right to bottom left and run along it in
            // opposite directions, so they wind the same way round.
            add({topLeft, topRight, bottomLeft});
            add({topRight, bottomRight, bottomLeft});
        }
    }
    std::uint16_t palette[16];
    // The low five bits rise from 0 to 30 while the next five fall from 31 to 16, so all sixteen
    // entries differ.
    for (unsigned i = 0; i < 16; ++i) palette[i] = static_cast<std::uint16_t>(0x8000 | (i * 2) | ((31 - i) << 5));
    std::vector<int> indices;
    for (int y = 0; y < 64; ++y) {
        // Cells of 4 x 8 pixels step through the palette, so a texture point that moved into
        // another cell could change the picture.
        for (int x = 0; x < 64; ++x) indices.push_back((x / 4 + y / 8) % 16);
    }
    // The image has to be in place before the set is read back, since its texture is loaded from
    // there.
    WriteFile(temp.path() / "grid.tim", set_fixtures::FourBitTim(palette, 64, 64, indices));
    base::Diagnostics diagnostics;
    EXPECT_TRUE(WriteRsdSet(set, (temp.path() / "grid.rsd").string(), diagnostics));
    return ReadSetWithImages(temp.path() / "grid.rsd");
}

TEST(QuadranglePreview, WavyGridsDrawAsBefore) {
    for (const Corners corners : {Corners::LitSmoothTextured, Corners::UnlitGradient}) {
        TempDir temp;
        // Every square is expected to merge: 12 * 9 = 108 quadrangles from 216 triangles.
        ExpectDrawnAsBefore(WavyGrid(temp, 12, 9, corners), 12 * 9,
                            corners == Corners::UnlitGradient ? "unlit gradient" : "lit smooth textured");
    }
}

}  // namespace
}  // namespace rsdset
