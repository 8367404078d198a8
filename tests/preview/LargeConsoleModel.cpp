/*
 * Computes a test scene from formulas and encodes it as one TMD model and three TIM images. Torus,
 * Sphere and Ribbon walk a grid, take corners from a local function and hand faces to an
 * ObjectBuilder, which turns them outward and encodes them; LinesAndSprites adds its packets
 * directly. kTextures ties the two outputs together: faces take their page and palette words from
 * it, and Image places the pixels at the same spots in video memory.
 */
#include "tests/preview/LargeConsoleModel.h"

#include "consoleformats/Tim.h"
#include "consoleformats/Tmd.h"
#include "consoleformats/VideoMemory.h"

#include <array>
#include <cmath>
#include <numbers>

namespace large_console_model {
namespace {

using namespace consoleformats;

constexpr double kPi = std::numbers::pi;

// The torus lies about the vertical axis; the sphere cuts through its tube
// on the positive x side; the ribbon runs along x through its hole and into
// the tube on both sides.
constexpr double kRing = 3000.0;
// The hole's radius is 3000 - 1100 = 1900 and the outer edge lies at 4100. A ribbon that reaches
// 2800 each way thus ends 900 inside the tube, and a sphere of radius 1500 centred in the tube
// stands 400 out of it.
constexpr double kTube = 1100.0;
// AddFace stores four vertices per quadrangle under 16-bit indices: 160 * 64 * 4 = 40960 fit, but
// more than 16384 quadrangles in one object would wrap.
constexpr int kRingSteps = 160;
constexpr int kTubeSteps = 64;
constexpr double kSphereX = 3000.0;
constexpr double kSphereRadius = 1500.0;
constexpr int kSphereAround = 96;
constexpr int kSphereDown = 48;
constexpr double kRibbonLength = 5600.0;
constexpr double kRibbonWidth = 900.0;
constexpr int kRibbonSteps = 240;
constexpr int kRibbonAcross = 4;

// The three images: 64 x 64 texels each, right of a 320 x 240 display
// area, their palettes in rows below it.
struct Texture {
    TimPixelMode mode;
    int x;
    int paletteY;
    std::uint16_t tpage;
    std::uint16_t cba;
};
// Each x is a multiple of 64, where texture pages start. 64 texels take 16, 32 and 64 units of 16
// bits at the three depths, so the images do not overlap. The last has no palette, hence its 0.
const Texture kTextures[] = {
    {TimPixelMode::Indexed4, 320, 500, TPageWord(320, 0, TimPixelMode::Indexed4), CbaWord(0, 500)},
    {TimPixelMode::Indexed8, 384, 501, TPageWord(384, 0, TimPixelMode::Indexed8), CbaWord(0, 501)},
    {TimPixelMode::Direct16, 512, 0, TPageWord(512, 0, TimPixelMode::Direct16), 0},
};
constexpr int kTextureSide = 64;

struct Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

Point Minus(const Point& a, const Point& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Point Cross(const Point& a, const Point& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const Point& a, const Point& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

std::int16_t Whole(double value) {
    return static_cast<std::int16_t>(std::lround(value));
}

std::uint32_t Colour(int r, int g, int b) {
    return TmdColour(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(b), 0);
}

// A corner of a face: its place, its outward normal, its colour and texel.
struct Corner {
    Point position;
    Point normal;
    std::uint32_t colour = 0;
    int u = 0;
    int v = 0;
};

// What a face is drawn as.
struct Kind {
    std::uint8_t mode;
    std::uint8_t flag;
    int texture;  // into kTextures, or -1
};

class ObjectBuilder {
public:
    // Adds a face of three or four corners (strip order), turned so that it
    // faces out: its first three corners run clockwise seen from outside.
    void AddFace(std::array<Corner, 4> corners, int count, const Kind& kind, int semiMode = -1) {
        const Point across =
            Cross(Minus(corners[1].position, corners[0].position), Minus(corners[2].position, corners[0].position));
        // The cross product points along the normal when the corners run the wrong way round.
        // Swapping corners 1 and 2 reverses them and still leaves a valid strip of four; corner 0
        // keeps its place, and colours and texels move with their corners.
        if (Dot(across, corners[0].normal) > 0.0) std::swap(corners[1], corners[2]);
        TmdPacket packet;
        packet.corners = count;
        for (int k = 0; k < count; ++k) {
            const Corner& corner = corners[static_cast<std::size_t>(k)];
            packet.vertices[k] = AddVertex(corner.position);
            packet.normals[k] = AddNormal(corner.normal);
            packet.colours[k] = corner.colour;
            packet.u[k] = static_cast<std::uint8_t>(corner.u);
            packet.v[k] = static_cast<std::uint8_t>(corner.v);
        }
        if (kind.texture >= 0) {
            const Texture& texture = kTextures[kind.texture];
            // The mode goes in from bit 5 up: mode 2 adds 0x40. The default -1 leaves the page
            // word as kTextures has it, and an untextured face ignores semiMode.
            packet.tpage = static_cast<std::uint16_t>(texture.tpage | (semiMode >= 0 ? semiMode << 5 : 0));
            packet.cba = texture.cba;
        }
        Add(kind.mode, kind.flag, packet);
    }

    std::uint16_t AddVertex(const Point& p) {
        m_object.vertices.push_back({Whole(p.x), Whole(p.y), Whole(p.z), 0});
        return static_cast<std::uint16_t>(m_object.vertices.size() - 1);
    }

    std::uint16_t AddNormal(const Point& n) {
        const double length = std::sqrt(Dot(n, n));
        // A unit normal is stored with length 4096. A zero vector stays zero instead of being
        // divided by its length.
        const double scale = length > 0.0 ? 4096.0 / length : 0.0;
        m_object.normals.push_back({Whole(n.x * scale), Whole(n.y * scale), Whole(n.z * scale), 0});
        return static_cast<std::uint16_t>(m_object.normals.size() - 1);
    }

    void Add(std::uint8_t mode, std::uint8_t flag, const TmdPacket& packet) {
        TmdPrimitive primitive;
        primitive.mode = mode;
        primitive.flag = flag;
        EncodeTmdPacket(packet, primitive);
        m_object.primitives.push_back(primitive);
    }

    TmdObject Take() { return std::move(m_object); }

private:
    TmdObject m_object;
};

// Each face's texels: a 16 x 16 square of its texture, one of sixteen.
void MapTexels(std::array<Corner, 4>& corners, int i, int j) {
    // A block of 4 x 4 faces shows the whole texture. For i = 5 and j = 2, u runs from 16 to 31
    // and v from 32 to 47; adding 15, not 16, keeps the last texel at 63, inside the image.
    const int u = (i % 4) * 16;
    const int v = (j % 4) * 16;
    const int us[4] = {u, u + 15, u, u + 15};
    const int vs[4] = {v, v, v + 15, v + 15};
    for (std::size_t k = 0; k < 4; ++k) {
        corners[k].u = us[k];
        corners[k].v = vs[k];
    }
}

// A semi-transparent face's mode, in turn from n.
int SemiMode(Transparency transparency, int n) {
    // Mode 0 comes up only with AllFourModes: n = 4 gives 0 there, but 1 + 4 % 3 = 2 with
    // ModesOneToThree.
    return transparency == Transparency::AllFourModes ? n % 4 : 1 + n % 3;
}

// The torus's quadrangles, of seven kinds in turn.
TmdObject Torus(Transparency transparency) {
    const bool semi = transparency != Transparency::None;
    // In the mode byte 0x08 stands for a fourth corner, so the sphere's modes are these without
    // it; 0x10 asks for Gouraud shading and 0x04 for a texture. In the flag, 0x01 means unlit and
    // 0x04 gradation.
    const Kind kinds[] = {
        {0x28, 0x00, -1},                                          // lit flat
        {0x38, 0x00, -1},                                          // lit Gouraud
        {0x28, 0x04, -1},                                          // lit gradation
        {0x39, 0x01, -1},                                          // unlit gradient
        {0x2C, 0x00, 0},                                           // lit textured, 4-bit
        {static_cast<std::uint8_t>(semi ? 0x2C : 0x3C), 0x00, 1},  // lit Gouraud textured, 8-bit
        {0x2D, 0x01, 2},                                           // unlit textured with a colour, 16-bit
    };
    ObjectBuilder builder;
    const auto at = [](int i, int j) {
        const double s = 2 * kPi * i / kRingSteps;
        const double t = 2 * kPi * j / kTubeSteps;
        Corner corner;
        // At i = 0, j = 0 lies on the outer edge, x = 4100, and j = 32 on the inner one, x = 1900.
        // Steps 160 and 64 come back to the start of their circles, so i + 1 and j + 1 close the
        // surface without a modulo.
        corner.position = {(kRing + kTube * std::cos(t)) * std::cos(s), kTube * std::sin(t),
                           (kRing + kTube * std::cos(t)) * std::sin(s)};
        corner.normal = {std::cos(t) * std::cos(s), std::sin(t), std::cos(t) * std::sin(s)};
        corner.colour = Colour(90 + (i * 7) % 160, 60 + (j * 11) % 190, 200 - (i + j) % 120);
        return corner;
    };
    for (int i = 0; i < kRingSteps; ++i) {
        for (int j = 0; j < kTubeSteps; ++j) {
            std::array<Corner, 4> corners{at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
            MapTexels(corners, i, j);
            // One block of 4 x 4 faces in four, in diagonal bands, so that each such block shows a
            // full square of texels. Faces 4 to 7 along i and 12 to 15 along j give 1 + 3 = 4 and
            // qualify.
            if (semi && (i / 4 + j / 4) % 4 == 0) {
                for (Corner& corner : corners) corner.colour = Colour(128, 128, 128);
                // 0x2F is 0x2D with 0x02, the semi-transparency bit; the grey of 128 leaves texels
                // at their own brightness. The texture follows i + j but the mode i / 2 + j, so
                // that with three modes a texture is not tied to a single one.
                builder.AddFace(corners, 4, {0x2F, 0x01, (i + j) % 3}, SemiMode(transparency, i / 2 + j));
                continue;
            }
            builder.AddFace(corners, 4, kinds[(i + j) % 7]);
        }
    }
    return builder.Take();
}

// The sphere's triangles, of eight kinds in turn.
TmdObject Sphere(Transparency transparency) {
    const bool semi = transparency != Transparency::None;
    const Kind kinds[] = {
        {0x20, 0x00, -1},                                          // lit flat
        {0x30, 0x00, -1},                                          // lit Gouraud
        {0x20, 0x04, -1},                                          // lit gradation
        {0x31, 0x01, -1},                                          // unlit gradient
        {0x24, 0x00, 0},                                           // lit textured, 4-bit
        {static_cast<std::uint8_t>(semi ? 0x24 : 0x34), 0x00, 1},  // lit Gouraud textured, 8-bit
        {0x25, 0x01, 2},                                           // unlit textured with a colour, 16-bit
        {static_cast<std::uint8_t>(semi ? 0x25 : 0x35), 0x01, 1},  // unlit textured with a gradient, 8-bit
    };
    ObjectBuilder builder;
    const auto at = [](int i, int j) {
        const double s = 2 * kPi * i / kSphereAround;
        // Rings start half a step off the poles: ring 0 lies at kPi * 0.5 / 49 and has a radius of
        // about 48, so no triangle collapses there, and a small opening stays at each pole.
        const double t = kPi * (j + 0.5) / (kSphereDown + 1);
        Corner corner;
        corner.normal = {std::sin(t) * std::cos(s), -std::cos(t), std::sin(t) * std::sin(s)};
        corner.position = {kSphereX + kSphereRadius * corner.normal.x, kSphereRadius * corner.normal.y,
                           kSphereRadius * corner.normal.z};
        corner.colour = Colour(230 - (j * 5) % 200, 80 + (i * 3) % 170, 40 + (i * j) % 200);
        return corner;
    };
    for (int i = 0; i < kSphereAround; ++i) {
        for (int j = 0; j < kSphereDown; ++j) {
            std::array<Corner, 4> quad{at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
            MapTexels(quad, i, j);
            // Both halves share the diagonal from corner 1 to corner 2 and run the same way round.
            // The empty fourth corner is not read, as the count is 3.
            const std::array<Corner, 4> first{quad[0], quad[1], quad[2], {}};
            const std::array<Corner, 4> second{quad[1], quad[3], quad[2], {}};
            for (int half = 0; half < 2; ++half) {
                const std::array<Corner, 4>& corners = half == 0 ? first : second;
                if (semi && (i / 3 + j / 3) % 4 == 1) {
                    std::array<Corner, 4> grey = corners;
                    for (Corner& corner : grey) corner.colour = Colour(128, 128, 128);
                    builder.AddFace(grey, 3, {0x27, 0x01, (i + half) % 3}, SemiMode(transparency, i + j + half));
                    continue;
                }
                builder.AddFace(corners, 3, kinds[(i + j + half) % 8]);
            }
        }
    }
    return builder.Take();
}

// A double-sided ribbon, twisted twice along its length: lit flat and unlit
// textured triangles in turn.
TmdObject Ribbon() {
    const Kind kinds[] = {{0x20, 0x02, -1}, {0x25, 0x03, 0}};
    ObjectBuilder builder;
    const auto at = [](int i, int j) {
        const double along = -kRibbonLength / 2 + kRibbonLength * i / kRibbonSteps;
        // The angle makes one full turn: the ribbon stands upright at i = 0, lies flat at i = 60
        // and is upright again at i = 120.
        const double twist = 2 * kPi * i / kRibbonSteps;
        const double across = kRibbonWidth * (j - kRibbonAcross / 2.0) / kRibbonAcross;
        Corner corner;
        corner.position = {along, across * std::cos(twist) + 300.0, across * std::sin(twist)};
        // At right angles to the width direction (0, cos, sin). Flag bit 0x02 shows both sides, so
        // this sets the lighting and the side AddFace takes as the front, not whether a face is
        // seen.
        corner.normal = {0.0, -std::sin(twist), std::cos(twist)};
        corner.colour = Colour(240, 200 - (i % 100), 90 + j * 30);
        return corner;
    };
    for (int i = 0; i < kRibbonSteps; ++i) {
        for (int j = 0; j < kRibbonAcross; ++j) {
            std::array<Corner, 4> quad{at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
            MapTexels(quad, i, j);
            builder.AddFace({quad[0], quad[1], quad[2], {}}, 3, kinds[(i + j) % 2]);
            builder.AddFace({quad[1], quad[3], quad[2], {}}, 3, kinds[(i + j + 1) % 2]);
        }
    }
    return builder.Take();
}

// Spokes from the ring to the axis, of one colour and of two, and sprites
// of the three sizes that the GPU draws from a texture here around the
// ring.
TmdObject LinesAndSprites() {
    ObjectBuilder builder;
    for (int i = 0; i < 48; ++i) {
        const double s = 2 * kPi * i / 48;
        TmdPacket line;
        line.corners = 2;
        line.vertices[0] = builder.AddVertex({0.0, -1500.0, 0.0});
        line.vertices[1] = builder.AddVertex({kRing * std::cos(s), -kTube - 200.0, kRing * std::sin(s)});
        line.colours[0] = Colour(255, 240 - i * 4, 60);
        line.colours[1] = Colour(40, 120, 255 - i * 3);
        builder.Add(i % 2 == 0 ? 0x40 : 0x50, 0x01, line);

        TmdPacket sprite;
        sprite.corners = 1;
        sprite.vertices[0] =
            builder.AddVertex({(kRing + kTube + 400.0) * std::cos(s), 0.0, (kRing + kTube + 400.0) * std::sin(s)});
        const Texture& texture = kTextures[1 + i % 2];
        sprite.tpage = texture.tpage;
        sprite.cba = texture.cba;
        sprite.u[0] = static_cast<std::uint8_t>((i % 3) * 16);
        sprite.v[0] = static_cast<std::uint8_t>((i % 4) * 12);
        // The size counts for mode 0x64 alone; 0x74 and 0x7C draw fixed squares of 8 and 16
        // texels.
        sprite.spriteWidth = 20;
        sprite.spriteHeight = 12;
        const std::uint8_t modes[] = {0x64, 0x74, 0x7C};
        builder.Add(modes[i % 3], 0x01, sprite);
    }
    return builder.Take();
}

// A colour value of video memory, never 0 (transparent) unless asked.
std::uint16_t Colour16(int r, int g, int b, bool stp) {
    // Channels wrap instead of clamping, negative ones too: palette entry 11 asks for green 31 -
    // 33 = -2 and gets 30. Only black without STP comes to 0, and it turns into 1, the darkest
    // red.
    const auto value = static_cast<std::uint16_t>((r & 31) | (g & 31) << 5 | (b & 31) << 10 | (stp ? 0x8000 : 0));
    return value == 0 ? std::uint16_t{1} : value;
}

std::string Image(const Texture& texture, bool stp) {
    TimFile tim;
    tim.mode = texture.mode;
    const int bits = BitsPerPixel(texture.mode);
    const int units = UnitsForPixels(kTextureSide, bits);
    tim.imageBlock = {0, static_cast<std::uint16_t>(texture.x), 0, static_cast<std::uint16_t>(units),
                      static_cast<std::uint16_t>(kTextureSide)};
    const int colours = PaletteSize(bits);
    if (colours > 0) {
        tim.hasPalette = true;
        tim.paletteBlock = {0, 0, static_cast<std::uint16_t>(texture.paletteY), static_cast<std::uint16_t>(colours), 1};
        for (int i = 0; i < colours; ++i) tim.palette.push_back(Colour16(i * 7 + 3, 31 - i * 3, i * 13, stp));
        // Has to follow the loop, since Colour16 cannot return 0. The entry carries no STP bit
        // even when stp is set.
        tim.palette[0] = 0;  // transparent
    }
    for (int y = 0; y < kTextureSide; ++y) {
        for (int unit = 0; unit < units; ++unit) {
            std::uint16_t value = 0;
            switch (bits) {
                case 4:
                    for (int k = 0; k < 4; ++k) {
                        const int x = unit * 4 + k;
                        // Squares of 8 x 8 texels take indices 1 to 15. Texel (5, 5) of each 16 x
                        // 16 square is transparent, which puts one hole in each square that
                        // MapTexels hands out. The leftmost texel of a unit goes into its lowest
                        // four bits.
                        const int index = x % 16 == 5 && y % 16 == 5 ? 0 : (x / 8 + y / 8) % 15 + 1;
                        value = static_cast<std::uint16_t>(value | index << (4 * k));
                    }
                    break;
                case 8:
                    for (int k = 0; k < 2; ++k) {
                        const int x = unit * 2 + k;
                        // The index wraps at 256: texel (61, 4) comes to 244 + 12 = 256, which is
                        // index 0, the transparent entry.
                        value = static_cast<std::uint16_t>(value | ((x * 4 + y * 3) & 255) << (8 * k));
                    }
                    break;
                default:
                    // Transparent where unit ^ y is a multiple of 13, as on the diagonal, where it
                    // is 0. Elsewhere the halved coordinates, 0 to 31, just fill a five-bit
                    // channel.
                    value = (unit ^ y) % 13 == 0 ? std::uint16_t{0} : Colour16(unit / 2, y / 2, (unit ^ y) & 31, stp);
                    break;
            }
            tim.image.push_back(value);
        }
    }
    const std::vector<std::uint8_t> bytes = EncodeTim(tim);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

Files MakeLargeConsoleModel(Transparency transparency) {
    TmdModel model;
    model.objects.push_back(Torus(transparency));
    model.objects.push_back(Sphere(transparency));
    model.objects.push_back(Ribbon());
    model.objects.push_back(LinesAndSprites());
    Files files;
    const std::vector<std::uint8_t> bytes = WriteTmd(model);
    files.tmd.assign(bytes.begin(), bytes.end());
    // The STP bit goes into the images exactly when Torus and Sphere make semi-transparent faces;
    // both depend on the same argument.
    for (const Texture& texture : kTextures) files.images.push_back(Image(texture, transparency != Transparency::None));
    return files;
}

}  // namespace large_console_model
