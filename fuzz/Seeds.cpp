#include "Seeds.h"

#include "FuzzChecks.h"
#include "Ms3dFile.h"
#include "Ms3dModel.h"
#include "Ms3dWriter.h"
#include "TimFixtures.h"
#include "TimProbe.h"
#include "Tmd.h"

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

Bytes ReadSampleFile(const std::string& name) {
    std::ifstream in(fs::path(KESTRIX_SAMPLES_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Seed> TimSeeds() {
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
    sample::Triangle b = a;
    b.vertices = {at(0), at(2), at(3)};
    b.s = {0, 1, 0};
    b.t = {0, 1, 1};
    const auto next = static_cast<std::uint16_t>(model.triangles.size());
    model.triangles.push_back(a);
    model.triangles.push_back(b);
    model.groups[group].triangles.insert(model.groups[group].triangles.end(),
                                         {next, static_cast<std::uint16_t>(next + 1)});
}

// One group without material, one coloured, one textured.
sample::Model ThreeGroups() {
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
    AddQuad(model, 0, 0);
    AddQuad(model, 1, 1);
    return model;
}

sample::Model MaterialsOnly() {
    sample::Model model;
    model.materials = {{"Paint", {0.5f, 0.5f, 0.5f, 1.0f}, ""}};
    return model;
}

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
    animation.F32(24.0f);
    animation.F32(0.0f);
    animation.U32(30);
    animation.U16(0);
    withAnimation.trailer.assign(animation.bytes.begin(), animation.bytes.end());
    sample::Model emptyGroup = ThreeGroups();
    emptyGroup.groups.push_back({"Nothing", {}, -1});
    return {
        {"three_groups", ThreeGroups()},   {"two_textures", TwoTextures()}, {"version3", version3},
        {"with_animation", withAnimation}, {"empty_group", emptyGroup},     {"materials_only", MaterialsOnly()},
        {"empty", sample::Model{}},
    };
}

std::vector<Seed> Ms3dSeeds() {
    std::vector<Seed> seeds;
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
    for (const Bytes& image : images) {
        seed.bytes.insert(seed.bytes.end(), kTimSeparator.begin(), kTimSeparator.end());
        seed.bytes.insert(seed.bytes.end(), image.begin(), image.end());
    }
    return seed;
}

Bytes TimSeed(std::string_view name) {
    for (Seed& seed : TimSeeds()) {
        if (seed.name == name) return std::move(seed.bytes);
    }
    return {};
}

std::vector<Seed> ExportSeeds() {
    const Bytes three = sample::EncodeMs3d(ThreeGroups());
    const Bytes two = sample::EncodeMs3d(TwoTextures());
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
    const host::ModelLoadResult loaded = host::DescribeMs3dModel(host::ParseMs3d(ship).file, KESTRIX_SAMPLES_DIR);
    std::vector<Bytes> images;
    for (const std::string& texture : DistinctTextures(loaded.description)) {
        images.push_back(ReadSampleFile(fs::path(MakeTimPath(texture)).filename().string()));
    }
    seeds.push_back(ExportSeed("sample_all_options", 15, ship, images));
    seeds.push_back(ExportSeed("sample_no_options", 0, ship, images));
    return seeds;
}

// One object of each primitive kind, and an empty model.
std::vector<Seed> TmdSeeds() {
    using namespace consoleformats;
    TmdObject object;
    object.vertices = {{0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}, {100, 100, -5, 0}};
    object.normals = {{0, 0, -4096, 0}, {0, -4096, 0, 0}};
    const std::uint32_t grey = TmdColour(128, 128, 128, 0);
    const std::uint32_t uv = TmdHalves(0x1010, 0x7800);
    const std::uint32_t page = TmdHalves(0x3F00, 0x0105);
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
    model.objects[1].scale = 3;
    return {{"every_kind.tmd", WriteTmd(model)}, {"empty.tmd", WriteTmd(TmdModel{})}};
}

}  // namespace

std::vector<Seed> SeedsFor(std::string_view target) {
    if (target == "tim_probe" || target == "tim_file") return TimSeeds();
    if (target == "ms3d_reader") return Ms3dSeeds();
    if (target == "whole_export") return ExportSeeds();
    if (target == "tmd_reader") return TmdSeeds();
    return {};
}
