// Our rasteriser judged by the emulator's software GPU: the same command
// words through both, the whole of video memory compared unit for unit.
// Both draw without dithering (the emulator's is not the console's; our
// dither is tested on its own), and the emulator with its fix 0x200, under
// which it draws a textured quadrangle as two triangles, as the console
// does. Where the emulator is known to draw otherwise than the console, the
// second half of this file shows each difference on a small scene, the
// pixels where it shows, and that ours follows the console.
#include "preview/console/Gpu.h"
#include "tests/preview/console/EmulatorGpu.h"
#include "tests/preview/console/GpuScenes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <span>
#include <tuple>
#include <utility>

namespace {

using namespace gpu_scenes;
using gpu_judge::EmulatorGpu;
using gpu_judge::QuadTexturing;
using Units = std::vector<std::uint16_t>;
using Pixel = std::pair<int, int>;  // x, y

constexpr int kWidth = consoleformats::kVramWidth;
constexpr int kHeight = consoleformats::kVramHeight;

// The emulator, loaded once for the whole program; a test that needs it is
// skipped, saying why, where it cannot be loaded.
class Judge : public testing::Test {
protected:
    void SetUp() override {
        static std::string why;
        static const std::unique_ptr<EmulatorGpu> loaded = EmulatorGpu::Load(why);
        if (loaded == nullptr) GTEST_SKIP() << "the judge is not installed: " << why;
        m_emulator = loaded.get();
    }
    EmulatorGpu& emulator() { return *m_emulator; }

private:
    EmulatorGpu* m_emulator = nullptr;
};

Units Ours(const std::vector<std::uint32_t>& words) {
    console::Gpu gpu(console::Dithering::Off);
    gpu.Write(words);
    return gpu.Read(0, 0, kWidth, kHeight);
}

Units Theirs(EmulatorGpu& emulator, const std::vector<std::uint32_t>& words,
             QuadTexturing texturing = QuadTexturing::AsTwoTriangles) {
    emulator.Reset(texturing);
    emulator.Write(words);
    return emulator.VideoMemory();
}

std::uint16_t At(const Units& units, int x, int y) {
    return units[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
}

std::set<Pixel> Differing(const Units& a, const Units& b) {
    std::set<Pixel> pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (At(a, x, y) != At(b, x, y)) pixels.insert({x, y});
        }
    }
    return pixels;
}

// The pixels where units differ from those before (what a primitive drew).
std::set<Pixel> Drawn(const Units& after, const Units& before) {
    return Differing(after, before);
}

std::string Describe(const Units& ours, const Units& theirs, const std::set<Pixel>& pixels) {
    std::string text = std::to_string(pixels.size()) + " differing pixels";
    int shown = 0;
    for (const auto& [x, y] : pixels) {
        if (shown++ == 8) break;
        char line[80];
        std::snprintf(line, sizeof line, "\n  (%d, %d): ours %04X, the emulator's %04X", x, y, At(ours, x, y),
                      At(theirs, x, y));
        text += line;
    }
    return text;
}

class JudgeScene : public Judge, public testing::WithParamInterface<Scene> {};

TEST_P(JudgeScene, DrawsAsTheEmulatorUnitForUnit) {
    const Units ours = Ours(GetParam().words);
    const Units theirs = Theirs(emulator(), GetParam().words);
    EXPECT_GT(Drawn(ours, Units(ours.size(), 0)).size(), 1000u) << "the scene draws next to nothing";
    const std::set<Pixel> differing = Differing(ours, theirs);
    EXPECT_TRUE(differing.empty()) << Describe(ours, theirs, differing);
}

INSTANTIATE_TEST_SUITE_P(Scenes, JudgeScene, testing::ValuesIn(JudgeScenes()),
                         [](const testing::TestParamInfo<Scene>& scene) { return scene.param.name; });

using KnownDifference = Judge;

// The known differences. Each scene starts with the whole of video memory
// as the drawing area.
Commands Whole() {
    Commands commands;
    commands.DrawingMode(0, 0, 0, 2, false).Area(0, 0, 1023, 511).Offset(0, 0).Mask(false, false);
    return commands;
}

std::vector<std::uint32_t> Join(const Commands& first, const Commands& second) {
    std::vector<std::uint32_t> words = first.Words();
    words.insert(words.end(), second.Words().begin(), second.Words().end());
    return words;
}

// The console draws a line of length 0 as its one pixel (both ends of a
// line are drawn); the emulator draws that pixel and the one below right of
// it.
TEST_F(KnownDifference, ZeroLengthLine) {
    Commands c = Whole();
    const std::array<Point, 2> dot{Point{50, 50, 255, 255, 255}, Point{50, 50}};
    c.Line(false, false, dot);
    const Units ours = Ours(c.Words());
    const Units theirs = Theirs(emulator(), c.Words());
    EXPECT_EQ(Differing(ours, theirs), (std::set<Pixel>{{51, 51}}));
    EXPECT_EQ(At(ours, 50, 50), 0x7FFF);
}

// The drawing area includes its right and bottom edges; the emulator leaves
// them out for lines that are neither horizontal nor vertical (for those it
// includes them).
TEST_F(KnownDifference, SlopedLinesAtTheRightAndBottomEdges) {
    Commands c = Whole();
    c.Area(0, 0, 99, 99);
    const std::array<Point, 2> shallow{Point{80, 40, 255, 255, 255}, Point{130, 50}};
    const std::array<Point, 2> steep{Point{40, 80, 255, 255, 255}, Point{50, 130}};
    const std::array<Point, 2> across{Point{60, 99, 255, 0, 0}, Point{130, 99}};
    const std::array<Point, 2> down{Point{99, 60, 0, 255, 0}, Point{99, 130}};
    c.Line(false, false, shallow).Line(false, false, steep).Line(false, false, across).Line(false, false, down);
    const Units ours = Ours(c.Words());
    const Units theirs = Theirs(emulator(), c.Words());
    // Where the sloped lines cross the edges: x 99 (at y 44, four fifths of
    // the way from 40 to 50 after 19 of 50 steps) and y 99.
    EXPECT_EQ(Differing(ours, theirs), (std::set<Pixel>{{99, 44}, {44, 99}}));
}

// The emulator draws a segment of a gouraud polyline only when the segment
// before it (for the first, the primitive before the polyline) had two
// different first corners: after a primitive whose first two corners are
// the same point, it draws none of the polyline.
TEST_F(KnownDifference, GouraudPolylineAfterAPointLikePrimitive) {
    const std::array<Point, 3> polyline{Point{10, 10, 255, 0, 0}, Point{60, 20, 0, 255, 0}, Point{30, 50, 0, 0, 255}};
    for (const bool pointLike : {true, false}) {
        SCOPED_TRACE(pointLike ? "after a point-like triangle" : "after a triangle");
        Commands c = Whole();
        const std::array<Point, 3> triangle{Point{400, 400, 255, 255, 255}, Point{pointLike ? 400 : 410, 400},
                                            Point{420, 420}};
        c.Polygon(0, triangle).Line(true, false, polyline);
        const Units ours = Ours(c.Words());
        const Units theirs = Theirs(emulator(), c.Words());
        std::set<Pixel> line;
        for (const Pixel& pixel : Drawn(ours, Units(ours.size(), 0)))
            if (pixel.first < 100) line.insert(pixel);
        EXPECT_EQ(Differing(ours, theirs), pointLike ? line : std::set<Pixel>{});
    }
}

// The console draws no polygon 1,024 or more pixels wide or 512 or more
// tall, nor such a line; the emulator draws those exactly 1,024 wide or 512
// tall, and any whose corners are all at 0 or more.
TEST_F(KnownDifference, OneTooLargeByOne) {
    const Units empty(static_cast<std::size_t>(kWidth) * kHeight, 0);
    const std::array<Point, 3> wide{Point{-10, 10, 255, 255, 255}, Point{1014, 20}, Point{100, 60}};
    const std::array<Point, 3> tall{Point{10, -10, 255, 255, 255}, Point{30, 502}, Point{60, 40}};
    const std::array<Point, 3> tallFromZero{Point{300, 0, 255, 255, 255}, Point{320, 600}, Point{360, 40}};
    const std::array<Point, 2> long_line{Point{-10, 200, 255, 255, 255}, Point{1014, 220}};
    for (const std::vector<std::uint32_t>& words :
         {Commands(Whole()).Polygon(0, wide).Words(), Commands(Whole()).Polygon(0, tall).Words(),
          Commands(Whole()).Polygon(0, tallFromZero).Words(),
          Commands(Whole()).Line(false, false, long_line).Words()}) {
        EXPECT_EQ(Drawn(Ours(words), empty).size(), 0u);
        EXPECT_GT(Drawn(Theirs(emulator(), words), empty).size(), 100u);
    }
}

// Mode 0 blends to the average (B + F) / 2 of each channel; the emulator
// halves B and F apart for untextured primitives (and for the last texel of
// a row of odd length), which is one less where both are odd.
TEST_F(KnownDifference, SemiTransparentAverageOfOddChannels) {
    Commands c = Whole();
    c.Fill(0, 0, 64, 64, 88, 88, 88);  // 11 in each channel
    const std::array<Point, 4> square{Point{10, 10, 168, 168, 168}, Point{20, 10}, Point{10, 20}, Point{20, 20}};
    c.Polygon(kSemiTransparent, square);  // 21 in each channel
    const Units ours = Ours(c.Words());
    const Units theirs = Theirs(emulator(), c.Words());
    EXPECT_EQ(Differing(ours, theirs).size(), 100u);
    EXPECT_EQ(At(ours, 15, 15), 16 * 0x421);    // (11 + 21) / 2
    EXPECT_EQ(At(theirs, 15, 15), 15 * 0x421);  // 11 / 2 + 21 / 2
}

// A semi-transparent texel that is modulated: the console modulates it,
// saturates it to 5 bits, then blends it. The emulator halves (mode 0) or
// quarters (mode 3) the texel before modulating it, or halves the
// unsaturated product, and in mode 2 for gouraud polygons subtracts the
// product with its fraction (one more where it has one). Raw texels, and
// those modulated by 128, blend alike.
TEST_F(KnownDifference, ModulatedSemiTransparentTexels) {
    struct Case {
        int mode;
        bool gouraud;
        int background;  // 5-bit, every channel
        int texel;       // 5-bit, every channel
        int colour;      // every channel
        int ours;
        int theirs;
    };
    const Case cases[] = {
        // 25 x 255 / 128 = 49, saturated 31: (0 + 31) / 2 = 15; the
        // emulator (0 + 49) / 2 = 24.
        {0, false, 0, 25, 255, 15, 24},
        // Gouraud: 13 x 255 / 128 = 25: (4 + 25) / 2 = 14; the emulator
        // 4 / 2 + (13 / 2) x 255 / 128 = 2 + 11 = 13.
        {0, true, 4, 13, 255, 14, 13},
        // 7 x 255 / 128 = 13: 0 + 13 / 4 = 3; the emulator (7 / 4) x 255 /
        // 128 = 1.
        {3, false, 0, 7, 255, 3, 1},
        // 3 x 200 / 128 = 4.69: 20 - 4 = 16; the emulator 20 - 4.69 cut to
        // 15 (green and blue, whose products keep fraction bits).
        {2, true, 20, 3, 200, 16, 15},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE("mode " + std::to_string(test.mode) + (test.gouraud ? ", gouraud" : ""));
        Commands c = Whole();
        const int b8 = test.background * 8;
        c.Fill(0, 0, 64, 64, b8, b8, b8);
        const std::uint16_t texel = static_cast<std::uint16_t>(0x8000 | test.texel * 0x421);
        const std::array<std::uint16_t, 4> picture{texel, texel, texel, texel};
        c.Upload(512, 0, 2, 2, picture);
        const int k = test.colour;
        const std::array<Point, 3> corners{Point{10, 10, k, k, k, 0, 0}, Point{30, 10, k, k, k, 1, 0},
                                           Point{10, 30, k, k, k, 0, 1}};
        c.Polygon(kTextured | kSemiTransparent | (test.gouraud ? kGouraud : 0), corners, 0,
                  TexturePage(512, 0, test.mode, 2));
        const Units ours = Ours(c.Words());
        const Units theirs = Theirs(emulator(), c.Words());
        EXPECT_EQ((At(ours, 12, 12) >> 10) & 31, test.ours);
        EXPECT_EQ((At(theirs, 12, 12) >> 10) & 31, test.theirs);
    }
}

// A gouraud textured polygon drawn without the mask check: the emulator
// modulates the second pixel of each pair in a row with the colour of the
// first. With the check on it colours every pixel, as we do.
TEST_F(KnownDifference, GouraudTexturedPixelsInPairs) {
    Commands c = Whole();
    const std::array<std::uint16_t, 4> picture{0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF};
    c.Upload(512, 0, 2, 2, picture);
    const std::array<Point, 3> corners{Point{10, 10, 0, 0, 0, 0, 0}, Point{210, 10, 255, 255, 255, 1, 0},
                                       Point{10, 60, 0, 0, 0, 0, 1}};
    Commands triangle;
    triangle.Polygon(kTextured | kGouraud, corners, 0, TexturePage(512, 0, 0, 2));
    const std::vector<std::uint32_t> words = Join(c, triangle);
    const Units ours = Ours(words);
    const Units theirs = Theirs(emulator(), words);
    const std::set<Pixel> differing = Differing(ours, theirs);
    EXPECT_GT(differing.size(), 500u);
    // Every row starts at x 10: the differing pixels are second ones of
    // pairs, and each equals its left neighbour there.
    for (const auto& [x, y] : differing) {
        EXPECT_EQ((x - 10) % 2, 1) << x << ", " << y;
        EXPECT_EQ(At(theirs, x, y), At(theirs, x - 1, y)) << x << ", " << y;
    }
    Commands checked = c;
    checked.Mask(false, true);
    const std::vector<std::uint32_t> checkedWords = Join(checked, triangle);
    EXPECT_EQ(Differing(Ours(checkedWords), Theirs(emulator(), checkedWords)).size(), 0u);
}

// A quadrangle is the triangles (0, 1, 2) and (1, 2, 3). The emulator fills
// a flat one as one outline of its four corners, which is the same only
// when it is convex, and shades a Gouraud one folded over (its corners
// making a concave outline) otherwise too; it maps a texture across a quadrangle along its left
// and right edges, row by row, without its fix 0x200, and with it still
// for one whose corners make an upright rectangle (texels then differ near
// the diagonal and right of it where a texel's edge falls between pixels).
// Drawn as those two triangles, it draws what we draw for the quadrangle.
TEST_F(KnownDifference, QuadranglesNotDrawnAsTwoTriangles) {
    Commands c = Whole();
    UploadPictures(c);
    const Point orange{0, 0, 200, 100, 0};
    const auto at = [&orange](int x, int y) { return Point{x, y, orange.r, orange.g, orange.b}; };
    const std::array<Point, 4> concave{at(10, 10), at(100, 20), at(60, 25), at(90, 90)};
    const std::array<Point, 4> turned{Point{150, 10, 128, 128, 128, 0, 0}, Point{260, 30, 128, 128, 128, 31, 0},
                                      Point{130, 100, 128, 128, 128, 0, 31}, Point{250, 140, 128, 128, 128, 31, 31}};
    const std::array<Point, 4> upright{Point{150, 160, 128, 128, 128, 0, 0}, Point{290, 160, 128, 128, 128, 31, 0},
                                       Point{150, 260, 128, 128, 128, 0, 31}, Point{290, 260, 128, 128, 128, 31, 31}};
    const std::array<Point, 4> folded{Point{330, 10, 255, 0, 0}, Point{340, 20, 0, 255, 0}, Point{300, 10, 0, 0, 255},
                                      Point{320, 10, 255, 255, 255}};
    const std::uint16_t page = TexturePage(kPicture16X, 0, 0, 2);
    for (const auto& [flags, corners, texturing] :
         {std::tuple{0u, std::span<const Point>(concave), QuadTexturing::AsTwoTriangles},
          std::tuple{kGouraud, std::span<const Point>(folded), QuadTexturing::AsTwoTriangles},
          std::tuple{kTextured, std::span<const Point>(turned), QuadTexturing::AlongEdges},
          std::tuple{kTextured, std::span<const Point>(upright), QuadTexturing::AsTwoTriangles}}) {
        const std::vector<std::uint32_t> quad = Join(c, Commands().Polygon(flags, corners, 0, page));
        const std::array<Point, 3> first{corners[0], corners[1], corners[2]};
        const std::array<Point, 3> second{corners[1], corners[2], corners[3]};
        const std::vector<std::uint32_t> triangles =
            Join(c, Commands().Polygon(flags, first, 0, page).Polygon(flags, second, 0, page));
        const Units ours = Ours(quad);
        EXPECT_GT(Differing(ours, Theirs(emulator(), quad, texturing)).size(), 10u);
        EXPECT_EQ(Differing(ours, Theirs(emulator(), triangles, texturing)).size(), 0u);
    }
}

// Textured rectangles: the emulator draws no 1 x 1 one; its 8 x 8 and 16 x
// 16 ones read on past texel 255 of the page where U is 8 bits and wraps
// to 0 (free-size ones wrap); and a 4-bit one with nothing to draw across
// (of width 0, or ending just left of the drawing area) whose first texel
// would be at an odd U, it draws two columns of.
TEST_F(KnownDifference, TexturedRectangles) {
    Commands c = Whole();
    UploadPictures(c);
    c.DrawingMode(kPicture16X, 0, 0, 2, false);
    c.Fill(688, 0, 32, 16, 255, 255, 255);  // texels 240-255 of the page and the units beyond
    const Units before = Ours(c.Words());

    const std::vector<std::uint32_t> dot =
        Join(c, Commands().Rectangle(1, kTextured | kRaw, Point{10, 10, 0, 0, 0, 5, 5}));
    EXPECT_EQ(Differing(Ours(dot), Theirs(emulator(), dot)), (std::set<Pixel>{{10, 10}}));

    // 16 x 16 from U 248: the console's texels are 248-255 then 0-7, as two
    // free-size rectangles 8 wide give them.
    const std::vector<std::uint32_t> past =
        Join(c, Commands().Rectangle(3, kTextured | kRaw, Point{20, 20, 0, 0, 0, 248, 0}));
    const std::vector<std::uint32_t> parts =
        Join(c, Commands()
                    .Rectangle(0, kTextured | kRaw, Point{20, 20, 0, 0, 0, 248, 0}, 8, 16)
                    .Rectangle(0, kTextured | kRaw, Point{28, 20, 0, 0, 0, 0, 0}, 8, 16));
    EXPECT_GT(Differing(Ours(past), Theirs(emulator(), past)).size(), 0u);
    EXPECT_EQ(Differing(Ours(past), Theirs(emulator(), parts)).size(), 0u);

    // At 4 bits, over a page of index 15 and 7 texels.
    Commands four = c;
    four.Fill(kPicture4X, 0, 64, 64, 255, 255, 255).DrawingMode(kPicture4X, 0, 0, 0, false);
    const Units fourBefore = Ours(four.Words());
    const std::uint16_t palette = Palette(0, kPaletteRow4);
    const std::vector<std::uint32_t> empty =
        Join(four, Commands().Rectangle(0, kTextured | kRaw, Point{40, 40, 0, 0, 0, 1, 0}, 0, 10, palette));
    EXPECT_EQ(Differing(Ours(empty), fourBefore).size(), 0u);
    EXPECT_EQ(Differing(Theirs(emulator(), empty), fourBefore).size(), 20u);
    const std::vector<std::uint32_t> clipped =
        Join(Commands(four).Area(100, 0, 1023, 511),
             Commands().Rectangle(3, kTextured | kRaw, Point{84, 60, 0, 0, 0, 1, 0}, 0, 0, palette));
    EXPECT_EQ(Differing(Ours(clipped), fourBefore).size(), 0u);
    EXPECT_EQ(Differing(Theirs(emulator(), clipped), fourBefore).size(), 32u);
}

// Copies into video memory and within it follow the mask settings, as
// drawing does (bit 15 set on every unit written, units with it left as
// they are); the emulator copies whatever they say.
TEST_F(KnownDifference, CopiesUnderTheMaskSettings) {
    Commands c = Whole();
    const std::array<std::uint16_t, 2> units{0x1234, 0x0042};
    c.Mask(true, false).Upload(0, 0, 2, 1, units).Copy(0, 0, 0, 1, 2, 1);
    const Units ours = Ours(c.Words());
    const Units theirs = Theirs(emulator(), c.Words());
    EXPECT_EQ(Differing(ours, theirs), (std::set<Pixel>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(At(ours, 1, 1), 0x8042);
    EXPECT_EQ(At(theirs, 1, 1), 0x0042);
}

// A fill starts at a multiple of 16 units across (its x's low four bits are
// dropped); the emulator starts it where it is asked.
TEST_F(KnownDifference, FillBetweenMultiplesOfSixteen) {
    Commands c = Whole();
    c.Fill(8, 0, 16, 4, 255, 255, 255);
    const Units ours = Ours(c.Words());
    const Units theirs = Theirs(emulator(), c.Words());
    std::set<Pixel> expected;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) expected.insert({x, y});    // ours alone
        for (int x = 16; x < 24; ++x) expected.insert({x, y});  // theirs alone
    }
    EXPECT_EQ(Differing(ours, theirs), expected);
}

}  // namespace
