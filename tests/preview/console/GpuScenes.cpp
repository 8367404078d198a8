/*
 * Builds scenes as plain lists of 32-bit command words for the console's GPU, without drawing
 * anything itself. Small packing helpers form the bit fields, the command builder appends them in
 * the order the GPU reads them, and each scene function chains these calls. Scenes begin with the
 * same prefix of drawing settings and picture uploads, so one can be replayed without the others.
 * Settings last until a later word replaces them, so the order of calls within a scene is part of
 * its meaning. Ranges are mostly left to the caller: several helpers do not mask their arguments,
 * and a value too large spills into the next field.
 */
#include "tests/preview/console/GpuScenes.h"

#include <array>
#include <initializer_list>

namespace gpu_scenes {

// Y goes in the high half, x in the low. The masks keep a negative x from flooding the y half with
// sign bits: Vertex(-20, 150) gives 0x0096FFEC. Sizes and transfer positions are packed with it as
// well.
std::uint32_t Vertex(int x, int y) {
    return (static_cast<std::uint32_t>(y) & 0xFFFF) << 16 | (static_cast<std::uint32_t>(x) & 0xFFFF);
}

// Red is the lowest byte and the command, if there is one, the highest: Colour(80, 160, 240, 0x02)
// gives 0x02F0A050. Channels are cut to 8 bits, not clamped, so 256 would become 0.
std::uint32_t Colour(int r, int g, int b, std::uint32_t command) {
    return command << 24 | (static_cast<std::uint32_t>(b) & 0xFF) << 16 | (static_cast<std::uint32_t>(g) & 0xFF) << 8 |
           (static_cast<std::uint32_t>(r) & 0xFF);
}

// Divisions round down to the page's start. For the 16-bit picture, x 448 gives 7 and depth 2
// gives 0x100, together 0x0107. Nothing is masked: an x of 1024 would give 16 and set the y bit.
std::uint16_t TexturePage(int x, int y, int semiMode, int depth) {
    return static_cast<std::uint16_t>((x / 64) | (y / 256) << 4 | semiMode << 5 | depth << 7);
}

// The row starts at bit 6, above a 6-bit x in steps of 16 units. Row 480 gives 0x7800 and row 481
// gives 0x7840.
std::uint16_t Palette(int x, int y) {
    return static_cast<std::uint16_t>((x / 16) | y << 6);
}

// The other builders append through here and pass the reference on, which is what lets calls be
// chained.
Commands& Commands::Word(std::uint32_t word) {
    m_words.push_back(word);
    return *this;
}

// Rectangles have no page of their own and take the one set here. The page fills bits 0 to 8, so
// the dither flag at bit 9 and the one at bit 10 do not collide with it.
Commands& Commands::DrawingMode(int pageX, int pageY, int semiMode, int depth, bool dither) {
    // Bit 10: drawing into the displayed area allowed, as games set it.
    return Word(0xE1000000u | TexturePage(pageX, pageY, semiMode, depth) | (dither ? 0x200u : 0u) | 0x400u);
}

// Two words, one for each corner. Right and bottom are the last column and row drawn, so a 320 x
// 240 area ends at 319, 239. The values are not masked: a negative one would overwrite the command
// byte.
Commands& Commands::Area(int left, int top, int right, int bottom) {
    Word(0xE3000000u | static_cast<std::uint32_t>(top) << 10 | static_cast<std::uint32_t>(left));
    return Word(0xE4000000u | static_cast<std::uint32_t>(bottom) << 10 | static_cast<std::uint32_t>(right));
}

// Each part is an 11-bit signed number, hence the masks: Offset(16, -8) turns -8 into 0x7F8 and
// gives 0xE53FC010.
Commands& Commands::Offset(int x, int y) {
    return Word(0xE5000000u | (static_cast<std::uint32_t>(y) & 0x7FF) << 11 | (static_cast<std::uint32_t>(x) & 0x7FF));
}

// Bit 0 makes the GPU set bit 15 of the pixels it draws; bit 1 makes it leave pixels alone that
// already have bit 15 set.
Commands& Commands::Mask(bool set, bool check) {
    return Word(0xE6000000u | (set ? 1u : 0u) | (check ? 2u : 0u));
}

// Four 5-bit fields in steps of 8 texels, unmasked, so each argument must be from 0 to 31. All
// zero leaves texture coordinates unchanged.
Commands& Commands::TextureWindow(int maskX, int maskY, int offsetX, int offsetY) {
    return Word(0xE2000000u | static_cast<std::uint32_t>(maskX) | static_cast<std::uint32_t>(maskY) << 5 |
                static_cast<std::uint32_t>(offsetX) << 10 | static_cast<std::uint32_t>(offsetY) << 15);
}

// The GPU fills without regard to the drawing area, the offset or the mask settings, and in steps
// of 16 pixels horizontally.
Commands& Commands::Fill(int x, int y, int width, int height, int r, int g, int b) {
    Word(Colour(r, g, b, 0x02));
    Word(Vertex(x, y));
    return Word(Vertex(width, height));
}

Commands& Commands::Copy(int fromX, int fromY, int toX, int toY, int width, int height) {
    Word(0x80000000u);
    Word(Vertex(fromX, fromY));
    Word(Vertex(toX, toY));
    return Word(Vertex(width, height));
}

// The units must number width x height, which is not checked. The GPU works out from the size how
// many words to take as data, so too few would make it swallow the commands that follow.
Commands& Commands::Upload(int x, int y, int width, int height, std::span<const std::uint16_t> units) {
    Word(0xA0000000u);
    Word(Vertex(x, y));
    Word(Vertex(width, height));
    for (std::size_t i = 0; i < units.size(); i += 2) {
        // The earlier unit goes in the low half. An odd count leaves the last high half 0: 15
        // units make 8 words.
        const std::uint32_t high = i + 1 < units.size() ? units[i + 1] : 0;
        Word(units[i] | high << 16);
    }
    return *this;
}

// For each corner the order is colour, place, texel, with the parts the flags leave out skipped. A
// flat textured quadrangle takes 1 + 4 + 4 = 9 words. U and v are not masked and must stay from 0
// to 255, or they run into the neighbouring field.
Commands& Commands::Polygon(std::uint32_t flags, std::span<const Point> corners, std::uint16_t palette,
                            std::uint16_t page) {
    // The corner count sets the four-corner bit, so callers need not pass it. Four corners with
    // gouraud and texture give 0x3C. The span must hold three or four corners, since the GPU reads
    // exactly as many as the command says.
    const std::uint32_t command = 0x20 | flags | (corners.size() == 4 ? kFourCorners : 0);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point& corner = corners[i];
        // The first colour is written even for a raw texture, because its top byte carries the
        // command.
        if (i == 0) {
            Word(Colour(corner.r, corner.g, corner.b, command));
        } else if ((flags & kGouraud) != 0) {
            Word(Colour(corner.r, corner.g, corner.b));
        }
        Word(Vertex(corner.x, corner.y));
        if ((flags & kTextured) != 0) {
            // The palette travels with the first texel and the page with the second; the later
            // high halves are unused.
            const std::uint32_t high = i == 0 ? palette : i == 1 ? page : 0;
            Word(high << 16 | static_cast<std::uint32_t>(corner.v) << 8 | static_cast<std::uint32_t>(corner.u));
        }
    }
    return *this;
}

// More than two points make a polyline. An opaque gouraud one has the command 0x40 | 0x10 | 0x08 =
// 0x58. At least two points are needed, as the GPU waits for both ends.
Commands& Commands::Line(bool gouraud, bool semiTransparent, std::span<const Point> points) {
    const bool polyline = points.size() > 2;
    const std::uint32_t command =
        0x40 | (gouraud ? 0x10u : 0u) | (polyline ? 0x08u : 0u) | (semiTransparent ? 0x02u : 0u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& point = points[i];
        if (i == 0) {
            Word(Colour(point.r, point.g, point.b, command));
        } else if (gouraud) {
            Word(Colour(point.r, point.g, point.b));
        }
        Word(Vertex(point.x, point.y));
    }
    // A polyline has no count, so the GPU reads points until this end mark. Without it the next
    // command would be taken as another point; after a single line it would be a stray word.
    if (polyline) Word(0x55555555u);
    return *this;
}

// The size sits in bits 3 and 4, so sizes 0 to 3 give 0x60, 0x68, 0x70 and 0x78. The gouraud and
// four-corner flags use those same bits and must not be passed here.
Commands& Commands::Rectangle(int size, std::uint32_t flags, const Point& topLeft, int width, int height,
                              std::uint16_t palette) {
    const std::uint32_t command = 0x60 | static_cast<std::uint32_t>(size) << 3 | flags;
    Word(Colour(topLeft.r, topLeft.g, topLeft.b, command));
    Word(Vertex(topLeft.x, topLeft.y));
    if ((flags & kTextured) != 0) {
        Word(static_cast<std::uint32_t>(palette) << 16 | static_cast<std::uint32_t>(topLeft.v) << 8 |
             static_cast<std::uint32_t>(topLeft.u));
    }
    // Only the free size has a size word. For the fixed ones width and height are ignored, and an
    // extra word would be read as the next command.
    if (size == 0) Word(Vertex(width, height));
    return *this;
}

namespace {

// Five bits a channel, red lowest, with no masking: a channel above 31 would leak into the next.
// In a texture, bit 15 marks the texel as one that blends, and a result of 0x0000 is transparent.
std::uint16_t Unit(int r, int g, int b, bool stp = false) {
    return static_cast<std::uint16_t>(r | g << 5 | b << 10 | (stp ? 0x8000 : 0));
}

}  // namespace

// Widths are given to the upload in 16-bit units, not texels: 32 texels take 8 units at 4 bits, 64
// take 32 units at 8 bits. One buffer serves all three pictures and is cleared between them.
Commands& UploadPictures(Commands& commands) {
    // 4-bit: indices in diagonal bands; palette entry 0 transparent, 1
    // opaque black, 8-11 with bit 15 set.
    std::vector<std::uint16_t> units;
    for (int v = 0; v < 32; ++v) {
        for (int unit = 0; unit < 8; ++unit) {
            // The leftmost texel is the lowest four bits. An index lasts three texels and moves on
            // by one every four rows, so the first unit of row 0 holds 0, 0, 0, 1 and packs to
            // 0x1000.
            std::uint16_t packed = 0;
            for (int k = 0; k < 4; ++k)
                packed |= static_cast<std::uint16_t>(((unit * 4 + k) / 3 + v / 4) % 16 << (4 * k));
            units.push_back(packed);
        }
    }
    commands.Upload(kPicture4X, 0, 8, 32, units);
    std::vector<std::uint16_t> palette{0x0000, 0x8000};
    // Red is never 0 for entries 2 to 15, so entry 0 stays the one transparent colour.
    for (int i = 2; i < 16; ++i) palette.push_back(Unit((i * 7) % 32, 31 - i, (i * 13) % 32, i >= 8 && i < 12));
    commands.Upload(0, kPaletteRow4, 16, 1, palette);

    // 8-bit: 64 x 32 texels, 32 units a row.
    units.clear();
    for (int v = 0; v < 32; ++v) {
        for (int unit = 0; unit < 32; ++unit) {
            // The index of a texel is u * 3 + v * 5, cut to 8 bits. In the last row it passes the
            // end of the palette: 63 * 3 + 31 * 5 = 344 becomes 88. The left texel of a pair is
            // the low byte.
            const int first = (unit * 2 * 3 + v * 5) & 0xFF;
            const int second = ((unit * 2 + 1) * 3 + v * 5) & 0xFF;
            units.push_back(static_cast<std::uint16_t>(first | second << 8));
        }
    }
    commands.Upload(kPicture8X, 0, 32, 32, units);
    palette.assign({0x0000, 0x8000});
    // Red is 0 only at multiples of 32 and green only below 8, so no entry from 2 on comes out as
    // 0x0000, and only entry 0 is transparent.
    for (int i = 2; i < 256; ++i) palette.push_back(Unit(i % 32, (i / 8) % 32, (255 - i) % 32, i % 3 == 0));
    commands.Upload(0, kPaletteRow8, 256, 1, palette);

    // 16-bit: direct colours; every 8th texel of every 8th row transparent,
    // bit 15 on a diagonal pattern.
    units.clear();
    for (int v = 0; v < 32; ++v) {
        for (int u = 0; u < 32; ++u) {
            const bool transparent = u % 8 == 7 && v % 8 == 7;
            // The texel at 0, 0 is full blue with bit 15 set, 0xFC00; the one at 7, 7 is 0x0000.
            units.push_back(transparent ? 0 : Unit(u, v, 31 - (u + v) % 32, (u + v) % 4 == 0));
        }
    }
    return commands.Upload(kPicture16X, 0, 32, 32, units);
}

namespace {

// The usual start: a 320 x 240 drawing area at 0, 0, no offset, no mask,
// no texture window, the pictures in place.
Commands Start(int semiMode = 0, bool dither = false) {
    Commands commands;
    commands.DrawingMode(kPicture4X, 0, semiMode, 0, dither)
        .Area(0, 0, 319, 239)
        .Offset(0, 0)
        .Mask(false, false)
        .TextureWindow(0, 0, 0, 0);
    // The upload hands back a reference to the local list, so returning by value copies the words
    // before the local goes away.
    return UploadPictures(commands);
}

Commands& Triangle(Commands& commands, std::uint32_t flags, Point a, Point b, Point c, std::uint16_t palette = 0,
                   std::uint16_t page = 0) {
    const std::array<Point, 3> corners{a, b, c};
    return commands.Polygon(flags, corners, palette, page);
}

// The GPU draws corners 1, 2, 3 and then 2, 3, 4. The corners therefore go top left, top right,
// bottom left, bottom right; listed round the edge, the two halves would overlap.
Commands& Quad(Commands& commands, std::uint32_t flags, Point a, Point b, Point c, Point d, std::uint16_t palette = 0,
               std::uint16_t page = 0) {
    const std::array<Point, 4> corners{a, b, c, d};
    return commands.Polygon(flags, corners, palette, page);
}

// The default 128 is the neutral colour for modulation, which leaves a texel as it is.
Point At(int x, int y, int r = 128, int g = 128, int b = 128) {
    return {x, y, r, g, b, 0, 0};
}

// The texel comes before the colour here, unlike in the struct, so that the colour can be left
// out.
Point Texel(int x, int y, int u, int v, int r = 128, int g = 128, int b = 128) {
    return {x, y, r, g, b, u, v};
}

// The GPU leaves out the right and bottom edges. Rows 10 to 99 of the first triangle are thus 90
// down to 1 pixels wide, which adds up to 4,095. Only the first corner's colour is sent, so the
// others keep the default.
Scene Flat() {
    Commands c = Start();
    // A triangle of 4,095 pixels, a 10 x 10 square of two triangles.
    Triangle(c, 0, At(10, 10, 200, 100, 50), At(10, 100), At(100, 10));
    Quad(c, 0, At(120, 10, 7, 15, 255), At(130, 10), At(120, 20), At(130, 20));
    // Slivers, flat tops and bottoms, every slope.
    Triangle(c, 0, At(140, 10, 255, 255, 255), At(141, 90), At(145, 12));
    Triangle(c, 0, At(150, 10, 9, 200, 33), At(210, 10), At(180, 60));
    Triangle(c, 0, At(180, 65, 100, 9, 200), At(150, 110), At(215, 110));
    Triangle(c, 0, At(220, 10, 250, 128, 3), At(310, 45), At(230, 100));
    Quad(c, 0, At(20, 120, 31, 63, 95), At(90, 110), At(35, 200), At(110, 190));
    Quad(c, 0, At(130, 120, 160, 0, 240), At(200, 135), At(120, 175), At(185, 230));
    Triangle(c, 0, At(220, 130, 1, 254, 127), At(300, 230), At(240, 235));
    return {"flat", c.Words()};
}

Scene Gouraud() {
    Commands c = Start();
    Triangle(c, kGouraud, At(10, 10, 255, 0, 0), At(10, 110, 0, 255, 0), At(120, 10, 0, 0, 255));
    Triangle(c, kGouraud, At(130, 20, 17, 99, 240), At(230, 5, 250, 250, 250), At(180, 115, 0, 0, 0));
    Quad(c, kGouraud, At(240, 10, 255, 255, 0), At(310, 20, 0, 255, 255), At(235, 110, 255, 0, 255),
         At(300, 100, 30, 60, 90));
    Quad(c, kGouraud, At(20, 130, 8, 16, 24), At(150, 130, 200, 100, 50), At(20, 230, 60, 180, 240),
         At(150, 230, 255, 255, 255));
    Triangle(c, kGouraud, At(170, 125, 128, 128, 128), At(310, 160, 3, 7, 11), At(200, 235, 250, 5, 120));
    return {"gouraud", c.Words()};
}

// Textured polygons of one picture, modulated by several colours (above 128
// saturating) and raw, opaque.
Scene Textured(const std::string& name, int pictureX, int depth, int paletteRow, int width) {
    Commands c = Start();
    const std::uint16_t page = TexturePage(pictureX, 0, 0, depth);
    // For the 16-bit picture the row passed is 0, and the GPU ignores the palette at that depth.
    const std::uint16_t palette = Palette(0, paletteRow);
    // The last texel column. Ending at width instead would aim the far corners at texels beyond
    // the picture.
    const int w = width - 1;
    // The picture as it is, on a square of two triangles and as a
    // quadrangle, raw and modulated by 128.
    Quad(c, kTextured | kRaw, Texel(10, 10, 0, 0), Texel(10 + width, 10, w, 0), Texel(10, 42, 0, 31),
         Texel(10 + width, 42, w, 31), palette, page);
    Quad(c, kTextured, Texel(90, 10, 0, 0), Texel(90 + width, 10, w, 0), Texel(90, 42, 0, 31),
         Texel(90 + width, 42, w, 31), palette, page);
    // Scaled up, turned, and modulated darker, brighter and saturating.
    Quad(c, kTextured, Texel(170, 10, 0, 0, 64, 64, 64), Texel(300, 30, w, 0), Texel(160, 100, 0, 31),
         Texel(280, 115, w, 31), palette, page);
    Triangle(c, kTextured, Texel(10, 120, 0, 0, 255, 200, 100), Texel(140, 130, w, 5), Texel(40, 230, 3, 31), palette,
             page);
    Triangle(c, kTextured | kRaw, Texel(150, 125, w, 0), Texel(310, 140, 0, 10), Texel(200, 235, w / 2, 31), palette,
             page);
    Quad(c, kTextured, Texel(60, 180, 0, 0, 200, 255, 160), Texel(130, 160, w, 0), Texel(90, 235, 0, 31),
         Texel(150, 215, w, 31), palette, page);
    return {name, c.Words()};
}

// The emulator modulates the second of each pair of pixels of a gouraud
// textured polygon with the first one's colour unless the mask is checked:
// with the check on (and nothing masked) it colours each pixel, as the
// console does.
Scene GouraudTextured() {
    Commands c = Start();
    // Texels with bit 15 set write that bit into the frame. The three shapes below must therefore
    // not overlap, or the check would drop pixels of the later one.
    c.Mask(false, true);
    const std::uint16_t page4 = TexturePage(kPicture4X, 0, 0, 0);
    const std::uint16_t page16 = TexturePage(kPicture16X, 0, 0, 2);
    Triangle(c, kGouraud | kTextured, Texel(10, 10, 0, 0, 255, 0, 0), Texel(150, 20, 31, 0, 0, 255, 0),
             Texel(30, 120, 0, 31, 0, 0, 255), Palette(0, kPaletteRow4), page4);
    Quad(c, kGouraud | kTextured, Texel(170, 10, 0, 0, 250, 250, 250), Texel(300, 10, 31, 0, 60, 120, 180),
         Texel(170, 110, 0, 31, 128, 128, 128), Texel(310, 120, 31, 31, 20, 10, 0), 0, page16);
    Quad(c, kGouraud | kTextured, Texel(20, 140, 0, 0, 90, 200, 140), Texel(140, 130, 63, 0, 255, 255, 255),
         Texel(40, 230, 0, 31, 10, 50, 90), Texel(150, 220, 63, 31, 128, 128, 128), Palette(0, kPaletteRow8),
         TexturePage(kPicture8X, 0, 0, 1));
    return {"gouraud_textured_mask_checked", c.Words()};
}

// One semi-transparency mode on every kind of primitive, over a background
// whose channels are all even (the emulator halves a pixel's channels one
// by one in mode 0, the console halves their sum: the same on even ones),
// each blended primitive on its own, textures raw or modulated by 128.
Scene SemiTransparent(int mode) {
    Commands c = Start(mode);
    // Channels lose their low 3 bits in video memory: 80, 160, 240 become 10, 20, 30. The two
    // quadrangles after this also use multiples of 16, which keeps every background channel even.
    c.Fill(0, 0, 320, 240, 80, 160, 240);
    Quad(c, 0, At(0, 0, 16, 208, 96), At(160, 0), At(0, 120), At(160, 120));
    Quad(c, 0, At(160, 120, 240, 16, 144), At(320, 120), At(160, 240), At(320, 240));
    const std::uint32_t semi = kSemiTransparent;
    Triangle(c, semi, At(10, 10, 200, 90, 30), At(10, 100), At(100, 10));
    Triangle(c, semi | kGouraud, At(110, 10, 255, 0, 0), At(200, 20, 0, 255, 0), At(130, 100, 0, 0, 255));
    std::array<Point, 2> line{At(210, 10, 255, 255, 255), At(300, 60)};
    c.Line(false, true, line);
    std::array<Point, 2> shaded{At(210, 70, 255, 0, 0), At(280, 110, 0, 0, 255)};
    c.Line(true, true, shaded);
    c.Rectangle(0, semi, At(10, 130, 255, 128, 0), 60, 20);
    c.Rectangle(2, semi, At(80, 130, 0, 255, 255));
    c.Rectangle(3, semi, At(100, 130, 255, 255, 255));
    // Sprites take the drawing mode's page: the 16-bit picture.
    c.DrawingMode(kPicture16X, 0, mode, 2, false);
    // The mode was passed again above because that word replaces it along with the page. Of a
    // textured primitive only texels with bit 15 set blend: in this picture those where u + v is a
    // multiple of 4, apart from the transparent ones.
    c.Rectangle(0, semi | kTextured | kRaw, Texel(130, 130, 0, 0), 31, 32);
    c.Rectangle(3, semi | kTextured, Texel(170, 130, 8, 8));
    c.Rectangle(2, semi | kTextured | kRaw, Texel(190, 130, 3, 20));
    Quad(c, semi | kTextured | kRaw, Texel(10, 170, 0, 0), Texel(90, 165, 31, 0), Texel(15, 230, 0, 31),
         Texel(95, 235, 31, 31), Palette(0, kPaletteRow4), TexturePage(kPicture4X, 0, mode, 0));
    Triangle(c, semi | kTextured, Texel(110, 170, 0, 0), Texel(200, 175, 63, 10), Texel(120, 235, 5, 31),
             Palette(0, kPaletteRow8), TexturePage(kPicture8X, 0, mode, 1));
    // All three corners keep the colour 128, so the shading is constant and the emulator's pairing
    // of pixels cannot show.
    Triangle(c, semi | kTextured | kGouraud, Texel(210, 170, 0, 0), Texel(310, 180, 31, 3), Texel(230, 235, 2, 31), 0,
             TexturePage(kPicture16X, 0, mode, 2));
    return {"semi_transparent_mode_" + std::to_string(mode), c.Words()};
}

// Dithering asked for by the drawing mode, on gouraud and modulated
// polygons; both sides draw it with dithering off (the emulator's differs).
Scene Dithered() {
    // The dither flag makes the first word 0xE1000605 instead of 0xE1000405.
    Commands c = Start(0, true);
    Triangle(c, kGouraud, At(10, 10, 255, 0, 0), At(10, 110, 0, 255, 0), At(150, 10, 0, 0, 255));
    Quad(c, kTextured, Texel(160, 10, 0, 0, 100, 150, 200), Texel(300, 14, 31, 0), Texel(164, 110, 0, 31),
         Texel(300, 110, 31, 31), 0, TexturePage(kPicture16X, 0, 0, 2));
    Quad(c, kGouraud, At(10, 130, 20, 40, 60), At(300, 130, 200, 220, 240), At(10, 230, 90, 0, 250),
         At(300, 230, 5, 250, 5));
    return {"dithered", c.Words()};
}

Scene Lines() {
    Commands c = Start();
    // Every direction from a centre, flat.
    const int cx = 80;
    const int cy = 80;
    const std::array<std::pair<int, int>, 16> ends{{{70, 0},
                                                    {70, 25},
                                                    {70, 70},
                                                    {25, 70},
                                                    {0, 70},
                                                    {-25, 70},
                                                    {-70, 70},
                                                    {-70, 25},
                                                    {-70, 0},
                                                    {-70, -25},
                                                    {-70, -70},
                                                    {-25, -70},
                                                    {0, -70},
                                                    {25, -70},
                                                    {70, -70},
                                                    {70, -25}}};
    // Sixteen steps of 13 from 40 end at 235, so both the shade and 255 - shade stay within a
    // byte.
    int shade = 40;
    for (const auto& [dx, dy] : ends) {
        std::array<Point, 2> line{At(cx, cy, shade, 255 - shade, 128), At(cx + dx, cy + dy)};
        c.Line(false, false, line);
        shade += 13;
    }
    // Gouraud, every direction, from another centre.
    for (const auto& [dx, dy] : ends) {
        // Each line runs from half way out on one side, through the centre, to the full distance
        // on the other: for 70, 0 from 265, 80 to 160, 80. Halving rounds towards zero, so 25 and
        // -25 give 12 and -12.
        std::array<Point, 2> line{At(230 + dx / 2, 80 + dy / 2, 255, 0, 0), At(230 - dx, 80 - dy, 0, 0, 255)};
        c.Line(true, false, line);
    }
    std::array<Point, 5> polyline{At(10, 170, 255, 255, 0), At(60, 160), At(110, 230), At(150, 175), At(200, 200)};
    c.Line(false, false, polyline);
    std::array<Point, 4> shaded{At(160, 170, 255, 0, 0), At(230, 160, 0, 255, 0), At(300, 230, 0, 0, 255),
                                At(240, 210, 255, 255, 255)};
    c.Line(true, false, shaded);
    // Cut by the top and left edges of the drawing area, and along the
    // right and bottom ones.
    std::array<Point, 2> cut{At(-30, 100, 200, 200, 200), At(60, -20)};
    c.Line(false, false, cut);
    // The area ends at column 319, so only the first 20 pixels of this line fall inside it; the
    // next line keeps rows 200 to 239.
    std::array<Point, 2> along{At(300, 239, 255, 255, 255), At(400, 239)};
    c.Line(false, false, along);
    std::array<Point, 2> down{At(319, 200, 255, 100, 0), At(319, 300, 0, 100, 255)};
    c.Line(true, false, down);
    return {"lines", c.Words()};
}

// Rectangles of every size, untextured and textured, raw and modulated, at
// each depth.
Scene Sprites() {
    Commands c = Start();
    c.Rectangle(1, 0, At(5, 5, 255, 255, 255));
    c.Rectangle(2, 0, At(10, 5, 255, 0, 0));
    c.Rectangle(3, 0, At(20, 5, 0, 255, 0));
    c.Rectangle(0, 0, At(40, 5, 0, 0, 255), 50, 13);
    // The page has to be changed before each group of another depth, since a rectangle carries
    // only its palette.
    c.DrawingMode(kPicture4X, 0, 0, 0, false);
    // The two zeros are there to reach the palette argument; size 2 sends no size word.
    c.Rectangle(2, kTextured, Texel(10, 30, 4, 4), 0, 0, Palette(0, kPaletteRow4));
    c.Rectangle(3, kTextured | kRaw, Texel(20, 30, 16, 8), 0, 0, Palette(0, kPaletteRow4));
    c.Rectangle(0, kTextured, Texel(40, 30, 0, 0, 200, 60, 250), 32, 32, Palette(0, kPaletteRow4));
    c.DrawingMode(kPicture8X, 0, 0, 1, false);
    c.Rectangle(2, kTextured | kRaw, Texel(80, 30, 50, 20), 0, 0, Palette(0, kPaletteRow8));
    c.Rectangle(3, kTextured, Texel(90, 30, 40, 0, 64, 128, 255), 0, 0, Palette(0, kPaletteRow8));
    c.Rectangle(0, kTextured | kRaw, Texel(110, 30, 0, 0), 64, 32, Palette(0, kPaletteRow8));
    c.DrawingMode(kPicture16X, 0, 0, 2, false);
    c.Rectangle(2, kTextured, Texel(180, 30, 20, 20, 255, 255, 255));
    c.Rectangle(3, kTextured | kRaw, Texel(190, 30, 3, 15));
    c.Rectangle(0, kTextured, Texel(210, 30, 1, 2, 128, 32, 64), 30, 29);
    // A free size wider than the page's 256 texels left of its start: U
    // wraps to 0.
    c.Rectangle(0, kTextured | kRaw, Texel(20, 80, 240, 0), 40, 20);
    // Large ones, and one of height 0.
    c.Rectangle(0, 0, At(0, 110, 90, 90, 30), 320, 40);
    // Far larger than the picture. Texels outside its 32 x 32 are still 0 in video memory and so
    // transparent, which leaves only the top left corner visible.
    c.Rectangle(0, kTextured | kRaw, Texel(30, 160, 0, 0), 250, 70);
    c.Rectangle(0, 0, At(5, 235, 255, 255, 255), 50, 0);
    return {"sprites", c.Words()};
}

// Later primitives over earlier ones, and polygons of either winding: the
// GPU draws both (culling is for whoever builds the commands).
Scene OverlappingAndBackFacing() {
    Commands c = Start();
    Triangle(c, 0, At(10, 10, 255, 0, 0), At(150, 20), At(40, 140));  // clockwise
    Triangle(c, 0, At(60, 30, 0, 255, 0), At(90, 160), At(170, 60));  // counter-clockwise
    Quad(c, kGouraud, At(100, 80, 0, 0, 255), At(30, 90, 255, 255, 0), At(120, 180, 0, 255, 255),
         At(20, 170, 255, 0, 255));  // reversed corners
    // The right-hand corners come first, but u is swapped with them, so the picture is not
    // mirrored although the winding is reversed.
    Quad(c, kTextured | kRaw, Texel(180, 10, 31, 0), Texel(140, 12, 0, 0), Texel(182, 60, 31, 31),
         Texel(140, 60, 0, 31), 0, TexturePage(kPicture16X, 0, 0, 2));
    c.Rectangle(0, 0, At(150, 40, 200, 200, 200), 60, 40);
    Triangle(c, kGouraud, At(300, 230, 255, 0, 0), At(200, 100, 0, 255, 0), At(170, 220, 0, 0, 255));
    Triangle(c, 0, At(190, 120, 30, 30, 30), At(310, 150), At(230, 235));
    // The same triangle twice: the second covers the first exactly.
    Triangle(c, 0, At(10, 180, 90, 90, 90), At(100, 235), At(120, 170));
    // The corners are the same ones moved on by one place. A grey pixel left showing would mean
    // that coverage depends on which corner comes first.
    Triangle(c, 0, At(120, 170, 250, 120, 0), At(10, 180), At(100, 235));
    return {"overlapping_and_back_facing", c.Words()};
}

// A smaller drawing area and an offset: every primitive crosses an edge.
Scene Clipped() {
    Commands c = Start();
    c.Fill(0, 0, 320, 240, 40, 40, 40);
    // The offset moves the vertices that follow, while the area stays in video memory coordinates:
    // a vertex at 0, 0 lands on 16, -8, outside the area.
    c.Area(40, 30, 279, 209).Offset(16, -8);
    Triangle(c, 0, At(0, 0, 255, 0, 0), At(120, 40), At(10, 150));
    Triangle(c, kGouraud, At(200, 20, 0, 255, 0), At(320, 10, 0, 0, 255), At(280, 120, 255, 255, 255));
    Quad(c, kTextured, Texel(-20, 150, 0, 0), Texel(100, 160, 31, 0), Texel(0, 260, 0, 31), Texel(110, 250, 31, 31),
         Palette(0, kPaletteRow4), TexturePage(kPicture4X, 0, 0, 0));
    Quad(c, kGouraud | kTextured | kRaw, Texel(180, 150, 0, 0), Texel(300, 140, 63, 0), Texel(190, 250, 0, 31),
         Texel(290, 260, 63, 31), Palette(0, kPaletteRow8), TexturePage(kPicture8X, 0, 0, 1));
    c.Rectangle(0, 0, At(100, 10, 0, 200, 200), 60, 40);
    c.DrawingMode(kPicture16X, 0, 0, 2, false);
    // With the offset it starts at column 26, so 14 columns are cut and the first one drawn must
    // show u 14. The next rectangle loses two columns on the right, the one after it two rows at
    // the bottom.
    c.Rectangle(0, kTextured | kRaw, Texel(10, 60, 0, 0), 40, 20);
    c.Rectangle(3, kTextured, Texel(250, 60, 4, 4));
    c.Rectangle(0, kTextured | kRaw, Texel(140, 190, 0, 0), 30, 30);
    std::array<Point, 2> line{At(0, 100, 255, 255, 0), At(90, 30)};
    c.Line(false, false, line);
    std::array<Point, 2> across{At(180, 120, 255, 0, 255), At(300, 120, 0, 255, 0)};
    c.Line(true, false, across);
    return {"clipped", c.Words()};
}

// Polygons as large as the GPU draws, over the whole of video memory, and
// one too wide that it does not draw.
Scene Large() {
    Commands c = Start();
    // This area takes in the pictures and palettes too, so drawing here can change what later
    // primitives use as texture.
    c.Area(0, 0, 1023, 511);
    // From -10 to 1013 is 1,023 pixels, the greatest width the GPU accepts between two corners.
    Triangle(c, 0, At(-10, 0, 60, 120, 180), At(1013, 5), At(200, 500));
    Triangle(c, kGouraud, At(0, 0, 255, 0, 0), At(600, 510, 0, 255, 0), At(900, 0, 0, 0, 255));
    // The two triangles before have already drawn over the picture at x 448, so this samples what
    // they left there. Moving it up would change the result.
    Quad(c, kTextured | kRaw, Texel(-300, 100, 0, 0), Texel(700, 110, 31, 0), Texel(-290, 400, 0, 31),
         Texel(700, 400, 31, 31), 0, TexturePage(kPicture16X, 0, 0, 2));
    Triangle(c, 0, At(-20, 300, 255, 255, 255), At(1020, 310), At(500, 320));  // 1,040 wide
    return {"large", c.Words()};
}

// Fills, a copy within video memory, and copies into it of odd sizes.
Scene Transfers() {
    Commands c = Start();
    // The GPU rounds a fill's width up to a multiple of 16, so the widths 100 and 17 cover 112 and
    // 32 pixels.
    c.Fill(0, 0, 320, 240, 10, 20, 30).Fill(32, 16, 100, 50, 255, 128, 0).Fill(160, 100, 17, 9, 0, 0, 255);
    const std::array<std::uint16_t, 15> odd{0x7FFF, 0x001F, 0x03E0, 0x7C00, 0x8000, 0x1234, 0x4321, 0x0F0F,
                                            0x7000, 0x0007, 0x00E0, 0x5555, 0x2AAA, 0x7BDE, 0x0421};
    // The 15 units serve as 3 x 5 and as 5 x 3. With an odd width, rows begin in the middle of a
    // word, and the last half word is padding to be dropped.
    c.Upload(200, 30, 3, 5, odd);
    c.Upload(250, 31, 5, 3, odd);
    // A copy moves units as they are: transparent texels overwrite the destination with 0, and bit
    // 15 is kept.
    c.Copy(kPicture16X, 0, 10, 150, 32, 32);
    c.Copy(32, 16, 200, 150, 60, 40);
    return {"transfers", c.Words()};
}

}  // namespace

std::vector<Scene> JudgeScenes() {
    std::vector<Scene> scenes{Flat(),
                              Gouraud(),
                              Textured("textured_4bit", kPicture4X, 0, kPaletteRow4, 32),
                              Textured("textured_8bit", kPicture8X, 1, kPaletteRow8, 64),
                              Textured("textured_16bit", kPicture16X, 2, 0, 32),
                              GouraudTextured()};
    for (int mode = 0; mode < 4; ++mode) scenes.push_back(SemiTransparent(mode));
    // The elements of an initializer list are const, so the loop takes each scene by value and
    // moves that copy into the vector.
    for (Scene scene : {Dithered(), Lines(), Sprites(), OverlappingAndBackFacing(), Clipped(), Large(), Transfers()})
        scenes.push_back(std::move(scene));
    return scenes;
}

}  // namespace gpu_scenes
