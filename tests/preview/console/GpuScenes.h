// Scenes made of GPU command words, built in code: what the GPU tests draw
// and what the judge replays through the emulator's GPU; the fuzz target's
// seeds too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gpu_scenes {

// A corner of a primitive: its place, its colour, its texel.
struct Point {
    int x = 0;
    int y = 0;
    int r = 128;
    int g = 128;
    int b = 128;
    int u = 0;
    int v = 0;
};

// Polygon command bits.
inline constexpr std::uint32_t kGouraud = 0x10;
inline constexpr std::uint32_t kFourCorners = 0x08;
inline constexpr std::uint32_t kTextured = 0x04;
inline constexpr std::uint32_t kSemiTransparent = 0x02;
inline constexpr std::uint32_t kRaw = 0x01;

std::uint32_t Vertex(int x, int y);
std::uint32_t Colour(int r, int g, int b, std::uint32_t command = 0);
// TPage: page x / 64, y / 256, semi-transparency mode, depth (0 4-bit, 1
// 8-bit, 2 16-bit). CBA: the palette's x (a multiple of 16) and y.
std::uint16_t TexturePage(int x, int y, int semiMode, int depth);
std::uint16_t Palette(int x, int y);

// Command words, appended in order.
class Commands {
public:
    // 0xE1: the texture page's place, semi-transparency mode and depth;
    // dithering; drawing into the displayed area allowed.
    Commands& DrawingMode(int pageX, int pageY, int semiMode, int depth, bool dither);
    Commands& Area(int left, int top, int right, int bottom);
    Commands& Offset(int x, int y);
    Commands& Mask(bool set, bool check);
    Commands& TextureWindow(int maskX, int maskY, int offsetX, int offsetY);
    Commands& Fill(int x, int y, int width, int height, int r, int g, int b);
    Commands& Copy(int fromX, int fromY, int toX, int toY, int width, int height);
    Commands& Upload(int x, int y, int width, int height, std::span<const std::uint16_t> units);
    // A polygon of three or four corners; flags as above. A flat one takes
    // the first corner's colour; a textured one the palette and page.
    Commands& Polygon(std::uint32_t flags, std::span<const Point> corners, std::uint16_t palette = 0,
                      std::uint16_t page = 0);
    // A line, or a polyline of more points; gouraud takes each point's
    // colour, else the first's.
    Commands& Line(bool gouraud, bool semiTransparent, std::span<const Point> points);
    // A rectangle: size 0 free (width, height given), 1 1 x 1, 2 8 x 8, 3
    // 16 x 16; flags kTextured, kSemiTransparent, kRaw.
    Commands& Rectangle(int size, std::uint32_t flags, const Point& topLeft, int width = 0, int height = 0,
                        std::uint16_t palette = 0);
    Commands& Word(std::uint32_t word);

    const std::vector<std::uint32_t>& Words() const { return m_words; }

private:
    std::vector<std::uint32_t> m_words;
};

// Pictures in video memory that the scenes texture with, right of a 320 x
// 240 display area: a 4-bit one at kPicture4X, an 8-bit one at kPicture8X,
// a 16-bit one at kPicture16X, all at y 0, 32 texels square (the 8-bit one
// 64 wide); their palettes at kPalette4 and kPalette8 (x 0, rows 480 and
// 481). Each has transparent texels (0x0000), opaque black ones (0x8000)
// and texels with bit 15 set.
inline constexpr int kPicture4X = 320;
inline constexpr int kPicture8X = 384;
inline constexpr int kPicture16X = 448;
inline constexpr int kPaletteRow4 = 480;
inline constexpr int kPaletteRow8 = 481;
Commands& UploadPictures(Commands& commands);

struct Scene {
    std::string name;
    std::vector<std::uint32_t> words;
};

// The judge's scenes. Each starts from video memory all 0 and the GPU just
// reset, and sets every setting it uses.
std::vector<Scene> JudgeScenes();

}  // namespace gpu_scenes
