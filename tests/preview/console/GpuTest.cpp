// The GPU's rules as the console's documentation gives them, on small
// scenes of command words.
#include "preview/console/Gpu.h"
#include "tests/preview/console/GpuScenes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace gpu_scenes;
using console::Gpu;

// Common start for the scenes: page 0, 0 at 16 bits, the drawing area over all 1,024 x 512 units,
// no offset, and mask bits neither set nor checked. A test that needs other state adds its command
// after this one, and the later command wins.
Commands Whole() {
    Commands commands;
    commands.DrawingMode(0, 0, 0, 2, false).Area(0, 0, 1023, 511).Offset(0, 0).Mask(false, false);
    return commands;
}

// Counts units that are not 0, so it relies on memory starting out as zeros and cannot see a pixel
// drawn in plain black. A pixel drawn twice counts once.
int CountDrawn(const Gpu& gpu, int x, int y, int width, int height) {
    int count = 0;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) count += gpu.At(column, row) != 0 ? 1 : 0;
    }
    return count;
}

Gpu Drawn(const Commands& commands, console::Dithering dithering = console::Dithering::AsDrawingModeSays) {
    Gpu gpu(dithering);
    gpu.Write(commands.Words());
    return gpu;
}

TEST(Gpu, LeavesOutTheRightAndBottomEdgesOfPolygons) {
    Commands c = Whole();
    const std::array<Point, 3> triangle{Point{10, 10, 255, 255, 255}, Point{10, 100}, Point{100, 10}};
    const std::array<Point, 4> square{Point{200, 10, 255, 255, 255}, Point{210, 10}, Point{200, 20}, Point{210, 20}};
    c.Polygon(0, triangle).Polygon(0, square);
    const Gpu gpu = Drawn(c);
    // With the right and bottom edges left out, row 10 has 90 pixels, row 11 has 89, and so on to
    // 1 in row 99: 90 x 91 / 2 = 4095.
    EXPECT_EQ(CountDrawn(gpu, 0, 0, 150, 150), 4095);
    EXPECT_EQ(CountDrawn(gpu, 200, 10, 10, 10), 100);
    // The wider window gives the same 100, so column 210 and row 20, where the far corners lie,
    // stay empty.
    EXPECT_EQ(CountDrawn(gpu, 190, 0, 40, 40), 100);
}

TEST(Gpu, DrawsNoPolygonOrLineTooLarge) {
    const struct {
        const char* name;
        // The first two corners alone span the size under test, such as 1013 - -10 = 1,023, so the
        // same pair serves as the line below. No colour is given, so Point's default must not be
        // black, or CountDrawn would miss what was drawn.
        std::array<Point, 3> corners;
        bool drawn;
    } cases[] = {
        {"1,023 wide", {Point{-10, 0}, Point{1013, 5}, Point{0, 50}}, true},
        {"1,024 wide", {Point{-10, 0}, Point{1014, 5}, Point{0, 50}}, false},
        {"511 tall", {Point{0, -10}, Point{20, 501}, Point{40, 0}}, true},
        {"512 tall", {Point{0, -10}, Point{20, 502}, Point{40, 0}}, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Commands polygon = Whole();
        polygon.Polygon(0, test.corners);
        EXPECT_EQ(CountDrawn(Drawn(polygon), 0, 0, 1024, 512) > 0, test.drawn);
        Commands line = Whole();
        const std::array<Point, 2> ends{test.corners[0], test.corners[1]};
        line.Line(false, false, ends);
        EXPECT_EQ(CountDrawn(Drawn(line), 0, 0, 1024, 512) > 0, test.drawn);
    }
}

// A 16-bit picture of one texel value, on a 4 x 4 square.
Commands TexelSquare(std::uint16_t texel, std::uint32_t flags, int colour, int semiMode = 0) {
    // All four units of the 2 x 2 picture are alike and the corners' U and V stay within 0 to 1,
    // so whichever unit a pixel samples, it gets the same texel. The blend mode travels in the
    // polygon's own texture page.
    Commands c = Whole();
    const std::array<std::uint16_t, 4> picture{texel, texel, texel, texel};
    c.Upload(512, 0, 2, 2, picture);
    const std::array<Point, 4> square{
        Point{0, 0, colour, colour, colour, 0, 0}, Point{4, 0, colour, colour, colour, 1, 0},
        Point{0, 4, colour, colour, colour, 0, 1}, Point{4, 4, colour, colour, colour, 1, 1}};
    return c.Polygon(kTextured | flags, square, 0, TexturePage(512, 0, semiMode, 2));
}

TEST(Gpu, ModulatesTexelsByTheColourOver128) {
    const struct {
        std::uint32_t flags;
        int colour;
        int red;
    } cases[] = {
        {0, 0x40, 8},
        {0, 0x80, 16},
        {0, 0xFF, 31},  // 16 x 255 / 128 = 31.9, saturated
        {kRaw, 0x40, 16},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.colour);
        const Gpu gpu = Drawn(TexelSquare(16, test.flags, test.colour));
        // A texel of 16 has only red bits, so the whole unit equals the red value: 16 x 0x40 / 128
        // = 8. With kRaw the colour is ignored and 16 comes through.
        EXPECT_EQ(gpu.At(1, 1), test.red);
    }
    // Texel 0 is not drawn; 0x8000 is an opaque black.
    EXPECT_EQ(CountDrawn(Drawn(TexelSquare(0, 0, 128)), 0, 0, 8, 8), 0);
    Commands background = Whole();
    // The fill leaves 0x4210 in each unit, so a texel that was skipped would show here, where on
    // empty memory it could pass for black.
    background.Fill(0, 0, 16, 16, 128, 128, 128);
    Gpu gpu = Drawn(background);
    gpu.Write(TexelSquare(0x8000, kRaw, 128).Words());
    EXPECT_EQ(gpu.At(1, 1), 0x8000);
}

TEST(Gpu, BlendsInFourModes) {
    // Over a background of 16, a flat 8; a texel blends only with bit 15.
    const int expected[4] = {12, 24, 8, 18};
    for (int mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        Commands c = Whole();
        // An untextured polygon has no page of its own, so its blend mode has to come from the
        // drawing mode. The textured squares below take theirs from their page.
        c.DrawingMode(0, 0, mode, 2, false).Fill(0, 0, 16, 16, 128, 128, 128);
        const std::array<Point, 3> corners{Point{0, 0, 64, 64, 64}, Point{8, 0}, Point{0, 8}};
        c.Polygon(kSemiTransparent, corners);
        EXPECT_EQ(Drawn(c).At(1, 1), expected[mode] * 0x421);

        Commands texels = Whole();
        texels.Fill(0, 0, 16, 16, 128, 128, 128);
        Gpu gpu = Drawn(texels);
        gpu.Write(TexelSquare(0x8000 | 8 * 0x421, kSemiTransparent | kRaw, 128, mode).Words());
        EXPECT_EQ(gpu.At(1, 1), 0x8000 | expected[mode] * 0x421);
        // Drawn over the blended result of the step before: without bit 15 the texel replaces it,
        // though the polygon is still marked semi-transparent.
        gpu.Write(TexelSquare(8 * 0x421, kSemiTransparent | kRaw, 128, mode).Words());
        EXPECT_EQ(gpu.At(1, 1), 8 * 0x421);
    }
}

TEST(Gpu, TakesCommandsSplitAnywhere) {
    const std::vector<std::uint32_t> words = JudgeScenes().front().words;
    Gpu whole;
    whole.Write(words);
    // The cuts fall after the first word, early on, a third of the way in and two words before the
    // end. A command cut in two must be kept between the calls to Write. The scene needs at least
    // five words for these spans to be valid.
    for (const std::size_t split : {std::size_t{1}, std::size_t{5}, words.size() / 3, words.size() - 2}) {
        Gpu parts;
        parts.Write(std::span(words).first(split));
        parts.Write(std::span(words).subspan(split));
        EXPECT_EQ(parts.Read(0, 0, 1024, 512), whole.Read(0, 0, 1024, 512)) << split;
    }
}

TEST(Gpu, EndsAPolylineAtItsEndWord) {
    Commands c = Whole();
    const std::array<Point, 3> polyline{Point{0, 0, 255, 255, 255}, Point{9, 0}, Point{9, 9}};
    c.Line(false, false, polyline);
    // The next command is one again: a one-pixel rectangle.
    c.Rectangle(1, 0, Point{20, 20, 255, 255, 255});
    const Gpu gpu = Drawn(c);
    EXPECT_EQ(CountDrawn(gpu, 0, 0, 10, 10), 19);  // the corner pixel drawn twice
    EXPECT_EQ(gpu.At(20, 20), 0x7FFF);
}

TEST(Gpu, CopiesAndFillsVideoMemory) {
    Commands c = Whole();
    c.Area(0, 0, 0, 0);  // a fill ignores the drawing area
    // A fill's width is rounded up to 16; a copy in wraps at the edges.
    c.Fill(16, 8, 10, 2, 255, 0, 0);
    const std::array<std::uint16_t, 4> units{1, 2, 3, 4};
    c.Upload(1023, 511, 2, 2, units);
    c.Copy(16, 8, 100, 100, 4, 1);
    const Gpu gpu = Drawn(c);
    // The width of 10 becomes 16, so columns 16 to 31 of rows 8 and 9 are filled: 32 units. The
    // window is larger than that, to catch any spill.
    EXPECT_EQ(CountDrawn(gpu, 8, 4, 40, 10), 32);
    EXPECT_EQ(gpu.At(31, 9), 0x001F);
    // The 2 x 2 upload starts at the last unit of memory: its second column wraps to column 0 and
    // its second row to row 0.
    EXPECT_EQ(gpu.At(1023, 511), 1);
    EXPECT_EQ(gpu.At(0, 511), 2);
    EXPECT_EQ(gpu.At(1023, 0), 3);
    EXPECT_EQ(gpu.At(0, 0), 4);
    // One unit more than the copy's width of 4 is read; the fifth must still be 0.
    EXPECT_EQ(gpu.Read(100, 100, 5, 1), (std::vector<std::uint16_t>{0x1F, 0x1F, 0x1F, 0x1F, 0}));
}

TEST(Gpu, KeepsATexturedPolygonsPageForWhatFollows) {
    Commands c = Whole();
    // The polygon's page below differs from this one in both place and depth.
    c.DrawingMode(0, 0, 0, 0, false);
    const std::array<std::uint16_t, 1> texel{0x7C00};
    c.Upload(640, 256, 1, 1, texel);
    // A textured triangle whose page is 640, 256 at 16 bits, then a
    // rectangle, which takes the drawing mode's page.
    const std::array<Point, 3> corners{Point{0, 0}, Point{1, 0}, Point{0, 1}};
    c.Polygon(kTextured | kRaw, corners, 0, TexturePage(640, 256, 0, 2));
    c.Rectangle(1, kTextured | kRaw, Point{50, 50, 0, 0, 0, 0, 0});
    EXPECT_EQ(Drawn(c).At(50, 50), 0x7C00);
}

TEST(Gpu, SetsAndChecksTheMaskBit) {
    Commands c = Whole();
    c.Mask(true, false).Rectangle(0, 0, Point{0, 0, 255, 0, 0}, 4, 4);
    // Columns 2 and 3 already carry bit 15 from the first square, so they keep its red. Columns 4
    // and 5 are free and take the green, without bit 15, as setting is now off.
    c.Mask(false, true).Rectangle(0, 0, Point{2, 0, 0, 255, 0}, 4, 4);
    const Gpu gpu = Drawn(c);
    EXPECT_EQ(gpu.At(1, 0), 0x801F);
    EXPECT_EQ(gpu.At(3, 0), 0x801F);  // masked: left as it was
    EXPECT_EQ(gpu.At(4, 0), 0x03E0);
}

TEST(Gpu, ReplacesTexelBitsThroughTheTextureWindow) {
    // A 16-bit row whose units are their own U; the window replaces U's bit
    // 3 by 1 (mask 1 and offset 1, in units of 8 texels).
    Commands c = Whole();
    std::array<std::uint16_t, 16> row{};
    // Each unit holds U + 1, so none is texel 0, which would leave its pixel undrawn.
    for (std::uint16_t u = 0; u < 16; ++u) row[u] = static_cast<std::uint16_t>(u + 1);
    c.Upload(512, 0, 16, 1, row).DrawingMode(512, 0, 0, 2, false).TextureWindow(1, 0, 1, 0);
    c.Rectangle(0, kTextured | kRaw, Point{0, 0, 0, 0, 0, 0, 0}, 16, 1);
    const Gpu gpu = Drawn(c);
    // U 0 to 7 become 8 to 15, and U 8 to 15 have bit 3 set already, so the units 9 to 16 appear
    // twice.
    EXPECT_EQ(gpu.Read(0, 0, 16, 1),
              (std::vector<std::uint16_t>{9, 10, 11, 12, 13, 14, 15, 16, 9, 10, 11, 12, 13, 14, 15, 16}));
}

}  // namespace
