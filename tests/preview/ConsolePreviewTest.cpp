// The console preview's way from a TMD model to the GPU's command words and
// on to the picture: the framing in the geometry unit's fixed point, the
// ordering table, culling, lighting, and the words of each kind of
// primitive.
#include "consoleformats/VideoMemory.h"
#include "preview/ConsoleCamera.h"
#include "preview/ConsoleCommands.h"
#include "preview/ConsoleImage.h"
#include "preview/PreviewCommand.h"
#include "tests/preview/CommandWords.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace preview {
namespace {

using namespace consoleformats;
using Words = std::vector<std::uint32_t>;

// A model of one object, each primitive with vertices and normals of its own.
class ModelBuilder {
public:
    // A triangle at depth z (away from the viewer), its corners clockwise on
    // screen (top left, top right, lower left) or the other way round.
    enum class Winding { Clockwise, Anticlockwise };
    TmdPacket Triangle(std::int16_t z, Winding winding = Winding::Clockwise, std::int16_t size = 100) {
        TmdPacket packet;
        packet.corners = 3;
        const std::int16_t corners[3][2] = {{static_cast<std::int16_t>(-size), static_cast<std::int16_t>(-size)},
                                            {size, static_cast<std::int16_t>(-size)},
                                            {static_cast<std::int16_t>(-size), size}};
        for (int k = 0; k < 3; ++k) {
            const int from = winding == Winding::Clockwise || k == 0 ? k : 3 - k;
            packet.vertices[k] = Vertex({corners[from][0], corners[from][1], z, 0});
        }
        return packet;
    }

    std::uint16_t Vertex(const TmdVector& v) {
        m_object.vertices.push_back(v);
        return static_cast<std::uint16_t>(m_object.vertices.size() - 1);
    }
    std::uint16_t Normal(std::int16_t x, std::int16_t y, std::int16_t z) {
        m_object.normals.push_back({x, y, z, 0});
        return static_cast<std::uint16_t>(m_object.normals.size() - 1);
    }

    void Add(std::uint8_t mode, std::uint8_t flag, const TmdPacket& packet) {
        TmdPrimitive primitive;
        primitive.mode = mode;
        primitive.flag = flag;
        ASSERT_TRUE(EncodeTmdPacket(packet, primitive));
        m_object.primitives.push_back(primitive);
    }

    TmdModel Model() const {
        TmdModel model;
        model.objects = {m_object};
        return model;
    }

private:
    TmdObject m_object;
};

constexpr std::uint8_t kUnlitFlat = 0x21;
constexpr std::uint8_t kUnlit = kTmdFlagUnlit;

// The commands after the display area is cleared: the primitives.
std::vector<Words> Primitives(const Words& words) {
    std::vector<Words> commands = command_words::SplitCommands(words);
    std::size_t first = 0;
    while (first < commands.size() && commands[first][0] >> 24 != 0x02) ++first;
    while (first < commands.size() && commands[first][0] >> 24 == 0x02) ++first;
    return {commands.begin() + static_cast<std::ptrdiff_t>(first), commands.end()};
}

TEST(ConsolePreview, StartsWithTheSettingsTheImagesAndTheClear) {
    // A 4-bit image of one unit at 640, 2, its palette of 16 colours at 16, 500.
    TimFile tim;
    tim.mode = TimPixelMode::Indexed4;
    tim.hasPalette = true;
    tim.paletteBlock = {0, 16, 500, 16, 1};
    for (std::uint16_t colour = 0; colour < 16; ++colour) tim.palette.push_back(static_cast<std::uint16_t>(colour * 3));
    tim.imageBlock = {0, 640, 2, 1, 1};
    tim.image = {0x4321};
    ConsoleView view;
    view.width = 256;
    view.height = 240;
    view.dither = ConsoleDither::Off;
    const std::vector<const TimFile*> images{&tim};
    const Words words = MakeConsoleCommands(TmdModel{}, images, view);
    const Words expected{
        0xE1000400,                                // drawing mode: drawing into the display allowed, no dithering
        0xE2000000,                                // no texture window
        0xE3000000,                                // drawing area from 0, 0
        0xE403BCFF,                                // to 255, 239
        0xE5000000,                                // no offset
        0xE6000000,                                // no mask bits
        0xA0000000, 500 << 16 | 16, 1 << 16 | 16,  // the palette
        0x00030000, 0x00090006,     0x000F000C,      0x00150012,  0x001B0018, 0x0021001E, 0x00270024,
        0x002D002A, 0xA0000000,     2 << 16 | 640,   1 << 16 | 1, 0x00004321,  // the image, padded to a whole word
        0x02342C28, 0x00000000,     240 << 16 | 256,                           // the display area cleared to 40, 44, 52
    };
    EXPECT_EQ(words, expected);

    // A display of 1024 x 512 is cleared in fills that their words hold,
    // and dithering sets bit 9.
    view.width = 1024;
    view.height = 512;
    view.dither = ConsoleDither::On;
    const std::vector<Words> commands = command_words::SplitCommands(MakeConsoleCommands(TmdModel{}, {}, view));
    ASSERT_EQ(commands.size(), 6u + 4u);
    EXPECT_EQ(commands[0][0], 0xE1000600u);
    EXPECT_EQ(commands[3][0], 0xE407FFFFu);
    EXPECT_EQ(commands[6], (Words{0x02342C28, 0, 256 << 16 | 512}));
    EXPECT_EQ(commands[9], (Words{0x02342C28, 256 << 16 | 512, 256 << 16 | 512}));
}

// The model's bounding sphere fills the shorter side of the display with a
// margin of 8 %, whatever its size: H / distance = 512 x sin(atan(120 /
// 512)) / 1.08 = 108.2 pixels for the radius, 11.8 from the top. A large
// model's far side stands at depth 12288; a small one is scaled up by at
// most the matrix's 8 and comes nearer, its far side at 4.73 x 80 + 80 =
// 458, and its right corner a little short of the left one's mirror (10 x
// 32767 / 4096 = 79.998 shifts down to 79 on the right, -80 on the left).
TEST(ConsolePreview, FramesTheModelWhateverItsSize) {
    struct Case {
        std::int16_t radius;
        int right;
        int farDepth;
    };
    for (const Case& test : {Case{1000, 268, 12288}, Case{10, 266, 458}}) {
        const std::int16_t radius = test.radius;
        SCOPED_TRACE(radius);
        ModelBuilder builder;
        TmdPacket packet;
        packet.corners = 3;
        const auto r = radius;
        const auto minus = static_cast<std::int16_t>(-radius);
        packet.vertices[0] = builder.Vertex({minus, 0, 0, 0});
        packet.vertices[1] = builder.Vertex({0, minus, 0, 0});
        packet.vertices[2] = builder.Vertex({r, 0, 0, 0});
        builder.Add(kUnlitFlat, kUnlit, packet);
        packet.vertices[0] = builder.Vertex({0, r, 0, 0});
        packet.vertices[1] = builder.Vertex({0, 0, minus, 0});
        packet.vertices[2] = builder.Vertex({0, 0, r, 0});
        builder.Add(kUnlitFlat, kUnlit, packet);
        const console::GteSettings settings = FrameConsoleView(builder.Model(), ConsoleView{});
        const console::GteProjection top = console::Rtps(settings, {0, minus, 0});
        const console::GteProjection centre = console::Rtps(settings, {0, 0, 0});
        EXPECT_EQ(top.x, 160);
        EXPECT_EQ(top.y, 11);
        EXPECT_FALSE(top.overflow);
        EXPECT_EQ(console::Rtps(settings, {minus, 0, 0}).x, 51);
        EXPECT_EQ(console::Rtps(settings, {r, 0, 0}).x, test.right);
        EXPECT_EQ(centre.x, 160);
        EXPECT_EQ(centre.y, 120);
        EXPECT_NEAR(console::Rtps(settings, {0, 0, r}).depth, test.farDepth, 2);

        // At the longest projection distance the near side stays beyond
        // half of it, where the division would overflow.
        ConsoleView flattest;
        flattest.projection = 16383;
        const console::GteProjection near = console::Rtps(FrameConsoleView(builder.Model(), flattest), {0, 0, minus});
        EXPECT_FALSE(near.overflow) << near.depth;
    }
}

// Deepest first; within one slot of the table, the primitive added last
// first; back faces left out unless double-sided.
TEST(ConsolePreview, SortsByDepthAndCullsBackFaces) {
    ModelBuilder builder;
    using enum ModelBuilder::Winding;
    const auto add = [&builder](std::uint32_t tag, const TmdPacket& packet, std::uint8_t flag = kUnlit) {
        TmdPacket tagged = packet;
        tagged.colours[0] = tag;
        builder.Add(kUnlitFlat, flag, tagged);
    };
    add(0x10, builder.Triangle(0));
    add(0x20, builder.Triangle(500));
    add(0x30, builder.Triangle(0));
    add(0x40, builder.Triangle(0, Anticlockwise));
    add(0x50, builder.Triangle(200, Anticlockwise), kUnlit | kTmdFlagDoubleSided);
    std::vector<std::uint32_t> drawn;
    for (const Words& primitive : Primitives(MakeConsoleCommands(builder.Model(), {}, ConsoleView{})))
        drawn.push_back(primitive[0]);
    EXPECT_EQ(drawn, (Words{0x20000020, 0x20000050, 0x20000030, 0x20000010}));
}

// Lit primitives take the light on their normals times their colour, in
// the unit's fixed point; a lit textured one the light times 128 grey, so
// that full light draws its texels as they are; unlit ones their colour
// as it stands. The light shines away from the viewer here: a normal
// towards the viewer takes all of it, one away only the ambient colour, 89
// of 255 (200 x 1430 / 4096 = 69).
TEST(ConsolePreview, LightsLitPrimitivesAndKeepsUnlitColours) {
    ModelBuilder builder;
    const std::uint16_t towards = builder.Normal(0, 0, -4096);
    const std::uint16_t away = builder.Normal(0, 0, 4096);
    const std::uint32_t colour = TmdColour(200, 100, 50, 0);

    TmdPacket flat = builder.Triangle(0);
    flat.normals[0] = towards;
    flat.colours[0] = colour;
    builder.Add(0x20, 0, flat);
    TmdPacket shaded = builder.Triangle(100);
    shaded.normals[0] = towards;
    shaded.normals[1] = away;
    shaded.normals[2] = towards;
    shaded.colours[0] = colour;
    builder.Add(0x30, 0, shaded);
    TmdPacket textured = builder.Triangle(200);
    textured.normals[0] = away;
    textured.u[1] = 7;
    textured.v[2] = 9;
    textured.tpage = 0x0108;
    textured.cba = 0x7D00;
    builder.Add(0x24, 0, textured);
    TmdPacket unlit = builder.Triangle(300);
    unlit.colours[0] = TmdColour(90, 80, 70, 0);
    unlit.tpage = 0x0108;
    builder.Add(0x25, kUnlit, unlit);
    TmdPacket gradient = builder.Triangle(400);
    for (int k = 0; k < 3; ++k) gradient.colours[k] = TmdColour(10 * k, 20, 30, 0);
    builder.Add(0x31, kUnlit, gradient);

    ConsoleView view;
    view.lightDirection = {0.0, 0.0, 1.0};
    const std::vector<Words> primitives = Primitives(MakeConsoleCommands(builder.Model(), {}, view));
    ASSERT_EQ(primitives.size(), 5u);
    // Deepest first: the gradient, the unlit textured, the lit textured,
    // the Gouraud, the flat.
    EXPECT_EQ(primitives[0][0], 0x301E1400u);  // gouraud: its first corner's colour
    EXPECT_EQ(primitives[0][2], 0x001E140Au);
    EXPECT_EQ(primitives[0][4], 0x001E1414u);
    EXPECT_EQ(primitives[1][0], 0x2446505Au);  // modulated by its colour, not raw
    EXPECT_EQ(primitives[2][0], 0x242C2C2Cu);  // the ambient on 128: 128 x 1430 / 4096 = 44.7, cut to 44
    EXPECT_EQ(primitives[2][2], 0x7D000000u);  // U 0, V 0, the palette
    EXPECT_EQ(primitives[2][4], 0x01080007u);  // U 7, V 0, the page
    EXPECT_EQ(primitives[2][6], 0x00000900u);  // U 0, V 9
    EXPECT_EQ(primitives[3][0], 0x303264C8u);  // gouraud from the normals: all the light
    EXPECT_EQ(primitives[3][2], 0x00112245u);  // only the ambient: 69, 34, 17
    EXPECT_EQ(primitives[3][4], 0x003264C8u);
    EXPECT_EQ(primitives[4][0], 0x203264C8u);
}

// Lines carry one colour or two; a sprite sets the drawing mode to its own
// texture page first, dithering as asked, and draws its texels modulated by
// 128, as they are.
TEST(ConsolePreview, DrawsLinesAndSprites) {
    ModelBuilder builder;
    TmdPacket line;
    line.corners = 2;
    line.vertices[0] = builder.Vertex({-100, -100, 0, 0});
    line.vertices[1] = builder.Vertex({100, 100, 0, 0});
    line.colours[0] = TmdColour(1, 2, 3, 0);
    line.colours[1] = TmdColour(4, 5, 6, 0);
    builder.Add(0x50, kUnlit, line);
    TmdPacket sprite;
    sprite.corners = 1;
    sprite.vertices[0] = builder.Vertex({0, 0, 0, 0});
    sprite.tpage = 0x0108 | 0x40;  // semi-transparency mode 2
    sprite.cba = 0x7D00;
    sprite.u[0] = 3;
    sprite.v[0] = 4;
    sprite.spriteWidth = 20;
    sprite.spriteHeight = 12;
    builder.Add(0x66, kUnlit, sprite);
    const std::vector<Words> primitives = Primitives(MakeConsoleCommands(builder.Model(), {}, ConsoleView{}));
    ASSERT_EQ(primitives.size(), 3u);
    // The line and the sprite at the same depth: the sprite, added last,
    // first.
    EXPECT_EQ(primitives[0], (Words{0xE1000748}));
    ASSERT_EQ(primitives[1].size(), 4u);
    EXPECT_EQ(primitives[1][0], 0x66808080u);
    EXPECT_EQ(primitives[1][1], 120u << 16 | 160u);
    EXPECT_EQ(primitives[1][2], 0x7D000403u);
    EXPECT_EQ(primitives[1][3], 12u << 16 | 20u);
    ASSERT_EQ(primitives[2].size(), 4u);
    EXPECT_EQ(primitives[2][0], 0x50030201u);
    EXPECT_EQ(primitives[2][2], 0x00060504u);
}

// The display area of video memory, each unit widened to 8 bits a channel
// and drawn as zoom x zoom pixels.
TEST(ConsolePreview, ReadsTheDisplayAreaZoomed) {
    ConsoleView view;
    view.width = 2;
    view.height = 1;
    view.zoom = 3;
    const Words words{0xA0000000, 0, 1 << 16 | 3, 0x7C1F8421 /* 1, 1, 1 and 31, 0, 31 */, 0x0000FFFF};
    const RgbImage image = DrawConsoleImage(words, view);
    ASSERT_EQ(image.width, 6);
    ASSERT_EQ(image.height, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 6; ++x) {
            const std::uint8_t* pixel = &image.pixels[3 * static_cast<std::size_t>(y * 6 + x)];
            const std::array<std::uint8_t, 3> expected =
                x < 3 ? std::array<std::uint8_t, 3>{8, 8, 8} : std::array<std::uint8_t, 3>{255, 0, 255};
            EXPECT_EQ((std::array<std::uint8_t, 3>{pixel[0], pixel[1], pixel[2]}), expected) << x << ", " << y;
        }
    }
}

TEST(ConsolePreview, ParsesItsOptionValues) {
    int width = 0, height = 0;
    EXPECT_TRUE(ParseDisplaySize("1024x512", width, height));
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 512);
    for (const char* bad : {"1025x10", "10x513", "0x10", "320", "320x240x1"})
        EXPECT_FALSE(ParseDisplaySize(bad, width, height)) << bad;
    int value = 0;
    EXPECT_TRUE(ParseZoom("8", value));
    EXPECT_FALSE(ParseZoom("9", value));
    EXPECT_FALSE(ParseZoom("0", value));
    EXPECT_TRUE(ParseProjection("16383", value));
    EXPECT_FALSE(ParseProjection("16384", value));
    int x = 0, y = 0;
    EXPECT_TRUE(ParseScreenOffset("1023,511", x, y));
    EXPECT_EQ(x, 1023);
    EXPECT_EQ(y, 511);
    for (const char* bad : {"1024,0", "0,512", "-1,0", "5", "5,5,5"}) EXPECT_FALSE(ParseScreenOffset(bad, x, y)) << bad;
    std::array<double, 3> direction{};
    EXPECT_TRUE(ParseDirection("-1,0.5,2e1", direction));
    EXPECT_EQ(direction, (std::array<double, 3>{-1.0, 0.5, 20.0}));
    for (const char* bad : {"0,0,0", "1,2", "1,2,3,4", "1,,2", "1,2,nan", "a,b,c"})
        EXPECT_FALSE(ParseDirection(bad, direction)) << bad;
    std::array<int, 3> colour{};
    EXPECT_TRUE(ParseColour("0,128,255", colour));
    EXPECT_EQ(colour, (std::array<int, 3>{0, 128, 255}));
    for (const char* bad : {"256,0,0", "-1,0,0", "1,2", "1.5,2,3", "1,2,3,"})
        EXPECT_FALSE(ParseColour(bad, colour)) << bad;
}

}  // namespace
}  // namespace preview
