/*
 * Builds the starting inputs of each fuzz target as pairs of a file name and bytes. SeedsFor picks
 * the builder by target name, and the builders draw on small models and images made in code, on
 * the tests' fixtures and on files from the sample and test data folders. Targets that need
 * several files get them flattened into one byte string, with separators between the files and,
 * for some, an options byte in front. Nothing is cached: each call builds its list again and reads
 * the files again, so callers may move bytes out of a list.
 */
#include "fuzz/Seeds.h"

#include "consoleformats/Tmd.h"
#include "fuzz/FuzzChecks.h"
#include "models/Ms3dModel.h"
#include "preview/console/Packets.h"
#include "project/BuildState.h"
#include "project/StarterFile.h"
#include "rsd/TimProbe.h"
#include "samples/Ms3dWriter.h"
#include "tests/images/PictureFixtures.h"
#include "tests/preview/console/GpuScenes.h"
#include "tests/rsd/TimFixtures.h"

#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing_support::DirectTim;
using testing_support::PalettedTim;

Bytes ToBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Reads the raw bytes: binary mode keeps line ends as they are, and the stream buffer iterators do
// not skip white space. A file that cannot be opened gives an empty result, not an error.
Bytes ReadSampleFile(const std::string& name) {
    std::ifstream in(fs::path(KESTRIX_SAMPLES_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Seed> TimSeeds() {
    // The short image stops two bytes into its second 32-bit word, so a reader meets the end of
    // the data inside the header. The one with 0x108 differs from an ordinary 4-bit image in a
    // flag bit above the low byte.
    return {
        {"4bit_one_palette.tim", ToBytes(PalettedTim(0x08, 16, 1, 44, 2, 4))},
        {"8bit_one_palette.tim", ToBytes(PalettedTim(0x09, 256, 1, 524, 2, 2))},
        {"4bit_16_palettes.tim", ToBytes(PalettedTim(0x08, 16, 16, 44, 1, 2))},
        {"16bit.tim", ToBytes(DirectTim(0x02, 4, 2))},
        {"24bit.tim", ToBytes(DirectTim(0x03, 3, 1))},
        {"high_flag_bits.tim", ToBytes(PalettedTim(0x108, 16, 1, 44, 2, 2))},
        {"short.tim", {0x10, 0, 0, 0, 0x08, 0}},
        {"sample_deck.tim", ReadSampleFile("deck.tim")},
        {"sample_sail.tim", ReadSampleFile("sail.tim")},
    };
}

// Two triangles over four corners of a unit square, in one group.
void AddQuad(sample::Model& model, float x, std::uint8_t group) {
    // Taken before the corners are added, so the quad's indices start after those of earlier
    // quads: the second quad gets vertices 4 to 7 and the triangles (4, 5, 6) and (4, 6, 7).
    const auto first = static_cast<std::uint16_t>(model.vertices.size());
    for (const auto& [dx, dz] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}}) {
        model.vertices.push_back({{x + dx, 0, dz}});
    }
    const auto at = [first](int corner) { return static_cast<std::uint16_t>(first + corner); };
    sample::Triangle a;
    a.vertices = {at(0), at(1), at(2)};
    a.s = {0, 1, 1};
    a.t = {0, 0, 1};
    a.groupIndex = group;
    // The copy carries the group index over; only the corners and their texture coordinates
    // differ.
    sample::Triangle b = a;
    b.vertices = {at(0), at(2), at(3)};
    b.s = {0, 1, 0};
    b.t = {0, 1, 1};
    // Read before the two triangles are added, as the group lists them by number: 2 and 3 for the
    // second quad.
    const auto next = static_cast<std::uint16_t>(model.triangles.size());
    model.triangles.push_back(a);
    model.triangles.push_back(b);
    model.groups[group].triangles.insert(model.groups[group].triangles.end(),
                                         {next, static_cast<std::uint16_t>(next + 1)});
}

// One group without material, one coloured, one textured.
sample::Model ThreeGroups() {
    // The quads start at x = 0, 2 and 4 and are 1 wide, so no two of them touch. A material index
    // of -1 stands for no material.
    sample::Model model;
    model.groups = {{"Plain", {}, -1}, {"Painted", {}, 0}, {"Wood", {}, 1}};
    model.materials = {{"Paint", {1.0f, 0.5f, 0.0f, 1.0f}, ""}, {"Wood", {0.8f, 0.8f, 0.8f, 1.0f}, "wood.bmp"}};
    for (std::uint8_t g = 0; g < 3; ++g) AddQuad(model, 2.0f * g, g);
    return model;
}

// Two textures named as real files name them: a sub-folder, a backslash.
sample::Model TwoTextures() {
    sample::Model model;
    model.groups = {{"Front Panel", {}, 0}, {"Back", {}, 1, 2}};
    model.materials = {{"A", {1, 1, 1, 1}, "art/a.bmp"}, {"B", {0, 0, 1, 1}, ".\\b.jpeg"}};
    // The second quad begins at x = 1, where the first ends: the two share an edge in space but
    // keep separate vertices.
    AddQuad(model, 0, 0);
    AddQuad(model, 1, 1);
    return model;
}

// A model with a material but no vertex, triangle or group, for readers that might take one of
// these for granted.
sample::Model MaterialsOnly() {
    sample::Model model;
    model.materials = {{"Paint", {0.5f, 0.5f, 0.5f, 1.0f}, ""}};
    return model;
}

// The name has no extension; Ms3dSeeds adds it. The pointer is not owned and must outlive the
// seed, as a string literal does.
struct ModelSeed {
    const char* name;
    sample::Model model;
};

std::vector<ModelSeed> Models() {
    sample::Model version3 = ThreeGroups();
    version3.version = 3;
    sample::Model withAnimation = TwoTextures();
    // The animation block behind the materials: frame rate, current time,
    // frame count, no joints. The reader does not read it.
    sample::ByteWriter animation;
    // These four values make a block of 4 + 4 + 4 + 2 = 14 bytes, which the model carries as its
    // trailer.
    animation.F32(24.0f);
    animation.F32(0.0f);
    animation.U32(30);
    animation.U16(0);
    withAnimation.trailer.assign(animation.bytes.begin(), animation.bytes.end());
    sample::Model emptyGroup = ThreeGroups();
    // No triangle is added for this group, so it stays empty beside three that are filled.
    emptyGroup.groups.push_back({"Nothing", {}, -1});
    return {
        {"three_groups", ThreeGroups()},   {"two_textures", TwoTextures()}, {"version3", version3},
        {"with_animation", withAnimation}, {"empty_group", emptyGroup},     {"materials_only", MaterialsOnly()},
        {"empty", sample::Model{}},
    };
}

std::vector<Seed> Ms3dSeeds() {
    std::vector<Seed> seeds;
    // The models made in code go through the sample writer, while the shipped sample is added as
    // it lies on disk.
    for (const ModelSeed& seed : Models())
        seeds.push_back({std::string(seed.name) + ".ms3d", sample::EncodeMs3d(seed.model)});
    seeds.push_back({"sample_ship.ms3d", ReadSampleFile("ship.ms3d")});
    return seeds;
}

// An options byte, the model, then one TIM image for each of its textures.
Seed ExportSeed(std::string name, std::uint8_t options, const Bytes& model, const std::vector<Bytes>& images) {
    Seed seed{std::move(name), {}};
    seed.bytes.reserve(1 + model.size());
    seed.bytes.push_back(options);
    seed.bytes.insert(seed.bytes.end(), model.begin(), model.end());
    // Each image has its separator in front, so a model without images ends with its own last byte
    // and no separator follows.
    for (const Bytes& image : images) {
        seed.bytes.insert(seed.bytes.end(), kTimSeparator.begin(), kTimSeparator.end());
        seed.bytes.insert(seed.bytes.end(), image.begin(), image.end());
    }
    return seed;
}

// Finds an image by its full file name, extension included; an unknown name gives no bytes. The
// bytes can be moved out because the list was made for this call alone.
Bytes TimSeed(std::string_view name) {
    for (Seed& seed : TimSeeds()) {
        if (seed.name == name) return std::move(seed.bytes);
    }
    return {};
}

std::vector<Seed> ExportSeeds() {
    const Bytes three = sample::EncodeMs3d(ThreeGroups());
    const Bytes two = sample::EncodeMs3d(TwoTextures());
    // The options are bits: 15 sets the lowest four, 3 the lowest two, 5 bits 0 and 2, and 14 all
    // four but bit 0. Images follow the order of the textures in the model, so the model with two
    // textures gets two images, one, or none.
    std::vector<Seed> seeds = {
        ExportSeed("three_groups_all_options", 15, three, {TimSeed("4bit_one_palette.tim")}),
        ExportSeed("three_groups_flat_no_groups", 3, three, {TimSeed("8bit_one_palette.tim")}),
        ExportSeed("two_textures_all_options", 15, two, {TimSeed("16bit.tim"), TimSeed("4bit_16_palettes.tim")}),
        ExportSeed("two_textures_one_image_missing", 5, two, {TimSeed("24bit.tim")}),
        ExportSeed("two_textures_without_textures", 14, two, {}),
        ExportSeed("materials_only", 15, sample::EncodeMs3d(MaterialsOnly()), {}),
        ExportSeed("empty", 15, sample::EncodeMs3d(sample::Model{}), {}),
    };
    // The sample, with its images in the order its materials name them.
    const Bytes ship = ReadSampleFile("ship.ms3d");
    models::Model loaded;
    base::Diagnostics diagnostics;
    // The sample is read only to learn its texture names and their order; the seeds below carry
    // the bytes of the file itself.
    models::ReadMs3dModel({"ship.ms3d", ship, KESTRIX_SAMPLES_DIR, {}, {}}, loaded, diagnostics);
    std::vector<Bytes> images;
    for (const std::string& texture : DistinctTextures(loaded)) {
        // Only the last part of the TIM path is kept, because the sample's TIM images lie directly
        // in the sample folder, whatever folder a material names.
        images.push_back(ReadSampleFile(fs::path(MakeTimPath(texture)).filename().string()));
    }
    seeds.push_back(ExportSeed("sample_all_options", 15, ship, images));
    seeds.push_back(ExportSeed("sample_no_options", 0, ship, images));
    return seeds;
}

// Puts the separator between the two files, and does so even if one of them is empty.
Bytes Joined(const Bytes& model, std::string_view separator, const Bytes& file) {
    Bytes joined = model;
    joined.insert(joined.end(), separator.begin(), separator.end());
    joined.insert(joined.end(), file.begin(), file.end());
    return joined;
}

// A literal passed here ends at its first zero byte, as its length is found by searching for one;
// this suits text, not binary data.
Bytes TextBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The sample's .obj with its library, and small files of the rules' kinds:
// faces of many corners, groups, lines continued with a backslash.
std::vector<Seed> ObjSeeds() {
    // In the second seed the negative corners count back from the newest of four vertices, so -1
    // -2 -3 means 4 3 2. The third has a vertex with a colour behind its position, and a face
    // without texture coordinates after one with them. The last has a comment that ends in a
    // backslash, a vertex continued across a CR LF, and a face spread over three lines that reads
    // as 1 2 3 4.
    return {
        {"sample_ship.obj", Joined(ReadSampleFile("ship.obj"), kLibrarySeparator, ReadSampleFile("ship.mtl"))},
        {"fan_objects_negative.obj", TextBytes("v 0 0 0\nv 2 0 0\nv 3 2 0\nv 1 3 0\nvt 0 0\nvn 0 0 1\no a\n"
                                               "f 1/1/1 2/1/1 3/1/1 4/1/1\no b\nf -1 -2 -3\n")},
        {"groups_no_normals.obj", TextBytes("mtllib m.mtl\nv 0 0 0 1 0 0\nv 1 0 0\nv 0 1 0\nvt 0 1\ng a b\n"
                                            "usemtl red\nf 1/1 2/1 3/1\nusemtl blue\nf 3 2 1\n--MTL--newmtl red\n"
                                            "Kd 1 0 0\nmap_Kd -s 1 1 1 tex\\red.png\nnewmtl blue\nKd 0 0 1\n")},
        {"continued_lines.obj", TextBytes("# from C:\\models\\\nv 0 0 0\nv 1 0 \\\r\n0\nv 1 1 0\nv 0 1 0\n"
                                          "f 1 2 \\\n3 \\\n4\nf 1 3 4\n")},
    };
}

// A square whose positions are a sparse accessor over zeros and whose
// indices are one over a bufferView: JSON, then its buffer of 60 bytes.
Bytes SparseSquare() {
    Bytes buffer;
    // Shifts write the low byte first, as glTF buffers require, whatever the byte order of the
    // machine.
    const auto u16 = [&buffer](std::initializer_list<unsigned> values) {
        for (unsigned value : values) buffer.insert(buffer.end(), {std::uint8_t(value), std::uint8_t(value >> 8)});
    };
    const auto f32 = [&buffer](std::initializer_list<float> values) {
        for (float value : values) {
            // The float's bits are taken unchanged, then written low byte first like the integers.
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
            buffer.insert(buffer.end(), {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
                                         std::uint8_t(bits >> 24)});
        }
    };
    // Twelve bytes, the first bufferView. The two 9s lie outside the four vertices, so the indices
    // are valid only once elements 4 and 5 are replaced, which gives 0 1 2 0 2 3.
    u16({0, 1, 2, 0, 9, 9});                    // the base indices
    // Three vertex numbers and a padding byte, so that the floats behind them start on a multiple
    // of 4. Vertex 0 is not listed and stays at the origin.
    buffer.insert(buffer.end(), {1, 2, 3, 0});  // the positions replaced
    // Nine floats take 36 bytes, which with the 4 before them make the second bufferView of 40,
    // from byte 12 to 52.
    f32({1, 0, 0, 1, 1, 0, 0, 1, 0});           // their values
    // Two element numbers, two bytes of padding and two 16-bit values fill the last 8 bytes and
    // bring the buffer to 60. The offsets and lengths in the JSON are written by hand and must
    // change with any of these rows.
    buffer.insert(buffer.end(), {4, 5, 0, 0});  // the indices replaced
    u16({2, 3});                                // their values
    return Joined(TextBytes(R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
"accessors":[{"componentType":5126,"count":4,"type":"VEC3",
              "sparse":{"count":3,"indices":{"bufferView":1,"componentType":5121},"values":{"bufferView":1,"byteOffset":4}}},
             {"bufferView":0,"componentType":5123,"count":6,"type":"SCALAR",
              "sparse":{"count":2,"indices":{"bufferView":2,"componentType":5121},"values":{"bufferView":2,"byteOffset":4}}}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":12},{"buffer":0,"byteOffset":12,"byteLength":40},
               {"buffer":0,"byteOffset":52,"byteLength":8}],
"buffers":[{"byteLength":60,"uri":"square.bin"}]})"),
                  kBufferSeparator, buffer);
}

// The sample's .gltf with its buffer and its .glb, and sparse accessors.
std::vector<Seed> GltfSeeds() {
    // The .gltf needs its buffer joined behind it, whereas the .glb is passed as a single file.
    return {
        {"sample_ship.gltf", Joined(ReadSampleFile("ship.gltf"), kBufferSeparator, ReadSampleFile("ship.bin"))},
        {"sample_ship.glb", ReadSampleFile("ship.glb")},
        {"sparse_square.gltf", SparseSquare()},
    };
}

// A small picture of each format and kind, as the readers' tests make them.
std::vector<Seed> ImageSeeds() {
    std::vector<Seed> seeds;
    for (testing_support::NamedPicture& picture : testing_support::SamplePictures()) {
        seeds.push_back({std::move(picture.name), std::move(picture.bytes)});
    }
    return seeds;
}

// One object of each primitive kind, and an empty model.
std::vector<Seed> TmdSeeds() {
    using namespace consoleformats;
    // The primitives below use vertices 0 to 3 and normals 0 and 1, so taking an entry out of
    // either array would leave some of them pointing outside it.
    TmdObject object;
    object.vertices = {{0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}, {100, 100, -5, 0}};
    object.normals = {{0, 0, -4096, 0}, {0, -4096, 0, 0}};
    const std::uint32_t grey = TmdColour(128, 128, 128, 0);
    const std::uint32_t uv = TmdHalves(0x1010, 0x7800);
    const std::uint32_t page = TmdHalves(0x3F00, 0x0105);
    // For the primitives without texture, the first byte comes again as the last argument of their
    // first colour; the two must be changed together.
    object.primitives = {
        {0x20, 0x00, 4, {TmdColour(128, 128, 128, 0x20), TmdHalves(0, 0), TmdHalves(1, 2)}},
        {0x38,
         0x02,
         8,
         {TmdColour(255, 0, 0, 0x38), TmdHalves(0, 0), TmdHalves(1, 1), TmdHalves(0, 2), TmdHalves(1, 3)}},
        {0x2C,
         0x00,
         9,
         {uv, page, TmdHalves(0x3F3F, 0), TmdHalves(0x003F, 0), TmdHalves(0, 0), TmdHalves(1, 2), TmdHalves(3, 0)}},
        {0x35, 0x01, 9, {uv, page, TmdHalves(0x3F3F, 0), grey, grey, grey, TmdHalves(0, 1), TmdHalves(2, 0)}},
        {0x20, 0x04, 6, {TmdColour(1, 2, 3, 0x20), grey, grey, TmdHalves(1, 0), TmdHalves(1, 2)}},
        {0x50, 0x01, 4, {TmdColour(9, 9, 9, 0x50), grey, TmdHalves(0, 3)}},
        {0x64, 0x01, 5, {TmdHalves(2, 0x0105), uv, TmdHalves(16, 24)}},
        {0x7C, 0x01, 4, {TmdHalves(3, 0x0105), uv}},
    };
    TmdModel model;
    model.objects = {object, object};
    // The second object is a copy that differs only in its scale, so one file holds two scales.
    model.objects[1].scale = 3;
    return {{"every_kind.tmd", WriteTmd(model)}, {"empty.tmd", WriteTmd(TmdModel{})}};
}

// Every kind of primitive with TIM images of each pixel mode behind it, and
// a model without images.
std::vector<Seed> TmdModelSeeds() {
    std::vector<Seed> seeds;
    // Each TMD gives two seeds, first alone and then with three images. The empty model gets
    // images too, so there is also a seed with images that nothing uses.
    for (Seed& model : TmdSeeds()) {
        seeds.push_back({model.name, model.bytes});
        Bytes withImages = model.bytes;
        for (const char* name : {"4bit_one_palette.tim", "8bit_one_palette.tim", "16bit.tim"}) {
            withImages.insert(withImages.end(), kTimSeparator.begin(), kTimSeparator.end());
            const Bytes image = TimSeed(name);
            withImages.insert(withImages.end(), image.begin(), image.end());
        }
        // The prefix goes in front so that the name keeps its .tmd extension.
        seeds.push_back({"with_images_" + model.name, std::move(withImages)});
    }
    return seeds;
}

// Works as ReadSampleFile does, but from the test data folder; a file that cannot be opened again
// gives no bytes.
Bytes ReadTestFile(const std::string& path) {
    std::ifstream in(fs::path(KESTRIX_TEST_DATA_DIR) / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An options byte, then a set's .ply, .mat and TIM images.
Seed LinkSeed(std::string name, std::uint8_t options, const std::vector<Bytes>& parts) {
    // The inner braces make a list of one byte whose value is the options; round brackets would
    // make that many zero bytes.
    Seed seed{std::move(name), {options}};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes only between parts, unlike in ExportSeed, because the options byte is
        // followed directly by the .ply. The order of the parts is what tells them apart.
        if (i > 0) seed.bytes.insert(seed.bytes.end(), kFileSeparator.begin(), kFileSeparator.end());
        seed.bytes.insert(seed.bytes.end(), parts[i].begin(), parts[i].end());
    }
    return seed;
}

// A whole 16-bit image of 8 x 8 texels at (640, 0).
Bytes WholeDirectTim() {
    testing_support::Bytes b;
    // The block length counts its own 12-byte header and the pixels: 8 x 8 texels of 2 bytes are
    // 128. A change of size must alter the length and the fill alike.
    b.U32(0x10).U32(0x02).U32(12 + 128).U16(640).U16(0).U16(8).U16(8).Fill(128, 0x11);
    return ToBytes(b.data);
}

std::vector<Seed> LinkSeeds() {
    const Bytes shipPly = ReadTestFile("host/data/sample/ship.ply");
    const Bytes shipMat = ReadTestFile("host/data/sample/ship.mat");
    const Bytes deck = ReadSampleFile("deck.tim");
    // Lines, sprites, every material type and flag on a 16-bit image.
    const Bytes kindsPly = ToBytes(
        "@PLY940102\n4 2 8\n0 0 0\n10 0 0\n0 10 0\n10.5 -10.5 2\n0 0 -1\n0.5 -0.25 0\n"
        "0 0 1 2 0 0 1 1 0\n1 0 1 2 3 0 1 1 0\n0 0 1 2 0 0 1 1 0\n1 0 1 2 3 0 1 1 0\n"
        "2 0 3 0 0 0 0 0 0\n3 1 20 30 0 0 0 0 0\n3 2 8 8 0 0 0 0 0\n0 0 1 2 0 0 0 0 0\n");
    // Seven material lines cover the eight polygons 0 to 7, since the line for 5-6 serves two of
    // them.
    const Bytes kindsMat = ToBytes(
        "@MAT940801\n7\n0 2 G G 1 2 3 4 5 6 7 8 9 10 11 12\n1 1d F D 0 0 0 3 0 0 1 4 2 50 60 70\n"
        "2 1 G H 0 0 0 3 0 0 1 0 0 1 2 3 4 5 6 7 8 9 10 11 12\n3 0 G T 0 0 0 4 0 0 2 4 2\n4 4 F G 1 2 3 4 5 6 "
        "7 8 9 10 11 12\n5-6 1 F T 0 1 1 0 0 0 0 0 0\n7 0 F C 300 -1 128\n");
    const Bytes sail = ReadSampleFile("sail.tim");
    // The two seeds of mixed kinds share their .ply and .mat and differ in the image behind them
    // and in the options.
    return {
        LinkSeed("sample", 0, {shipPly, shipMat, deck, sail}),
        LinkSeed("sample_keep_uv_scaled", 3, {shipPly, shipMat, deck, sail}),
        LinkSeed("kinds_16bit", 0, {kindsPly, kindsMat, WholeDirectTim()}),
        LinkSeed("kinds_8bit", 1, {kindsPly, kindsMat, deck}),
        LinkSeed("cube", 0,
                 {ReadTestFile("rsdset/data/cube/cube.ply"), ReadTestFile("rsdset/data/cube/cube.mat"), sail}),
        // A run of triangles in one material line, which merging into
        // quadrangles cuts into pieces.
        LinkSeed("strip", 0,
                 {ReadTestFile("rsdset/data/strip/strip.ply"), ReadTestFile("rsdset/data/strip/strip.mat"), sail}),
    };
}

// The GPU judge's scenes as command-word files, whole and their last 128
// words alone (within the fuzz script's length for this target, and cut
// into the middle of a command), and commands cut short.
std::vector<Seed> GpuCommandSeeds() {
    std::vector<Seed> seeds;
    for (const gpu_scenes::Scene& scene : gpu_scenes::JudgeScenes()) {
        seeds.push_back({scene.name + ".gpu", console::EncodePackets(scene.words)});
        const std::span<const std::uint32_t> words(scene.words);
        // The span's last() must not be asked for more words than there are, hence the minimum; a
        // scene of 128 words or fewer gives the same bytes under both names.
        seeds.push_back(
            {scene.name + "_end.gpu", console::EncodePackets(words.last(std::min<std::size_t>(128, words.size())))});
    }
    // The upload is 2 x 2 texels, which fill two words, but only one follows. It starts at (1023,
    // 511), the last texel of video memory, so it also runs over both edges.
    const std::vector<std::uint32_t> upload{0xA0000000u, 0x01FF03FFu, 0x00020002u, 0x7FFF7FFFu};
    seeds.push_back({"upload_cut_short.gpu", console::EncodePackets(upload)});
    // Three pairs of colour and corner, after which the words stop without the end mark that a
    // polyline needs.
    const std::vector<std::uint32_t> polyline{0x5800FF00u, 0x00100010u, 0x000000FFu,
                                              0x00200040u, 0x00FF0000u, 0x01000100u};
    seeds.push_back({"polyline_without_end.gpu", console::EncodePackets(polyline)});
    return seeds;
}

}  // namespace

// The sample's pictures behind settings: the default depth, 8-bit with a
// colour key and --semi, 16-bit with black transparent, 4-bit with a palette
// placed by hand, and 24-bit.
std::vector<Seed> TimConversionSeeds() {
    // Each prefix is 14 bytes long and must stay so, because the picture follows with no
    // separator. Positions are 16-bit with the low byte first: 0x40, 0x01 is 320, and the 0xF0,
    // 0x01 at the end of the 4-bit entry puts its palette at row 496.
    const std::pair<const char*, Bytes> settings[] = {
        {"default", {0, 0, 128, 0, 0, 0, 0x40, 0x01, 0, 0, 0, 0, 0, 0}},
        {"8bit_key_semi", {2, 8 | 2, 128, 255, 255, 255, 0x80, 0x02, 0x00, 0x01, 0, 0, 0, 0}},
        {"16bit_black", {3, 4, 255, 0, 0, 0, 0x00, 0x03, 0, 0, 0, 0, 0, 0}},
        {"4bit_clut", {1, 16 | 1, 0, 0, 0, 0, 0x40, 0x01, 0, 0, 0x00, 0x00, 0xF0, 0x01}},
        {"24bit", {4, 0, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0}},
    };
    std::vector<Seed> seeds;
    for (const char* picture : {"deck.png", "sail.png"}) {
        const Bytes bytes = ReadSampleFile(std::string("pictures/") + picture);
        // Every picture is paired with every prefix, ten seeds in all, with names such as
        // 24bit_deck.png.
        for (const auto& [name, prefix] : settings) {
            Bytes seed = prefix;
            seed.insert(seed.end(), bytes.begin(), bytes.end());
            seeds.push_back({std::string(name) + "_" + picture, std::move(seed)});
        }
    }
    return seeds;
}

// Project files: the starter, one with every key, the short forms, and
// values of every TOML kind where the reader expects another.
std::vector<Seed> ProjectFileSeeds() {
    // The reserved areas end exactly at the borders of video memory: 960 + 64 = 1024 across and
    // 500 + 12 = 512 down. A model appears both as a table and as a bare path; TOML allows
    // [models] to come after [models.ship], and both end up in the same table.
    const char* every = R"(output = "build/psx"
display = "512x240"
vram-from = 640
reserved = [{ name = "font", x = 960, y = 0, width = 64, height = 256 }, { x = 700, y = 500, width = 16, height = 12 }]
header = "assets.h"

[defaults]
bpp = 8
quads = true
scale = 100
max-polygons = 500
texture-folders = ["textures", "/shared/pictures"]
colours = false

[models.ship]
file = "models/ship.ms3d"
fit = 1000.5
bpp = "auto"
texture-size = 128
vertex-colours = true
as-is = true
textures = false
smooth = false
groups = false
link = false

[models]
boat = "boat.glb"

[tmd.fleet]
models = ["boat", "ship"]
)";
    // The text is still valid TOML, so it passes the syntax and reaches the checks of each value:
    // a number for a string, a date for a string, a float for an integer, an array, and a table.
    // The TMD at the end names one model twice and another that is not defined.
    const char* wrong = R"(output = 3
display = 1979-05-27
vram-from = 1e3
reserved = [1, { x = -1 }]
[defaults]
bpp = [4]
quads = "yes"
[models.ship]
file = { path = "ship.ms3d" }
[models."my ship"]
file = "a.fbx"
[tmd]
fleet = ["ship", "ship", "raft"]
)";
    // The starter file is made by the project's own formatter, so this seed follows any change to
    // it.
    return {
        {"starter.toml", ToBytes(project::FormatStarterProjectFile({"ship.ms3d", "models/boat.glb", "raft.obj"}))},
        {"every_key.toml", ToBytes(every)},
        {"wrong_kinds.toml", ToBytes(wrong)},
        {"short.toml", ToBytes("[models]\nship = \"ship.ms3d\"\n[tmd]\nall = [\"ship\"]\n")},
    };
}

// A build state's lines, without the hash line that the check adds.
std::vector<Seed> BuildStateSeeds() {
    project::BuildState state;
    state.program = "1.0.0";
    // The folder has a space in it, so a reader that splits its lines at spaces is put to the
    // test.
    state.folder = "/home/me/my game/out";
    state.madeFolder = true;
    project::TimState tim;
    tim.name = "deck.tim";
    tim.picture = "/home/me/my game/deck.png";
    tim.width = 64;
    tim.height = 32;
    tim.bitsPerPixel = 4;
    tim.placement = {{320, 0}, {{320, 511}}};
    state.tims.push_back(tim);
    project::ModelState model;
    model.name = "ship";
    // One input has a number and the other has none, so both forms of the optional value are
    // written.
    model.inputs = {{"/home/me/my game/ship.ms3d", 1}, {"/home/me/my game/ship.tim", std::nullopt}};
    project::TimNeed need;
    need.texture = "deck.png";
    // The need repeats the picture, size and depth of the TIM above, so the two records agree.
    need.picture = tim.picture;
    need.width = 64;
    need.height = 32;
    need.bitsPerPixel = 4;
    // Differs from the first need only in its fixed placement, so the state holds one need with a
    // placement and one without.
    project::TimNeed fixed = need;
    fixed.fixed = vram::Placement{{640, 0}, {{640, 510}}};
    model.tims = {need, fixed};
    model.outputs = {{"ship.rsd", 2}, {"ship.tmd", 3}};
    state.models.push_back(model);
    project::TmdState tmd;
    tmd.name = "fleet";
    // The TMD takes the model's output ship.rsd with the same number, 2, so the records link up as
    // a chain.
    tmd.inputs = {{"ship.rsd", 2}};
    tmd.outputs = {{"fleet.tmd", 4}};
    state.tmds.push_back(tmd);
    state.files = {{"manifest.json", 5}};
    std::string text = project::FormatBuildState(state);
    // Searches from the back, so that an earlier "end " inside a path is not taken for the last
    // line. If the formatter stopped writing that line, rfind would find nothing and erase would
    // throw.
    text.erase(text.rfind("end "));
    return {{"state", ToBytes(text)}, {"empty_state", ToBytes("kestrix-build-state 1\n")}};
}

// The bytes CheckSplitRepeats reads: the wrap byte (bits 0-1 s, 2-3 t:
// 0 repeat, 1 clamped, 2 mirrored; bit 4 colours), texels across and down,
// the corners (s and t in 64ths, then x, y and z), then each polygon's
// corner count and corners.
Bytes RepeatMesh(std::uint8_t wrap, std::uint8_t texels, const std::vector<std::array<int, 5>>& corners,
                 const std::vector<std::vector<std::uint8_t>>& polygons) {
    // The corner count is stored less 1 and each polygon's count less 3, since the reader adds
    // these back: four corners are stored as 3. There must be at least one corner, and 3 to 8 per
    // polygon, or the stored number means something else.
    Bytes bytes{wrap, texels, texels, static_cast<std::uint8_t>(corners.size() - 1)};
    for (const std::array<int, 5>& corner : corners) {
        for (int i = 0; i < 2; ++i) {
            // Low byte first, with negative values in two's complement: -10 becomes F6 FF, which
            // the reader turns back into -10.
            bytes.push_back(static_cast<std::uint8_t>(corner[i] & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>((corner[i] >> 8) & 0xFF));
        }
        // Positions get a single signed byte each, so they must lie between -128 and 127.
        for (int i = 2; i < 5; ++i) bytes.push_back(static_cast<std::uint8_t>(corner[i]));
    }
    for (const std::vector<std::uint8_t>& polygon : polygons) {
        bytes.push_back(static_cast<std::uint8_t>(polygon.size() - 3));
        bytes.insert(bytes.end(), polygon.begin(), polygon.end());
    }
    return bytes;
}

std::vector<Seed> SplitRepeatsSeeds() {
    // A quad textured 3 x 2 times, in 64ths.
    const std::vector<std::array<int, 5>> quad{
        {0, 0, 0, 0, 0}, {192, 0, 30, 0, 0}, {192, 128, 30, 20, 0}, {0, 128, 0, 20, 0}};
    // The wrap byte 2 | 1 << 2 | 16 is 22, as the shift binds first: s mirrored, t clamped,
    // colours on. The two triangles share the edge between corners 1 and 2, whose coordinates lie
    // off the whole repeats. The last triangle spans 2048 / 64 = 32 repeats both ways.
    return {
        {"quad_3x2", RepeatMesh(0, 0, quad, {{0, 1, 2, 3}})},
        {"quad_3x2_mirrored_clamped_colours", RepeatMesh(2 | 1 << 2 | 16, 32, quad, {{0, 1, 2, 3}})},
        {"triangles_sharing_a_cut_edge",
         RepeatMesh(0, 0, {{-10, 5, 0, 0, 0}, {100, 60, 40, 5, 0}, {30, 150, 10, 40, 5}, {140, 170, 50, 45, -5}},
                    {{0, 1, 2}, {2, 1, 3}})},
        {"half_a_texel_over", RepeatMesh(0, 16, {{0, 0, 0, 0, 0}, {65, 0, 10, 0, 0}, {0, 64, 0, 10, 0}}, {{0, 1, 2}})},
        {"too_many_pieces",
         RepeatMesh(0, 0, {{0, 0, 0, 0, 0}, {2048, 0, 10, 0, 0}, {2048, 2048, 10, 10, 0}}, {{0, 1, 2}})},
    };
}

// Names must match exactly. A new target needs a branch here as well as its entry in kFuzzTargets;
// without the branch it gets an empty list and no error.
std::vector<Seed> SeedsFor(std::string_view target) {
    if (target == "tim_probe" || target == "tim_file") return TimSeeds();
    if (target == "ms3d_reader") return Ms3dSeeds();
    if (target == "whole_export") return ExportSeeds();
    if (target == "obj_reader") return ObjSeeds();
    if (target == "gltf_reader") return GltfSeeds();
    if (target == "tmd_reader") return TmdSeeds();
    if (target == "tmd_model") return TmdModelSeeds();
    if (target == "link_set") return LinkSeeds();
    if (target == "image_readers") return ImageSeeds();
    if (target == "tim_conversion") return TimConversionSeeds();
    if (target == "project_file") return ProjectFileSeeds();
    if (target == "build_state") return BuildStateSeeds();
    if (target == "gpu_commands") return GpuCommandSeeds();
    if (target == "split_repeats") return SplitRepeatsSeeds();
    return {};
}
