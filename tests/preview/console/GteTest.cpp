// The geometry unit's fixed point, on values worked out by hand.
#include "preview/console/Gte.h"

#include <gtest/gtest.h>

namespace {

using namespace console;

// A screen of 320 x 240 with its centre at 160, 120, the projection
// distance 256, the model 4,096 in front.
GteSettings Screen() {
    GteSettings settings;
    settings.translation = {0, 0, 4096};
    settings.offsetX = 160 << 16;
    settings.offsetY = 120 << 16;
    settings.projection = 256;
    settings.depthScale3 = 4096 / 3;
    settings.depthScale4 = 4096 / 4;
    return settings;
}

TEST(Gte, DividesByTheUnitsReciprocal) {
    bool overflow = true;
    // 0x1000 has 3 leading zeros: N = 256 << 3, D = 0x8000, the table's
    // entry 0 (0xFF) + 0x101 = 0x200; D = (0x2000080 - 0x1000000) >> 8 =
    // 0x10000; D = (0x80 + 0x2000000) >> 8 = 0x20000; n = (2048 x 0x20000 +
    // 0x8000) >> 16 = 4096.
    EXPECT_EQ(PerspectiveDivide(256, 0x1000, overflow), 4096u);
    EXPECT_FALSE(overflow);
    // 0xFFFF: no leading zeros; entry (0xFFFF - 0x7FC0) >> 7 = 256, which
    // is 0: u = 0x101; D = (0x2000080 - 0xFFFF x 0x101) >> 8 = 0xFF01; D =
    // (0x80 + 0xFF01 x 0x101) >> 8 = 0x10000; n = (0xFFFF x 0x10000 +
    // 0x8000) >> 16 = 0xFFFF, one less than the exact 0x10000.
    EXPECT_EQ(PerspectiveDivide(0xFFFF, 0xFFFF, overflow), 0xFFFFu);
    EXPECT_EQ(PerspectiveDivide(300, 1000, overflow), 19661u);  // (300 x 0x20000 / 1000 + 1) / 2
    // H >= 2 SZ: the largest quotient, and the flag.
    EXPECT_EQ(PerspectiveDivide(256, 128, overflow), 0x1FFFFu);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(PerspectiveDivide(256, 0, overflow), 0x1FFFFu);
    EXPECT_TRUE(overflow);
}

TEST(Gte, ProjectsVerticesToWholePixels) {
    const GteSettings screen = Screen();
    // n = 4096: SX = (4096 x 100 + 160 << 16) >> 16 = 166.25, cut to 166;
    // SY = (4096 x -50 + 120 << 16) >> 16 = 116.875, cut to 116.
    GteProjection p = Rtps(screen, {100, -50, 0});
    EXPECT_EQ(p.x, 166);
    EXPECT_EQ(p.y, 116);
    EXPECT_EQ(p.depth, 4096);
    EXPECT_FALSE(p.overflow);

    // Turned a quarter about z (4.12): x goes to y. 100 x 4096 / 65536 =
    // 6.25 below the centre.
    GteSettings turned = screen;
    turned.rotation = {{{0, -4096, 0}, {4096, 0, 0}, {0, 0, 4096}}};
    p = Rtps(turned, {100, 0, 0});
    EXPECT_EQ(p.x, 160);
    EXPECT_EQ(p.y, 126);

    // Near and far off the axis: clamped to the GPU's range.
    p = Rtps(screen, {30000, -30000, -4000});
    EXPECT_EQ(p.depth, 96);
    EXPECT_EQ(p.x, 1023);
    EXPECT_EQ(p.y, -1024);
    EXPECT_TRUE(p.overflow);
    // Behind the eye: SZ clamped to 0.
    p = Rtps(screen, {0, 0, -5000});
    EXPECT_EQ(p.depth, 0);
    EXPECT_TRUE(p.overflow);

    // IR1 saturated to 0x7FFF before the division: 40,000 and 32,767 land
    // on the same pixel.
    GteSettings far = screen;
    far.translation = {40000, 0, 60000};
    const GteProjection a = Rtps(far, {0, 0, 0});
    far.translation = {32767, 0, 60000};
    const GteProjection b = Rtps(far, {0, 0, 0});
    EXPECT_EQ(a.x, b.x);
}

TEST(Gte, WindsAndOrdersPrimitives) {
    // Clockwise on screen (y down) is positive: twice the area.
    const GteProjection a{0, 0, 0, false};
    const GteProjection b{10, 0, 0, false};
    const GteProjection c{0, 10, 0, false};
    EXPECT_EQ(Nclip(a, b, c), 100);
    EXPECT_EQ(Nclip(a, c, b), -100);
    EXPECT_EQ(Nclip(a, b, {20, 0, 0, false}), 0);

    const GteSettings screen = Screen();
    EXPECT_EQ(Avsz3(screen, 300, 300, 300), 299);  // 1365 x 900 >> 12 = 299.9
    EXPECT_EQ(Avsz4(screen, 100, 200, 300, 400), 250);
    GteSettings deep = screen;
    deep.depthScale3 = 0x7FFF;
    EXPECT_EQ(Avsz3(deep, 0xFFFF, 0xFFFF, 0xFFFF), 0xFFFF);
}

TEST(Gte, LightsNormals) {
    GteSettings settings = Screen();
    // One white light shining along +z, onto faces that look back at -z.
    settings.light = {{{0, 0, -4096}, {0, 0, 0}, {0, 0, 0}}};
    settings.lightColour = {{{4096, 0, 0}, {4096, 0, 0}, {4096, 0, 0}}};
    settings.background = {1024, 512, 0};
    // Facing the light: 4096 + the ambient, clamped to 0x7FFF, / 16 = 255
    // at most; with a colour of 128: 128 x light / 4096.
    EXPECT_EQ(Ncs(settings, {0, 0, -4096}).r, 255);
    const GteColour lit = Nccs(settings, {0, 0, -4096}, {128, 100, 60});
    EXPECT_EQ(lit.r, 160);  // 128 x 5120 / 4096
    EXPECT_EQ(lit.g, 112);  // 100 x 4608 / 4096 = 112.5
    EXPECT_EQ(lit.b, 60);
    // Half turned away (4.12: 0.5): 2048 + ambient.
    const GteColour half = Nccs(settings, {0, 3547, -2048}, {128, 128, 128});
    EXPECT_EQ(half.r, 96);  // 128 x 3072 / 4096
    EXPECT_EQ(half.g, 80);  // 128 x 2560 / 4096
    EXPECT_EQ(half.b, 64);
    // Facing away: the ambient alone.
    const GteColour away = Nccs(settings, {0, 0, 4096}, {128, 128, 128});
    EXPECT_EQ(away.r, 32);
    EXPECT_EQ(away.g, 16);
    EXPECT_EQ(away.b, 0);
    EXPECT_EQ(Ncs(settings, {0, 0, 4096}).r, 64);  // 1024 / 16
}

}  // namespace
