// The console road as a user runs it: `kestrix export --make-tims` and
// `--link` on small models written into a fresh folder, and `info`.
#include "check/RsdChecker.h"
#include "consoleformats/Tim.h"
#include "images/PngFile.h"
#include "preview/Rasterizer.h"
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunKestrixProgram;
using testing_support::TempDir;
using testing_support::WriteFile;

// A picture whose colour at each pixel is given.
template <typename Colour>
void WritePicture(const fs::path& path, int width, int height, const Colour& colour) {
    RgbImage image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<std::uint8_t, 3> rgb = colour(x, y);
            image.pixels.insert(image.pixels.end(), rgb.begin(), rgb.end());
        }
    }
    std::string error;
    ASSERT_TRUE(WritePngFile(path.string(), image, error)) << error;
}

// Smooth colours: every picture of this kind is made 8-bit.
void WriteGradient(const fs::path& path, int width, int height) {
    WritePicture(path, width, height, [width, height](int x, int y) {
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(255 * x / width),
                                           static_cast<std::uint8_t>(255 * y / height), 90};
    });
}

// An OBJ model of one 100 x 100 quad per picture, each with its own
// material, textured u from 0 to uRepeats and v from 0 to vRepeats.
void WriteQuads(const fs::path& folder, const std::vector<std::string>& pictures, int uRepeats = 1, int vRepeats = 1) {
    std::string obj = "mtllib m.mtl\nv 0 0 0\nv 100 0 0\nv 100 100 0\nv 0 100 0\n";
    obj += "vt 0 0\nvt " + std::to_string(uRepeats) + " 0\nvt " + std::to_string(uRepeats) + " " +
           std::to_string(vRepeats) + "\nvt 0 " + std::to_string(vRepeats) + "\n";
    std::string mtl;
    for (const std::string& picture : pictures) {
        const std::string name = fs::path(picture).stem().string();
        obj += "usemtl " + name + "\nf 1/1 4/4 3/3 2/2\n";  // facing the preview's camera
        mtl += "newmtl " + name + "\nKd 1 1 1\nmap_Kd " + picture + "\n";
    }
    fs::create_directories(folder);
    WriteFile(folder / "m.obj", obj);
    WriteFile(folder / "m.mtl", mtl);
}

consoleformats::TimFile ReadTim(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    consoleformats::TimFile tim;
    std::string error;
    EXPECT_TRUE(consoleformats::ParseTim(consoleformats::AsBytes(bytes), tim, error)) << path << ": " << error;
    return tim;
}

// A picture larger than a texture page is scaled down to fit it, its aspect
// kept; --texture-size caps each side lower. The table says what each was
// scaled from; the linked model checks clean.
TEST(ConsoleRoad, FitsPicturesToATexturePage) {
    TempDir temp;
    WriteQuads(temp.path() / "model", {"big.png", "wide.png"});
    WriteGradient(temp.path() / "model/big.png", 512, 512);
    WriteGradient(temp.path() / "model/wide.png", 1000, 100);
    fs::create_directories(temp.path() / "out");
    ProgramRun run =
        RunKestrixProgram({"export", "model/m.obj", "-o", "out/m.rsd", "--make-tims", "--link"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "TIM           size     depth  pixels  TPage   palette  CBA     from\n"
              "out/big.tim   256x256  8-bit  320,0   0x0085  320,511  0x7FD4  made from model/big.png, scaled from "
              "512 x 512\n"
              "out/wide.tim  256x26   8-bit  448,0   0x0087  576,511  0x7FE4  made from model/wide.png, scaled from "
              "1000 x 100\n");
    const consoleformats::TimFile wide = ReadTim(temp.path() / "out/wide.tim");
    EXPECT_EQ(wide.PixelWidth(), 256u);
    EXPECT_EQ(wide.imageBlock.height, 26);
    run = RunKestrixProgram({"check", "out/m.tmd", "--tim", "out/big.tim", "--tim", "out/wide.tim"}, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("no errors, no warnings"), std::string::npos) << run.out;

    run = RunKestrixProgram({"export", "model/m.obj", "-o", "small/m.rsd", "--make-tims", "--texture-size", "100"},
                            temp.path());
    EXPECT_EQ(run.exitCode, 1) << run.err;  // small/ does not exist
    fs::create_directories(temp.path() / "small");
    run = RunKestrixProgram({"export", "model/m.obj", "-o", "small/m.rsd", "--make-tims", "--texture-size", "100"},
                            temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadTim(temp.path() / "small/big.tim").PixelWidth(), 100u);
    EXPECT_EQ(ReadTim(temp.path() / "small/big.tim").imageBlock.height, 100);
    EXPECT_EQ(ReadTim(temp.path() / "small/wide.tim").PixelWidth(), 100u);
    EXPECT_EQ(ReadTim(temp.path() / "small/wide.tim").imageBlock.height, 10);

    // --as-is: the pictures as they are, refused as before.
    fs::create_directories(temp.path() / "as-is");
    run = RunKestrixProgram({"export", "model/m.obj", "-o", "as-is/m.rsd", "--make-tims", "--as-is"}, temp.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("big.tim (from " + (fs::canonical(temp.path()) / "model/big.png").string() +
                           ") is 512 x 512 pixels: one texture page addresses at most 256 x 256; make the picture "
                           "smaller"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_empty(temp.path() / "as-is"));
}

// When the pictures do not all fit in the free video memory, the largest is
// halved until they do; when even 16 x 16 would not fit, nothing is
// written, and the message names the pictures and the units left.
TEST(ConsoleRoad, HalvesTheLargestPicturesUntilTheyFitInVideoMemory) {
    TempDir temp;
    WriteQuads(temp.path() / "model", {"a.png", "b.png", "c.png"});
    WriteGradient(temp.path() / "model/a.png", 256, 256);
    WriteGradient(temp.path() / "model/b.png", 256, 240);
    WriteGradient(temp.path() / "model/c.png", 128, 128);
    fs::create_directories(temp.path() / "out");
    // Two texture pages free: a and b fill them at 16 bits, with no room
    // for c until a is halved.
    ProgramRun run = RunKestrixProgram(
        {"export", "model/m.obj", "-o", "out/m.rsd", "--make-tims", "--bpp", "16", "--vram-from", "768"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "TIM        size     depth   pixels   TPage   palette  CBA  from\n"
        "out/a.tim  128x128  16-bit  768,256  0x011C  -        -    made from model/a.png, scaled from 256 x 256, "
        "halved once to fit in video memory\n"
        "out/b.tim  256x240  16-bit  768,0    0x010C  -        -    made from model/b.png\n"
        "out/c.tim  128x128  16-bit  896,256  0x011E  -        -    made from model/c.png\n");

    fs::create_directories(temp.path() / "full");
    run = RunKestrixProgram(
        {"export", "model/m.obj", "-o", "full/m.rsd", "--make-tims", "--bpp", "16", "--vram-from", "1020"},
        temp.path());
    EXPECT_EQ(run.exitCode, 1);
    const std::string model = (fs::canonical(temp.path()) / "model").string();
    EXPECT_EQ(run.err, "kestrix: the pictures do not fit in video memory even halved down to 16 x 16 (" + model +
                           "/a.png, " + model + "/b.png, " + model +
                           "/c.png): no room in video memory for a.tim (from " + model +
                           "/a.png) (16 x 16 units within one texture page): 2048 units are free right of x "
                           "1020\n");
    EXPECT_TRUE(fs::is_empty(temp.path() / "full"));
}

RgbImage Preview(const fs::path& rsd) {
    base::Diagnostics diagnostics;
    const rsdset::RsdSet set = check::LoadRsdSet(rsd.string(), diagnostics);
    for (const base::Diagnostic& diagnostic : diagnostics) {
        EXPECT_EQ(diagnostic.severity, base::Severity::Warning) << base::FormatDiagnostic(diagnostic);
    }
    preview::PreviewView view;
    view.width = 144;
    view.height = 96;
    return preview::RenderPreview(set, view);
}

// A quad textured 3 x 2 times is cut into 6 pieces that the console draws
// as it draws one quad with the picture tiled 3 x 2 by hand. The picture is
// of four blocks of colour, so that a piece shifted or turned shows. (Both
// quads' corners at the right and bottom edges of their pictures are drawn
// on the last texel, as the console draws them: so the quad tiled by hand
// draws each repeat a third of a texel narrower than a piece does. At this
// size, that moves no block's edge across a pixel's centre.)
TEST(ConsoleRoad, ASplitQuadDrawsAsAQuadWithThePictureTiledByHand) {
    TempDir temp;
    const auto block = [](int x, int y) {
        const int colour = (x % 64) / 32 + 2 * ((y % 64) / 32);
        const std::array<std::uint8_t, 3> colours[] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {220, 220, 40}};
        return colours[colour];
    };
    WriteQuads(temp.path() / "split", {"tile.png"}, 3, 2);
    WritePicture(temp.path() / "split/tile.png", 64, 64, block);
    WriteQuads(temp.path() / "tiled", {"tiled.png"});
    WritePicture(temp.path() / "tiled/tiled.png", 192, 128, block);
    for (const char* name : {"split", "tiled"}) {
        fs::create_directories(temp.path() / "out" / name);
        const ProgramRun run =
            RunKestrixProgram({"export", std::string(name) + "/m.obj", "-o", std::string("out/") + name + "/m.rsd",
                               "--make-tims", "--bpp", "16", "--link", "-v"},
                              temp.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out.find("texture repeats: 1 polygon cut into 6 pieces\n") != std::string::npos,
                  name == std::string("split"))
            << run.out;
    }
    const RgbImage split = Preview(temp.path() / "out/split/m.rsd");
    const RgbImage tiled = Preview(temp.path() / "out/tiled/m.rsd");
    EXPECT_EQ(split.pixels, tiled.pixels);
    // The quad is drawn: a quarter of the pixels at least are not the
    // background.
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < split.pixels.size(); i += 3) {
        const rsdset::Rgb background = preview::kPreviewBackground;
        if (split.pixels[i] != background.red || split.pixels[i + 1] != background.green ||
            split.pixels[i + 2] != background.blue)
            ++drawn;
    }
    EXPECT_GT(drawn, split.pixels.size() / 3 / 4);

    // info says so too, unless --as-is.
    ProgramRun run = RunKestrixProgram({"info", "split/m.obj"}, temp.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("mesh 0 \"default\": 24 vertices, 4 normals, 12 triangles"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\ntexture repeats: 1 polygon cut into 6 pieces\n"), std::string::npos) << run.out;
    run = RunKestrixProgram({"info", "split/m.obj", "--as-is"}, temp.path());
    EXPECT_EQ(run.out.find("texture repeats"), std::string::npos) << run.out;
}

}  // namespace
