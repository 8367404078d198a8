// Writes the models that the Windows build's console road, quadrangles,
// polygon budget and vertex colours are compared on, each kind in a folder
// of its own under the folder given on the command line, the model and its
// pictures in KIND/model/:
//   fit       quads textured with pictures larger than a texture page
//             (512 x 512, 1000 x 100, and 300 x 700 with alpha)
//   halve     three pictures that fill two texture pages at 16 bits
//   repeat    a quad textured 3 x 2 times, and a triangle whose coordinates
//             cross the picture's edges at fractions of a texel
//   samplers  a glTF quad that mirrors its picture, and one that clamps it
//   case      textures named as on Windows: in another letter case, by a
//             Windows path, in a subfolder named with a backslash; their
//             pictures, or in case-tims their TIM images
//   textures  a texture found with --textures: its picture in pics/, a TIM
//             image for it in tims/
//   terrain   8 x 8 quadrangles of a bumpy terrain
//   sphere    a sphere of quadrangles and pole triangles, in two halves of
//             two textured materials, a colour on each vertex
//   painted   a textured quad with a colour on each v line, with its
//             picture, or in painted-tim its TIM image
//   tinted    a glTF triangle with vertex colours of normalized bytes
// They are those of the tests of the console road, the texture finding, the
// budget and the vertex colours, with a few more corners where a difference
// in the arithmetic would show.
#include "fileio/WholeFile.h"
#include "tests/images/PictureFixtures.h"
#include "tests/models/ModelFixtures.h"
#include "tests/support/TerrainModel.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;

using ColourAt = std::function<std::array<std::uint8_t, 4>(int x, int y)>;

std::uint8_t Byte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Smooth colours, as the console road's tests draw: made 8-bit.
ColourAt Gradient(int width, int height) {
    return [width, height](int x, int y) {
        return std::array<std::uint8_t, 4>{Byte(255 * x / width), Byte(255 * y / height), 90, 255};
    };
}

// Colours that change from pixel to pixel, so that a difference in the
// resampler's arithmetic changes a pixel of the fitted picture.
ColourAt Busy(int width, int height) {
    return [width, height](int x, int y) {
        return std::array<std::uint8_t, 4>{Byte(255 * x / width), Byte(255 * y / height),
                                           Byte(x * x + 3 * y * y + x * y), 255};
    };
}

// Four blocks of colour in each 64 x 64 tile, as the test of the split quad.
std::array<std::uint8_t, 4> Blocks(int x, int y) {
    const int block = (x % 64) / 32 + 2 * ((y % 64) / 32);
    static constexpr std::array<std::uint8_t, 4> kColours[] = {
        {200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 255}, {220, 220, 40, 255}};
    return kColours[block];
}

FileBytes Png(int width, int height, const ColourAt& colour, bool withAlpha = false) {
    testing_support::PngLayout layout{width, height, withAlpha ? testing_support::kPngRgba : testing_support::kPngRgb,
                                      8};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<std::uint8_t, 4> rgba = colour(x, y);
            layout.samples.insert(layout.samples.end(), rgba.begin(), rgba.begin() + (withAlpha ? 4 : 3));
        }
    }
    return testing_support::EncodePng(layout);
}

// A 24-bit TGA, rows bottom up.
FileBytes Tga(int width, int height, const ColourAt& colour) {
    testing_support::TgaLayout layout;
    layout.width = width;
    layout.height = height;
    testing_support::ByteWriter file;
    file.Append(testing_support::TgaHeader(layout));
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::array<std::uint8_t, 4> rgba = colour(x, y);
            file.U8(rgba[2]).U8(rgba[1]).U8(rgba[0]);
        }
    }
    return file.bytes;
}

FileBytes Jpeg(int width, int height, const ColourAt& colour) {
    FileBytes samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<std::uint8_t, 4> rgba = colour(x, y);
            samples.insert(samples.end(), rgba.begin(), rgba.begin() + 3);
        }
    }
    return testing_support::EncodeJpeg(width, height, testing_support::JpegColours::Rgb, samples);
}

// A 16-bit TIM image, no palette, at x, 0 in video memory.
FileBytes Tim(int width, int height, const ColourAt& colour, int x) {
    testing_support::ByteWriter file;
    file.U32(0x10).U32(2);  // ID; pixel mode 2: 16-bit, no palette block
    file.U32(static_cast<std::uint32_t>(12 + width * height * 2));
    file.U16(static_cast<unsigned>(x)).U16(0);  // place in video memory
    file.U16(static_cast<unsigned>(width)).U16(static_cast<unsigned>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::array<std::uint8_t, 4> rgba = colour(column, row);
            file.U16(static_cast<unsigned>(rgba[0] >> 3 | rgba[1] >> 3 << 5 | rgba[2] >> 3 << 10));
        }
    }
    return file.bytes;
}

FileBytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// An OBJ model of one 100 x 100 quad per picture, each with its own
// material, textured u from 0 to uRepeats and v from 0 to vRepeats, facing
// the preview's camera; its library beside it. As the console road's tests
// write them.
void AddQuads(std::vector<std::pair<fs::path, FileBytes>>& files, const fs::path& folder,
              const std::vector<std::string>& pictures, int uRepeats = 1, int vRepeats = 1) {
    const std::string u = std::to_string(uRepeats), v = std::to_string(vRepeats);
    std::string obj = "mtllib m.mtl\nv 0 0 0\nv 100 0 0\nv 100 100 0\nv 0 100 0\n";
    obj += "vt 0 0\nvt " + u + " 0\nvt " + u + " " + v + "\nvt 0 " + v + "\n";
    std::string mtl;
    for (const std::string& picture : pictures) {
        const std::string name = fs::path(picture).stem().string();
        obj += "usemtl " + name + "\nf 1/1 4/4 3/3 2/2\n";
        mtl += "newmtl " + name + "\nKd 1 1 1\nmap_Kd " + picture + "\n";
    }
    files.emplace_back(folder / "m.obj", Text(obj));
    files.emplace_back(folder / "m.mtl", Text(mtl));
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// A sphere of radius 100, rings x segments faces: quadrangles, and a
// triangle at each pole; the northern half of one material, the southern of
// another, each with its picture. The texture wraps around once, so the
// meridian where u goes from 1 back to 0 is a seam; each pole has a vertex
// for each segment. Each vertex's colour follows from its position. As the
// budget's test makes it, written as OBJ.
std::string SphereObj(int rings, int segments) {
    std::string obj = "mtllib sphere.mtl\n";
    const auto index = [segments](int ring, int segment) { return ring * (segments + 1) + segment + 1; };
    for (int ring = 0; ring <= rings; ++ring) {
        for (int segment = 0; segment <= segments; ++segment) {
            const double theta = std::numbers::pi * ring / rings;
            const double phi = 2 * std::numbers::pi * (segment % segments) / segments;
            const double x = ring == 0 || ring == rings ? 0 : std::sin(theta) * std::cos(phi);
            const double y = ring == 0 ? 1 : ring == rings ? -1 : std::cos(theta);
            const double z = ring == 0 || ring == rings ? 0 : std::sin(theta) * std::sin(phi);
            obj += "v " + Number(100 * x) + " " + Number(100 * y) + " " + Number(100 * z) + " " + Number(x / 2 + 0.5) +
                   " " + Number(y / 2 + 0.5) + " " + Number(z / 2 + 0.5) + "\n";
            obj += "vt " + Number(double(segment) / segments) + " " + Number(1 - double(ring) / rings) + "\n";
            obj += "vn " + Number(x) + " " + Number(y) + " " + Number(z) + "\n";
        }
    }
    const auto corner = [&](int ring, int segment) {
        const std::string at = std::to_string(index(ring, segment));
        return " " + at + "/" + at + "/" + at;
    };
    for (int half = 0; half < 2; ++half) {
        obj += half == 0 ? "g north\nusemtl north\n" : "g south\nusemtl south\n";
        for (int ring = half * rings / 2; ring < (half + 1) * rings / 2; ++ring) {
            for (int segment = 0; segment < segments; ++segment) {
                if (ring == 0) {
                    obj +=
                        "f" + corner(ring, segment) + corner(ring + 1, segment + 1) + corner(ring + 1, segment) + "\n";
                } else if (ring == rings - 1) {
                    obj += "f" + corner(ring, segment) + corner(ring, segment + 1) + corner(ring + 1, segment) + "\n";
                } else {
                    obj += "f" + corner(ring, segment) + corner(ring, segment + 1) + corner(ring + 1, segment + 1) +
                           corner(ring + 1, segment) + "\n";
                }
            }
        }
    }
    return obj;
}

using testing_support::TerrainObj;

// A triangle with vertex colours of normalized bytes, its material of a
// colour and no texture, as the vertex colours' test of the program.
std::string TintedGltf() {
    testing_support::Buffer buffer;
    buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    buffer.Bytes({255, 0, 0, 255, 0, 128, 255, 255, 255, 255, 255, 255});
    return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"tri","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"COLOR_0":1},"material":0}]}],
"materials":[{"name":"paint","pbrMetallicRoughness":{"baseColorFactor":[0.5,0.5,1,1]}}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
             {"bufferView":1,"componentType":5121,"normalized":true,"count":3,"type":"VEC4"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12}],
"buffers":[{"byteLength":48,"uri":")" +
           buffer.DataUri() + R"("}]})";
}

// Two quads of one picture whose coordinates run past its edges: the first
// mirrors it both ways, the second clamps s and repeats t, as its sampler
// says.
std::string SamplersGltf() {
    testing_support::Buffer buffer;
    buffer.Floats({0, 0, 0, 100, 0, 0, 100, 100, 0, 0, 100, 0});
    buffer.Floats({120, 0, 0, 220, 0, 0, 220, 100, 0, 120, 100, 0});
    buffer.Floats({-0.3f, 2.6f, 2.45f, 2.6f, 2.45f, -0.15f, -0.3f, -0.15f});
    buffer.Floats({-0.5f, 1.7f, 1.6f, 1.7f, 1.6f, 0.1f, -0.5f, 0.1f});
    buffer.Shorts({0, 1, 2, 0, 2, 3});
    return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"tiles","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":2},"indices":4,"material":0},
                         {"attributes":{"POSITION":1,"TEXCOORD_0":3},"indices":4,"material":1}]}],
"materials":[{"name":"mirrored","pbrMetallicRoughness":{"baseColorTexture":{"index":0}}},
             {"name":"clamped","pbrMetallicRoughness":{"baseColorTexture":{"index":1}}}],
"textures":[{"source":0,"sampler":0},{"source":0,"sampler":1}],
"samplers":[{"wrapS":33648,"wrapT":33648},{"wrapS":33071,"wrapT":10497}],
"images":[{"uri":"tile.png"}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"},
             {"bufferView":1,"componentType":5126,"count":4,"type":"VEC3"},
             {"bufferView":2,"componentType":5126,"count":4,"type":"VEC2"},
             {"bufferView":3,"componentType":5126,"count":4,"type":"VEC2"},
             {"bufferView":4,"componentType":5123,"count":6,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":48},
               {"buffer":0,"byteOffset":96,"byteLength":32},{"buffer":0,"byteOffset":128,"byteLength":32},
               {"buffer":0,"byteOffset":160,"byteLength":12}],
"buffers":[{"byteLength":172,"uri":")" +
           buffer.DataUri() + R"("}]})";
}

std::vector<std::pair<fs::path, FileBytes>> Files() {
    std::vector<std::pair<fs::path, FileBytes>> files;
    const auto add = [&files](fs::path path, FileBytes bytes) {
        files.emplace_back(std::move(path), std::move(bytes));
    };

    AddQuads(files, "fit/model", {"big.png", "wide.png", "leaf.png"});
    add("fit/model/big.png", Png(512, 512, Busy(512, 512)));
    add("fit/model/wide.png", Png(1000, 100, Gradient(1000, 100)));
    // A leaf on a transparent ground, its edge half transparent: the
    // resampler weighs each colour by its alpha.
    add("fit/model/leaf.png",
        Png(
            300, 700,
            [](int x, int y) {
                const double dx = (x - 150) / 140.0, dy = (y - 350) / 340.0;
                const double distance = std::sqrt(dx * dx + dy * dy);
                const int alpha = distance < 0.8 ? 255 : distance < 1 ? int((1 - distance) * 1275) : 0;
                return std::array<std::uint8_t, 4>{Byte(40 + x / 3), Byte(120 + y / 7), Byte(x * y), Byte(alpha)};
            },
            true));

    AddQuads(files, "halve/model", {"a.png", "b.png", "c.png"});
    add("halve/model/a.png", Png(256, 256, Gradient(256, 256)));
    add("halve/model/b.png", Png(256, 240, Gradient(256, 240)));
    add("halve/model/c.png", Png(128, 128, Gradient(128, 128)));

    // The split quad of the console road's test, and a triangle whose
    // coordinates run from below 0 to past 2, so that its cuts fall inside
    // its edges at fractions that a rounding in the last place would move.
    add("repeat/model/m.obj", Text("mtllib m.mtl\nv 0 0 0\nv 100 0 0\nv 100 100 0\nv 0 100 0\n"
                                   "v 130 0 7\nv 261 13 -5\nv 177 119 21\n"
                                   "vt 0 0\nvt 3 0\nvt 3 2\nvt 0 2\nvt -0.37 0.21\nvt 2.61 0.45\nvt 1.23 1.83\n"
                                   "usemtl tile\nf 1/1 4/4 3/3 2/2\nf 5/5 7/7 6/6\n"));
    add("repeat/model/m.mtl", Text("newmtl tile\nKd 1 1 1\nmap_Kd tile.png\n"));
    add("repeat/model/tile.png", Png(64, 64, Blocks));
    add("samplers/model/samplers.gltf", Text(SamplersGltf()));
    add("samplers/model/tile.png", Png(64, 64, Blocks));

    // Chair.tga for chair.tga; a Windows path to Zombie.jpg for ZOMBIE.JPG;
    // textures\Sign.png for textures/sign.png: the pictures, or (in
    // case-tims) the TIM images that the plug-in probes.
    for (const char* kind : {"case", "case-tims"}) {
        const fs::path folder = fs::path(kind) / "model";
        add(folder / "chair.obj", Text("mtllib chair.mtl\nv 0 0 0\nv 100 0 0\nv 0 100 0\nv 100 100 0\n"
                                       "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\n"
                                       "usemtl wood\nf 1/1 2/2 3/3\nusemtl skin\nf 2/2 4/4 3/3\n"
                                       "usemtl sign\nf 1/1 4/4 3/3\n"));
        add(folder / "chair.mtl", Text("newmtl wood\nKd 1 1 1\nmap_Kd Chair.tga\n"
                                       "newmtl skin\nKd 1 1 1\nmap_Kd C:\\work\\mymodels\\zombie\\Zombie.jpg\n"
                                       "newmtl sign\nKd 1 1 1\nmap_Kd textures\\Sign.png\n"));
    }
    add("case/model/chair.tga", Tga(64, 32, Gradient(64, 32)));
    add("case/model/ZOMBIE.JPG", Jpeg(48, 40, Busy(48, 40)));
    add("case/model/textures/sign.png", Png(32, 32, Blocks));
    add("case-tims/model/chair.tim", Tim(64, 32, Gradient(64, 32), 640));
    add("case-tims/model/ZOMBIE.tim", Tim(48, 40, Busy(48, 40), 704));
    add("case-tims/model/textures/SIGN.tim", Tim(32, 32, Blocks, 768));

    add("textures/model/chair.obj", Text("mtllib chair.mtl\nv 0 0 0\nv 100 0 0\nv 0 100 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                                         "usemtl wood\nf 1/1 2/2 3/3\n"));
    add("textures/model/chair.mtl", Text("newmtl wood\nKd 1 1 1\nmap_Kd Chair.tga\n"));
    add("textures/pics/CHAIR.TGA", Tga(64, 32, Busy(64, 32)));
    add("textures/tims/chair.tim", Tim(64, 32, Busy(64, 32), 640));

    add("terrain/model/terrain.obj", Text(TerrainObj()));

    add("sphere/model/sphere.obj", Text(SphereObj(16, 24)));
    add("sphere/model/sphere.mtl", Text("newmtl north\nKd 1 1 1\nmap_Kd north.png\n"
                                        "newmtl south\nKd 0.8 0.9 1\nmap_Kd south.png\n"));
    add("sphere/model/north.png", Png(128, 64, Busy(128, 64)));
    add("sphere/model/south.png", Png(128, 64, Gradient(128, 64)));

    // The textured quad of the program's test with a colour on each v line,
    // with its picture, or (in painted-tim) a TIM image of it.
    for (const char* kind : {"painted", "painted-tim"}) {
        const fs::path folder = fs::path(kind) / "model";
        add(folder / "painted.obj",
            Text("mtllib painted.mtl\nv 0 0 0 1 0 0\nv 2 0 0 0 0.5 0\nv 3 2 0 0 0 1\nv 1 3 0 1 1 1\n"
                 "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\ng plate\nusemtl wood\nf 1/1 2/2 3/3 4/4\n"));
        add(folder / "painted.mtl", Text("newmtl wood\nKd 1 1 1\nmap_Kd deck.png\n"));
    }
    add("painted/model/deck.png", Png(64, 32, Busy(64, 32)));
    add("painted-tim/model/deck.tim", Tim(64, 32, Busy(64, 32), 640));

    add("tinted/model/tinted.gltf", Text(TintedGltf()));
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrix_make_road_models FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    for (const auto& [path, bytes] : Files()) {
        if (bytes.empty()) {
            std::fprintf(stderr, "kestrix_make_road_models: %s could not be encoded\n", path.string().c_str());
            return 1;
        }
        std::error_code error;
        fs::create_directories((folder / path).parent_path(), error);
        std::string message;
        if (!fileio::WriteWholeFile((folder / path).string(), bytes, message)) {
            std::fprintf(stderr, "kestrix_make_road_models: %s\n", message.c_str());
            return 1;
        }
    }
    return 0;
}
