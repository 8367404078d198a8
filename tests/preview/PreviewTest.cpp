#include "check/RsdChecker.h"
#include "images/PngFile.h"
#include "preview/PreviewCommand.h"
#include "preview/Rasterizer.h"
#include "tests/preview/ImageText.h"
#include "tests/rsdset/SetFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace preview {
namespace {

using check::LoadRsdSet;
using fixtures::ImageToText;
using fixtures::TextToImage;
using rsdset::RsdSet;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// One triangle, its corners clockwise on screen: top left, top right, lower
// left, at z 0. Each test gives its normals, polygon line and material line.
struct TriangleSet {
    std::string normals = "0 0 -1\n0 0 -1\n0 0 -1\n";
    std::string polygon = "0 0 1 2 0 0 1 2 0";
    std::string material = "0 1 F C 200 40 40";
    std::string texture;  // a TIM image, when the material needs one
};

RsdSet LoadTriangle(const TempDir& temp, const TriangleSet& triangle) {
    WriteFile(temp.path() / "tri.rsd", "@RSD940102\nPLY=tri.ply\nMAT=tri.mat\nGRP=tri.grp\nNTEX=" +
                                           std::string(triangle.texture.empty() ? "0\n" : "1\nTEX[0]=tri.tim\n"));
    WriteFile(temp.path() / "tri.ply",
              "@PLY940102\n3 3 1\n-1 -1 0\n1 -1 0\n-1 0.5 0\n" + triangle.normals + triangle.polygon + "\n");
    WriteFile(temp.path() / "tri.mat", "@MAT940801\n1\n" + triangle.material + "\n");
    WriteFile(temp.path() / "tri.grp", "@GRP940102\n0\n");
    if (!triangle.texture.empty()) WriteFile(temp.path() / "tri.tim", triangle.texture);
    base::Diagnostics diagnostics;
    RsdSet set = LoadRsdSet(temp / "tri.rsd", diagnostics);
    EXPECT_FALSE(base::HasErrors(diagnostics)) << base::FormatDiagnostic(diagnostics.front());
    return set;
}

RgbImage Render(const RsdSet& set, int size = 32) {
    PreviewView view;
    view.width = view.height = size;
    return RenderPreview(set, view);
}

void ExpectImage(const RgbImage& image, const std::string& expectedFile) {
    std::string expected = ReadFile(std::filesystem::path(KESTRIX_PREVIEW_DATA) / expectedFile);
    std::string legend = expected.substr(0, expected.find("\n\n") + 1);
    RgbImage wanted = TextToImage(expected);
    EXPECT_EQ(ImageToText(image, legend), ImageToText(wanted, legend));
    EXPECT_EQ(image.pixels, wanted.pixels) << "a pixel differs from " << expectedFile;
}

// A 4 x 4 4-bit texture: palette index y * 4 + x, except that texel (0, 0)
// takes 5 and texel (1, 1) takes 0, the transparent colour.
std::string FourByFourTim() {
    std::uint16_t palette[16];
    for (unsigned i = 0; i < 16; ++i) {
        palette[i] = static_cast<std::uint16_t>((i * 2) | ((31 - i * 2) << 5) | (((i % 4) * 10) << 10));
    }
    palette[0] = 0;
    std::vector<int> indices;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) indices.push_back(x == 0 && y == 0 ? 5 : x == 1 && y == 1 ? 0 : y * 4 + x);
    }
    return set_fixtures::FourBitTim(palette, 4, 4, indices);
}

TEST(Preview, DrawsAFixedColourTriangle) {
    TempDir temp;
    ExpectImage(Render(LoadTriangle(temp, {})), "flat-triangle.txt");
}

// Coordinates of 4, the image's width and height as an export writes them,
// are drawn on the last texel, where `kestrix link` moves them.
TEST(Preview, DrawsATexturedTriangleWithItsTransparentTexels) {
    TempDir temp;
    TriangleSet triangle;
    triangle.material = "0 1 F T 0 0 0 4 0 0 4 0 0";
    triangle.texture = FourByFourTim();
    ExpectImage(Render(LoadTriangle(temp, triangle)), "textured-triangle.txt");
}

// Corners that run counterclockwise show the back: culled, unless the
// material is double-sided.
TEST(Preview, CullsBackFacesUnlessDoubleSided) {
    TempDir temp;
    TriangleSet triangle;
    triangle.polygon = "0 0 2 1 0 0 2 1 0";
    RgbImage culled = Render(LoadTriangle(temp, triangle));
    for (std::size_t i = 0; i < culled.pixels.size(); i += 3) {
        ASSERT_EQ(culled.pixels[i], kPreviewBackground.red) << "pixel " << i / 3;
    }
    triangle.material = "0 3 F C 200 40 40";
    ExpectImage(Render(LoadTriangle(temp, triangle)), "flat-triangle.txt");
}

// The shade at the triangle's centre, for lit materials and for a
// texture's colour.
TEST(Preview, ShadesFromTheLightAndTheColour) {
    struct Case {
        const char* name;
        std::string normals;
        std::string material;
        std::array<int, 3> centre;
    };
    // The light falls along (1, 1, 1.5): a face turned to the viewer takes
    // 0.35 + 0.65 * 1.5 / |(1, 1, 1.5)| of its colour, one turned away the
    // ambient 0.35 alone.
    const Case cases[] = {
        {"facing", "0 0 -1\n0 0 -1\n0 0 -1\n", "0 0 F C 200 40 40", {165, 33, 33}},
        {"turned away", "0 0 1\n0 0 1\n0 0 1\n", "0 0 F C 200 40 40", {70, 14, 14}},
        {"flat takes the first normal", "0 0 -1\n0 0 1\n0 0 1\n", "0 0 F C 200 40 40", {165, 33, 33}},
        // Texel 5 of the texture, (82, 173, 82) halved by the colour 64.
        {"texture and colour", "0 0 -1\n0 0 -1\n0 0 -1\n", "0 1 F D 0 0 0 0 0 0 0 0 0 64 64 64", {41, 87, 41}},
        // Without flag bit 0 the colour is dropped and the texel lit.
        {"colour dropped", "0 0 1\n0 0 1\n0 0 1\n", "0 0 F D 0 0 0 0 0 0 0 0 0 64 64 64", {29, 61, 29}},
    };
    for (const Case& c : cases) {
        TempDir temp;
        TriangleSet triangle;
        triangle.normals = c.normals;
        triangle.material = c.material;
        triangle.texture = FourByFourTim();
        RgbImage image = Render(LoadTriangle(temp, triangle));
        const std::uint8_t* centre = &image.pixels[3 * (12 * 32 + 10)];
        EXPECT_EQ((std::array<int, 3>{centre[0], centre[1], centre[2]}), c.centre) << c.name;
    }
}

// Gouraud shading blends the corners' shades; flat shading does not.
TEST(Preview, SmoothShadingVariesAcrossThePolygon) {
    TempDir temp;
    TriangleSet triangle;
    triangle.normals = "0 0 -1\n0 0 1\n0 0 1\n";
    triangle.material = "0 0 G C 200 40 40";
    RgbImage image = Render(LoadTriangle(temp, triangle));
    auto red = [&image](int x, int y) { return image.pixels[3 * static_cast<std::size_t>(y * 32 + x)]; };
    EXPECT_GT(red(5, 8), red(25, 8));  // beside the lit corner, then the unlit one
    EXPECT_GT(red(25, 8), 70);
}

// The nearer of two overlapping quadrangles is drawn, whichever comes
// first.
TEST(Preview, KeepsTheNearerPolygon) {
    for (const char* order : {"near first", "far first"}) {
        TempDir temp;
        bool nearFirst = std::string(order) == "near first";
        std::string nearQuad = "1 0 1 2 3 0 0 0 0\n", farQuad = "1 4 5 6 7 0 0 0 0\n";
        WriteFile(temp.path() / "two.rsd", "@RSD940102\nPLY=two.ply\nMAT=two.mat\nGRP=two.grp\nNTEX=0\n");
        WriteFile(temp.path() / "two.ply",
                  "@PLY940102\n8 1 2\n-1 -1 0\n1 -1 0\n-1 1 0\n1 1 0\n"
                  "-2 -2 3\n2 -2 3\n-2 2 3\n2 2 3\n0 0 -1\n" +
                      (nearFirst ? nearQuad + farQuad : farQuad + nearQuad));
        WriteFile(temp.path() / "two.mat", std::string("@MAT940801\n2\n0 1 F C ") +
                                               (nearFirst ? "255 0 0" : "0 0 255") + "\n1 1 F C " +
                                               (nearFirst ? "0 0 255" : "255 0 0") + "\n");
        WriteFile(temp.path() / "two.grp", "@GRP940102\n0\n");
        base::Diagnostics diagnostics;
        RgbImage image = Render(LoadRsdSet(temp / "two.rsd", diagnostics));
        ASSERT_TRUE(diagnostics.empty()) << base::FormatDiagnostic(diagnostics.front());
        const std::uint8_t* centre = &image.pixels[3 * (16 * 32 + 16)];
        EXPECT_EQ((std::array<int, 3>{centre[0], centre[1], centre[2]}), (std::array<int, 3>{255, 0, 0})) << order;
    }
}

PreviewView ViewOfSize(int width, int height) {
    PreviewView view;
    view.width = width;
    view.height = height;
    return view;
}

// The command's options for the smooth preview of a set, which these tests draw.
PreviewOptions SmoothPreview(const std::string& set, const std::string& image, const PreviewView& view) {
    PreviewOptions options;
    options.modelPath = set;
    options.outputPath = image;
    options.view = view;
    options.renderer = PreviewRenderer::Smooth;
    return options;
}

TEST(PreviewCommand, WritesThePngOfTheSet) {
    TempDir temp;
    RsdSet set = LoadTriangle(temp, {});
    ASSERT_EQ(RunPreview(SmoothPreview(temp / "tri.rsd", temp / "view.png", ViewOfSize(32, 32))), 0);
    RgbImage written;
    std::string error;
    ASSERT_TRUE(ReadPngFile(temp / "view.png", written, error)) << error;
    EXPECT_EQ(written.width, 32);
    ExpectImage(written, "flat-triangle.txt");
}

TEST(PreviewCommand, ParsesItsOptionValues) {
    int width = 0, height = 0;
    EXPECT_TRUE(ParsePreviewSize("32x16", width, height));
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 16);
    EXPECT_TRUE(ParsePreviewSize("8192x1", width, height));
    for (const char* bad : {"0x10", "10x8193", "10", "x", "10x", "-1x5", "10x10x", " 10x10"}) {
        EXPECT_FALSE(ParsePreviewSize(bad, width, height)) << bad;
    }
    double degrees = 0;
    EXPECT_TRUE(ParseDegrees("-12.5", degrees));
    EXPECT_EQ(degrees, -12.5);
    for (const char* bad : {"north", "", "1e999", "nan", "30deg"}) EXPECT_FALSE(ParseDegrees(bad, degrees)) << bad;
}

TEST(PreviewCommand, FailsWithAMessageAndNoImage) {
    TempDir temp;
    LoadTriangle(temp, {});
    std::string set = temp / "tri.rsd", image = temp / "view.png";
    const std::pair<std::string, std::string> failures[] = {
        {temp / "none.rsd", image},
        {set, (temp.path() / "no-such-folder" / "view.png").string()},
    };
    for (const auto& [setPath, imagePath] : failures) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunPreview(SmoothPreview(setPath, imagePath, PreviewView{})), 2) << setPath << " " << imagePath;
        EXPECT_NE(testing::internal::GetCapturedStderr(), "") << setPath << " " << imagePath;
        EXPECT_FALSE(std::filesystem::exists(image)) << setPath << " " << imagePath;
    }
    // A set with errors is not drawn; its errors are named.
    WriteFile(temp.path() / "tri.mat", "@MAT940801\n1\n1 0 F C 1 2 3\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunPreview(SmoothPreview(set, image, PreviewView{})), 2);
    std::string prefix = temp.path().string() + "/";
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              prefix + "tri.mat:3: error: polygon number 1 is not below the polygon count (1)\nkestrix: preview: " +
                  prefix + "tri.rsd has errors; nothing written\n");
    EXPECT_FALSE(std::filesystem::exists(image));
}

// Every prefix of each file of the cube is read without a fault of its own;
// the sanitizers watch the reads.
TEST(Preview, ReadsAndDrawsEveryTruncatedFileSafely) {
    TempDir temp;
    set_fixtures::CopySet("cube", temp.path());
    const std::string whole = set_fixtures::CubeTim();
    for (const char* name : {"cube.rsd", "cube.ply", "cube.mat", "cube.grp", "cube.tim"}) {
        std::string content = name == std::string("cube.tim") ? whole : testing_support::ReadFile(temp.path() / name);
        for (std::size_t size = 0; size < content.size(); ++size) {
            WriteFile(temp.path() / name, content.substr(0, size));
            WriteFile(temp.path() / "cube.tim", name == std::string("cube.tim") ? whole.substr(0, size) : whole);
            base::Diagnostics diagnostics;
            RsdSet set = LoadRsdSet(temp / "cube.rsd", diagnostics);
            PreviewView view;
            view.width = view.height = 8;
            RenderPreview(set, view);
        }
        WriteFile(temp.path() / name, content);
    }
}

}  // namespace
}  // namespace preview
