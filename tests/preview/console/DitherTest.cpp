// The console's dither, worked out by hand from its matrix: rows (-4 0 -3
// 1), (2 -2 3 -1), (-3 1 -4 0), (3 -1 2 -2) added to an 8-bit channel before
// it is cut to 5 bits.
#include "preview/console/Dither.h"
#include "preview/console/Gpu.h"
#include "tests/preview/console/GpuScenes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace gpu_scenes;

TEST(Dither, AddsTheMatrixBeforeCuttingTo5Bits) {
    // 127 + (-4, 0, -3, 1) = 123, 127, 124, 128: 15, 15, 15, 16, and so on.
    const int expected127[4][4] = {{15, 15, 15, 16}, {16, 15, 16, 15}, {15, 16, 15, 15}, {16, 15, 16, 15}};
    // 2 + -4 is clamped to 0; 254 + 3 to 255; 8 - 1 = 7 is 0, 8 + 0 is 1.
    const int expected8[4][4] = {{0, 1, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(console::DitherChannel(127, x, y), expected127[y][x]) << x << ", " << y;
            EXPECT_EQ(console::DitherChannel(8, x + 4, y + 8), expected8[y][x]) << x << ", " << y;
        }
    }
    EXPECT_EQ(console::DitherChannel(2, 0, 0), 0);
    EXPECT_EQ(console::DitherChannel(254, 2, 1), 31);
    EXPECT_EQ(console::DitherChannel(400, 0, 0), 31);  // a modulated channel above 255
}

// A gouraud square of 127 everywhere, a modulated one of texel 16 by 128
// (8-bit 16 x 128 / 16 = 128: 15 where the matrix is negative, else 16), and
// those not dithered: flat, raw, and a modulated rectangle.
TEST(Dither, DithersGouraudAndModulatedPolygonsOnly) {
    Commands c;
    c.DrawingMode(512, 0, 0, 2, true).Area(0, 0, 1023, 511).Offset(0, 0).Mask(false, false);
    const std::vector<std::uint16_t> picture(64, 16);
    c.Upload(512, 0, 8, 8, picture);
    const auto square = [&c](int x, std::uint32_t flags, int colour) {
        const std::array<Point, 4> corners{
            Point{x, 0, colour, colour, colour, 0, 0}, Point{x + 4, 0, colour, colour, colour, 1, 0},
            Point{x, 4, colour, colour, colour, 0, 1}, Point{x + 4, 4, colour, colour, colour, 1, 1}};
        c.Polygon(flags, corners, 0, TexturePage(512, 0, 0, 2));
    };
    square(0, kGouraud, 127);
    square(4, 0, 127);
    square(8, kTextured, 128);
    square(12, kTextured | kRaw, 128);
    c.DrawingMode(512, 0, 0, 2, true).Rectangle(2, kTextured, Point{16, 0, 128, 128, 128, 0, 0});
    const int gouraud[4][4] = {{15, 15, 15, 16}, {16, 15, 16, 15}, {15, 16, 15, 15}, {16, 15, 16, 15}};
    const int modulated[4][4] = {{15, 16, 15, 16}, {16, 15, 16, 15}, {15, 16, 15, 16}, {16, 15, 16, 15}};
    for (const console::Dithering dithering : {console::Dithering::AsDrawingModeSays, console::Dithering::Off}) {
        const bool on = dithering == console::Dithering::AsDrawingModeSays;
        console::Gpu gpu(dithering);
        gpu.Write(c.Words());
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y) + (on ? " dithered" : ""));
                EXPECT_EQ(gpu.At(x, y), (on ? gouraud[y][x] : 15) * 0x421);
                EXPECT_EQ(gpu.At(4 + x, y), 15 * 0x421);
                EXPECT_EQ(gpu.At(8 + x, y), on ? modulated[y][x] : 16);
                EXPECT_EQ(gpu.At(12 + x, y), 16);
                EXPECT_EQ(gpu.At(16 + x, y), 16);
            }
        }
    }
}

}  // namespace
