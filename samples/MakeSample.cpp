// Makes the sample: a small ship of four groups (a coloured hull, a deck
// textured from an 8-bit TIM image, a mast without material, a sail textured
// from a 4-bit TIM image), written as ship.ms3d, deck.tim and sail.tim into
// the folder given on the command line; and in its folder pictures/ the same
// ship textured from deck.png and sail.png, pictures of the same colours
// without TIM images, for `export --make-tims`.
#include "Ms3dWriter.h"
#include "PngFile.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using sample::ByteWriter;

// A TIM image with one palette: pixel mode 0 (4-bit, 16 colours) or 1 (8-bit,
// 256 colours). pixels holds one palette index per pixel, row by row.
std::vector<std::uint8_t> EncodeTim(int mode, int width, int height, const std::vector<std::uint16_t>& palette,
                                    const std::vector<std::uint8_t>& pixels) {
    const int pixelsPerUnit = mode == 0 ? 4 : 2;
    const int widthUnits = width / pixelsPerUnit;
    ByteWriter out;
    out.U32(0x10);                                     // ID, version 0
    out.U32(0x08 | static_cast<std::uint32_t>(mode));  // bit 3: a palette block follows
    // Palette block: length, x, y, colours per palette, palettes.
    out.U32(static_cast<std::uint32_t>(12 + 2 * palette.size()));
    out.U16(0);
    out.U16(480);
    out.U16(static_cast<std::uint16_t>(palette.size()));
    out.U16(1);
    for (std::uint16_t colour : palette) out.U16(colour);
    // Image block: length, x, y, width in 16-bit units, height, pixels.
    out.U32(static_cast<std::uint32_t>(12 + 2 * widthUnits * height));
    out.U16(320);
    out.U16(0);
    out.U16(static_cast<std::uint16_t>(widthUnits));
    out.U16(static_cast<std::uint16_t>(height));
    if (mode == 0) {
        for (std::size_t i = 0; i < pixels.size(); i += 2) {
            out.U8(static_cast<std::uint8_t>(pixels[i] | (pixels[i + 1] << 4)));  // low nibble first
        }
    } else {
        for (std::uint8_t index : pixels) out.U8(index);
    }
    return out.bytes;
}

// 5 bits per channel; never 0, which is transparent.
std::uint16_t Colour(int red, int green, int blue) {
    const auto value = static_cast<std::uint16_t>(red | (green << 5) | (blue << 10));
    return value == 0 ? 0x8000 : value;
}

struct IndexedImage {
    int mode = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> palette;
    std::vector<std::uint8_t> pixels;

    std::vector<std::uint8_t> Tim() const { return EncodeTim(mode, width, height, palette, pixels); }
    // The picture a user would have drawn: each pixel's colour, 5-bit
    // channels widened to 8 bits.
    RgbImage Picture() const {
        RgbImage image{width, height, {}};
        const auto widen = [](unsigned value) { return static_cast<std::uint8_t>((value << 3) | (value >> 2)); };
        for (std::uint8_t index : pixels) {
            const std::uint16_t colour = palette[index];
            image.pixels.push_back(widen(colour & 31u));
            image.pixels.push_back(widen((colour >> 5) & 31u));
            image.pixels.push_back(widen((colour >> 10) & 31u));
        }
        return image;
    }
};

// Planks: 64 x 32, 8-bit, brown shades in bands of four rows with seams.
IndexedImage DeckImage() {
    std::vector<std::uint16_t> palette(256);
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = Colour(8 + i / 16, 5 + i / 32, 2 + i / 64);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool seam = y % 4 == 3 || (x + 16 * (y / 4)) % 48 == 0;
            pixels.push_back(static_cast<std::uint8_t>(seam ? 16 : 96 + ((x * 7 + y * 3) % 64)));
        }
    }
    return {1, 64, 32, palette, pixels};
}

// Canvas: 32 x 32, 4-bit, off-white with a red band.
IndexedImage SailImage() {
    std::vector<std::uint16_t> palette(16);
    for (int i = 0; i < 15; ++i) palette[static_cast<std::size_t>(i)] = Colour(24 + i / 2, 24 + i / 2, 20 + i / 2);
    palette[15] = Colour(28, 4, 4);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) pixels.push_back(static_cast<std::uint8_t>(y >= 12 && y < 18 ? 15 : (x + y) % 8));
    }
    return {0, 32, 32, palette, pixels};
}

sample::Triangle Face(std::array<std::uint16_t, 3> vertices, std::array<float, 3> normal, std::array<float, 3> s = {},
                      std::array<float, 3> t = {}) {
    sample::Triangle triangle;
    triangle.vertices = vertices;
    triangle.normals = {normal, normal, normal};
    triangle.s = s;
    triangle.t = t;
    return triangle;
}

sample::Model Ship(const char* deckTexture, const char* sailTexture) {
    sample::Model model;
    model.vertices = {
        {{-100, 0, -40}}, {{100, 0, -40}}, {{100, 0, 40}}, {{-100, 0, 40}},  // 0-3: the deck's corners
        {{-80, -50, 0}},  {{80, -50, 0}},                                    // 4-5: the keel
        {{-4, 0, 0}},     {{4, 0, 0}},     {{4, 160, 0}},  {{-4, 160, 0}},   // 6-9: the mast
        {{6, 40, -60}},   {{6, 40, 60}},   {{6, 150, 0}},                    // 10-12: the sail
    };
    // Faces wind counter-clockwise seen from outside; each corner carries
    // its face's normal.
    model.triangles = {
        Face({0, 1, 5}, {0, -0.624695f, -0.780869f}),  // 0-5: the hull
        Face({0, 5, 4}, {0, -0.624695f, -0.780869f}),
        Face({2, 3, 4}, {0, -0.624695f, 0.780869f}),
        Face({2, 4, 5}, {0, -0.624695f, 0.780869f}),
        Face({0, 4, 3}, {-0.928477f, -0.371391f, 0}),
        Face({1, 2, 5}, {0.928477f, -0.371391f, 0}),
        Face({0, 3, 2}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}),  // 6-7: the deck, corners shared with the hull
        Face({0, 2, 1}, {0, 1, 0}, {0, 1, 1}, {0, 1, 0}),
        Face({6, 7, 8}, {0, 0, 1}),  // 8-11: the mast, both sides
        Face({6, 8, 9}, {0, 0, 1}),
        Face({6, 9, 8}, {0, 0, -1}),
        Face({6, 8, 7}, {0, 0, -1}),
        Face({10, 12, 11}, {1, 0, 0}, {0, 0.5f, 1}, {1, 0, 1}),  // 12-13: the sail, both sides
        Face({10, 11, 12}, {-1, 0, 0}, {0, 1, 0.5f}, {1, 1, 0}),
    };
    model.groups = {
        {"hull", {0, 1, 2, 3, 4, 5}, 0},
        {"deck", {6, 7}, 1},
        {"mast", {8, 9, 10, 11}, -1},
        {"sail", {12, 13}, 2},
    };
    model.materials = {
        {"paint", {0.6f, 0.2f, 0.1f, 1}, ""},
        {"planks", {1, 1, 1, 1}, deckTexture},
        {"canvas", {0.9f, 0.9f, 0.8f, 1}, sailTexture},
    };
    return model;
}

bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* stream = std::fopen(path.string().c_str(), "wb");
    if (stream == nullptr) {
        std::perror(path.string().c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    if (std::fclose(stream) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot be written whole\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "make_sample");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path pictures = folder / "pictures";
    std::error_code code;
    std::filesystem::create_directories(pictures, code);
    const auto writePicture = [](const std::filesystem::path& path, const IndexedImage& image) {
        std::string error;
        if (WritePngFile(path.string(), image.Picture(), error)) return true;
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    };
    const bool written =
        Write(folder / "ship.ms3d", sample::EncodeMs3d(Ship(".\\deck.bmp", "sail.bmp"))) &&
        Write(folder / "deck.tim", DeckImage().Tim()) && Write(folder / "sail.tim", SailImage().Tim()) &&
        Write(pictures / "ship.ms3d", sample::EncodeMs3d(Ship("deck.png", "sail.png"))) &&
        writePicture(pictures / "deck.png", DeckImage()) && writePicture(pictures / "sail.png", SailImage());
    return written ? 0 : 1;
}
