// Makes the sample: a small ship of four groups (a coloured hull, a deck
// textured from an 8-bit TIM image, a mast without material, a sail textured
// from a 4-bit TIM image), written as ship.ms3d, deck.tim and sail.tim into
// the folder given on the command line; and the same ship as ship.obj +
// ship.mtl, ship.gltf + ship.bin (pictures beside it) and ship.glb (pictures
// inside); and in pictures/ the ship textured from deck.png and sail.png alone,
// pictures of the TIM images' colours, for `export --make-tims`.
#include "samples/ModelWriters.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using sample::ByteWriter;

// Where a TIM image and its palette stand in video memory, in 16-bit units.
struct VramPlace {
    std::uint16_t imageX;
    std::uint16_t imageY;
    std::uint16_t paletteX;
    std::uint16_t paletteY;
};

// The two images side by side in one texture page, their palettes in rows
// of their own below the display area, so that neither overwrites the other.
constexpr VramPlace kDeckPlace{320, 0, 0, 480};
constexpr VramPlace kSailPlace{352, 0, 0, 481};

// A TIM image with one palette: pixel mode 0 (4-bit, 16 colours) or 1 (8-bit,
// 256 colours). pixels holds one palette index per pixel, row by row.
std::vector<std::uint8_t> EncodeTim(int mode, int width, int height, const VramPlace& place,
                                    const std::vector<std::uint16_t>& palette,
                                    const std::vector<std::uint8_t>& pixels) {
    const int pixelsPerUnit = mode == 0 ? 4 : 2;
    const int widthUnits = width / pixelsPerUnit;
    ByteWriter out;
    out.U32(0x10);                                     // ID, version 0
    out.U32(0x08 | static_cast<std::uint32_t>(mode));  // bit 3: a palette block follows
    // Palette block: length, x, y, colours per palette, palettes.
    out.U32(static_cast<std::uint32_t>(12 + 2 * palette.size()));
    out.U16(place.paletteX);
    out.U16(place.paletteY);
    out.U16(static_cast<std::uint16_t>(palette.size()));
    out.U16(1);
    for (std::uint16_t colour : palette) out.U16(colour);
    // Image block: length, x, y, width in 16-bit units, height, pixels.
    out.U32(static_cast<std::uint32_t>(12 + 2 * widthUnits * height));
    out.U16(place.imageX);
    out.U16(place.imageY);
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

// Planks: 64 x 32, 8-bit, brown shades in bands of four rows with seams.
std::vector<std::uint8_t> DeckImage() {
    std::vector<std::uint16_t> palette(256);
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = Colour(8 + i / 16, 5 + i / 32, 2 + i / 64);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool seam = y % 4 == 3 || (x + 16 * (y / 4)) % 48 == 0;
            pixels.push_back(static_cast<std::uint8_t>(seam ? 16 : 96 + ((x * 7 + y * 3) % 64)));
        }
    }
    return EncodeTim(1, 64, 32, kDeckPlace, palette, pixels);
}

// Canvas: 32 x 32, 4-bit, off-white with a red band.
std::vector<std::uint8_t> SailImage() {
    std::vector<std::uint16_t> palette(16);
    for (int i = 0; i < 15; ++i) palette[static_cast<std::size_t>(i)] = Colour(24 + i / 2, 24 + i / 2, 20 + i / 2);
    palette[15] = Colour(28, 4, 4);
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) pixels.push_back(static_cast<std::uint8_t>(y >= 12 && y < 18 ? 15 : (x + y) % 8));
    }
    return EncodeTim(0, 32, 32, kSailPlace, palette, pixels);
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

sample::Model Ship() {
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
        {"planks", {1, 1, 1, 1}, ".\\deck.bmp"},
        {"canvas", {0.9f, 0.9f, 0.8f, 1}, "sail.bmp"},
    };
    return model;
}

// The TIM images written above as RGB pixels: one palette, 4 or 8 bits.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

Picture PictureOfTim(const std::vector<std::uint8_t>& tim) {
    const auto u16 = [&tim](std::size_t at) { return static_cast<std::uint16_t>(tim[at] | (tim[at + 1] << 8)); };
    const auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    const bool fourBit = (u32(4) & 7) == 0;
    const std::size_t palette = 8 + 12;
    const std::size_t image = 8 + u32(8);
    Picture picture;
    picture.width = u16(image + 8) * (fourBit ? 4 : 2);
    picture.height = u16(image + 10);
    for (int i = 0; i < picture.width * picture.height; ++i) {
        const std::uint8_t byte = tim[image + 12 + static_cast<std::size_t>(fourBit ? i / 2 : i)];
        const int index = fourBit ? (i % 2 == 0 ? byte & 15 : byte >> 4) : byte;
        const std::uint16_t colour = u16(palette + 2 * static_cast<std::size_t>(index));
        for (int shift : {0, 5, 10}) {
            const int five = (colour >> shift) & 31;
            picture.rgb.push_back(static_cast<std::uint8_t>((five << 3) | (five >> 2)));
        }
    }
    return picture;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG file of 8-bit RGB, its pixels in stored (uncompressed) deflate
// blocks: plain to write and the same bytes every time.
std::vector<std::uint8_t> EncodePng(const Picture& picture) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0);  // no filter
        const auto row = picture.rgb.begin() + y * picture.width * 3;
        raw.insert(raw.end(), row, row + picture.width * 3);
    }
    std::vector<std::uint8_t> zlib{0x78, 0x01};
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        zlib.push_back(at + length == raw.size() ? 1 : 0);
        for (std::size_t value : {length, ~length & 0xFFFF}) {
            zlib.push_back(static_cast<std::uint8_t>(value));
            zlib.push_back(static_cast<std::uint8_t>(value >> 8));
        }
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (int shift : {24, 16, 8, 0}) zlib.push_back(static_cast<std::uint8_t>(((b << 16) | a) >> shift));

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto chunk = [&png](const char* type, const std::vector<std::uint8_t>& data) {
        for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>(data.size() >> shift));
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        const std::uint32_t crc = Crc32(&png[start], png.size() - start);
        for (int shift : {24, 16, 8, 0}) png.push_back(static_cast<std::uint8_t>(crc >> shift));
    };
    std::vector<std::uint8_t> header;
    for (int value : {picture.width, picture.height}) {
        for (int shift : {24, 16, 8, 0}) header.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, no filter method, no interlace
    chunk("IHDR", header);
    chunk("IDAT", zlib);
    chunk("IEND", {});
    return png;
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The ship as OBJ and glTF: the deck's and the sail's pictures are
// deck.png and sail.png beside the .obj and the .gltf, and inside the .glb.
bool WriteOtherFormats(const std::filesystem::path& folder);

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

// The ship in a folder of its own, textured from PNG pictures with no TIM
// image beside them.
bool WritePictureSample(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    sample::Model ship = Ship();
    ship.materials[1].texture = "deck.png";
    ship.materials[2].texture = "sail.png";
    return Write(folder / "ship.ms3d", sample::EncodeMs3d(ship)) &&
           Write(folder / "deck.png", EncodePng(PictureOfTim(DeckImage()))) &&
           Write(folder / "sail.png", EncodePng(PictureOfTim(SailImage())));
}

bool WriteOtherFormats(const std::filesystem::path& folder) {
    const sample::Model ship = Ship();
    const sample::TextureFiles textures{{"", "deck.png", "sail.png"}};
    const std::vector<int> materialImages{-1, 0, 1};
    const sample::GltfFiles gltf = sample::EncodeGltf(ship, materialImages, {{"deck.png", "sail.png"}, {}}, "ship.bin");
    const sample::GltfImages inside{{}, {EncodePng(PictureOfTim(DeckImage())), EncodePng(PictureOfTim(SailImage()))}};
    const sample::GltfFiles glb = sample::EncodeGltf(ship, materialImages, inside, "");
    return Write(folder / "ship.obj", Bytes(sample::EncodeObj(ship, "ship.mtl"))) &&
           Write(folder / "ship.mtl", Bytes(sample::EncodeMtl(ship, textures))) &&
           Write(folder / "ship.gltf", Bytes(gltf.json)) && Write(folder / "ship.bin", gltf.buffer) &&
           Write(folder / "ship.glb", sample::EncodeGlb(glb.json, glb.buffer));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "make_sample");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const bool written = Write(folder / "ship.ms3d", sample::EncodeMs3d(Ship())) &&
                         Write(folder / "deck.tim", DeckImage()) && Write(folder / "sail.tim", SailImage()) &&
                         WriteOtherFormats(folder) && WritePictureSample(folder / "pictures");
    return written ? 0 : 1;
}
