// TMD models in check, preview and info: a textured triangle over TIM
// images of each pixel mode at their own places in video memory.
#include "check/CheckCommand.h"
#include "check/PreviewCommand.h"
#include "check/Rasterizer.h"
#include "check/RsdChecker.h"
#include "check/TmdChecker.h"
#include "check/TmdInfo.h"
#include "tests/check/CheckFixtures.h"
#include "tests/support/TestSupport.h"
#include "vram/Vram.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace check {
namespace {

using consoleformats::TmdHalves;
using testing_support::TempDir;
using testing_support::WriteFile;

void Put16(std::string& bytes, unsigned value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& bytes, unsigned value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// A 4 x 4 texture whose texel (x, y) has the colour Colour(x, y), texel
// (1, 1) transparent, stored in one pixel mode, with its image block and
// palette where the test puts them.
struct TextureLayout {
    const char* name;
    int mode;  // 0 4-bit, 1 8-bit, 2 16-bit
    int imageX;
    int imageY;
    int paletteX;
    int paletteY;
    std::uint16_t tpage;  // of the page that holds the image
    int uOffset;          // the image's texel offset in its page
    int vOffset;
};

std::uint16_t Colour(int x, int y) {
    if (x == 1 && y == 1) return 0;
    return static_cast<std::uint16_t>(0x8000 | (x * 8) | ((y * 8) << 5) | ((31 - x * 4 - y * 3) << 10));
}

std::string TextureTim(const TextureLayout& layout) {
    std::string bytes;
    Put32(bytes, 0x10);                                                              // ID
    Put32(bytes, static_cast<unsigned>(layout.mode) | (layout.mode < 2 ? 8u : 0u));  // mode, palette flag
    const int colours = layout.mode == 0 ? 16 : 256;
    if (layout.mode < 2) {
        Put32(bytes, 12 + 2 * static_cast<unsigned>(colours));  // palette block length
        Put16(bytes, static_cast<unsigned>(layout.paletteX));
        Put16(bytes, static_cast<unsigned>(layout.paletteY));
        Put16(bytes, static_cast<unsigned>(colours));  // colours, one palette
        Put16(bytes, 1);
        // Colour i + 1 is texel i (rows of 4); colour 0 is transparent.
        for (int i = 0; i < colours; ++i) Put16(bytes, i >= 1 && i <= 16 ? Colour((i - 1) % 4, (i - 1) / 4) : 0);
    }
    const int units = layout.mode == 0 ? 1 : layout.mode == 1 ? 2 : 4;
    Put32(bytes, 12 + 2 * static_cast<unsigned>(units) * 4);  // image block length
    Put16(bytes, static_cast<unsigned>(layout.imageX));
    Put16(bytes, static_cast<unsigned>(layout.imageY));
    Put16(bytes, static_cast<unsigned>(units));  // 16-bit units per row
    Put16(bytes, 4);
    const auto indexOf = [](int x, int y) { return Colour(x, y) == 0 ? 0 : y * 4 + x + 1; };
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // 4-bit: two texels a byte, the first in the low four bits.
            if (layout.mode == 0 && x % 2 == 0) bytes += static_cast<char>(indexOf(x, y) | (indexOf(x + 1, y) << 4));
            if (layout.mode == 1) bytes += static_cast<char>(indexOf(x, y));
            if (layout.mode == 2) Put16(bytes, Colour(x, y));
        }
    }
    return bytes;
}

const TextureLayout kLayouts[] = {
    // Page (10, 1), two units (eight texels) into it, eight rows down;
    // palette at 48, 500.
    {"4-bit", 0, 642, 264, 48, 500, 10 | 16, 8, 8},
    // Page 11, one unit (two texels) in; palette at 0, 490.
    {"8-bit", 1, 705, 0, 0, 490, 11 | (1 << 7), 2, 0},
    // Page 12, three units in, sixteen rows down.
    {"16-bit", 2, 771, 16, 0, 0, 12 | (2 << 7), 3, 16},
};

std::uint16_t CbaOf(const TextureLayout& layout) {
    return static_cast<std::uint16_t>((layout.paletteX / 16) | (layout.paletteY << 6));
}

// One unlit textured triangle: the texture's corners (0, 0), (3, 0),
// (0, 3) at the page's texel offsets, and the colour 128 that keeps a
// texel as it is.
consoleformats::TmdModel TriangleModel(const TextureLayout& layout) {
    const auto uv = [&](int u, int v) {
        return static_cast<std::uint32_t>((u + layout.uOffset) | ((v + layout.vOffset) << 8));
    };
    consoleformats::TmdObject object;
    object.vertices = {{-100, -100, 0, 0}, {100, -100, 0, 0}, {-100, 50, 0, 0}};
    object.primitives = {
        {0x25,
         0x01,
         7,
         {TmdHalves(uv(0, 0), CbaOf(layout)), TmdHalves(uv(3, 0), layout.tpage), TmdHalves(uv(0, 3), 0),
          consoleformats::TmdColour(128, 128, 128, 0), TmdHalves(0, 1), TmdHalves(2, 0)}}};
    consoleformats::TmdModel model;
    model.objects = {object};
    return model;
}

std::string Bytes(const consoleformats::TmdModel& model) {
    const std::vector<std::uint8_t> bytes = consoleformats::WriteTmd(model);
    return std::string(bytes.begin(), bytes.end());
}

// The same triangle as an RSD set, sampling the TIM image by its own pixels.
RsdSet TriangleSet(const TempDir& temp) {
    WriteFile(temp.path() / "tri.rsd", "@RSD940102\nPLY=tri.ply\nMAT=tri.mat\nGRP=tri.grp\nNTEX=1\nTEX[0]=tri.tim\n");
    WriteFile(temp.path() / "tri.ply",
              "@PLY940102\n3 1 1\n-100 -100 0\n100 -100 0\n-100 50 0\n0 0 -1\n0 0 1 2 0 0 0 0 0\n");
    WriteFile(temp.path() / "tri.mat", "@MAT940801\n1\n0 1 F T 0 0 0 3 0 0 3 0 0\n");
    WriteFile(temp.path() / "tri.grp", "@GRP940102\n0\n");
    base::Diagnostics diagnostics;
    RsdSet set = LoadRsdSet(temp / "tri.rsd", diagnostics);
    EXPECT_FALSE(base::HasErrors(diagnostics)) << base::FormatDiagnostic(diagnostics.front());
    return set;
}

// Through video memory, page and palette, the model shows what the set
// shows from its image, transparent texel included.
TEST(TmdPreview, SamplesVideoMemoryAsTheSetSamplesItsImage) {
    for (const TextureLayout& layout : kLayouts) {
        TempDir temp;
        WriteFile(temp.path() / "tri.tim", TextureTim(layout));
        PreviewView view;
        view.width = view.height = 48;
        const RgbImage fromSet = RenderPreview(TriangleSet(temp), view);

        WriteFile(temp.path() / "tri.tmd", Bytes(TriangleModel(layout)));
        base::Diagnostics diagnostics;
        const TmdInput input = ReadTmdInput(temp / "tri.tmd", {temp / "tri.tim"}, diagnostics);
        CheckTmdInput(input, diagnostics);
        ASSERT_TRUE(diagnostics.empty()) << layout.name << ": " << base::FormatDiagnostic(diagnostics.front());
        vram::Vram vram;
        vram.Load(input.tims[0].file);
        const RgbImage fromModel = RenderTmdPreview(input.model, vram, view);
        EXPECT_EQ(fromModel.pixels, fromSet.pixels) << layout.name;

        // The triangle covers the six texels with u + v < 3 but for the
        // transparent one: five colours and the background.
        std::set<std::array<int, 3>> colours;
        for (std::size_t i = 0; i < fromModel.pixels.size(); i += 3) {
            colours.insert({fromModel.pixels[i], fromModel.pixels[i + 1], fromModel.pixels[i + 2]});
        }
        EXPECT_EQ(colours.size(), 6u) << layout.name;
    }
}

struct WordEdit {
    std::size_t word;
    std::uint32_t value;
};

struct TmdCase {
    const char* name;
    std::vector<WordEdit> edits;  // packet words of the triangle replaced
    bool giveTim;
    std::vector<std::string> findings;
    int exitCode;
};

class CheckTmd : public testing::TestWithParam<TmdCase> {};

// The 4-bit layout: image units 642, rows 264-267 of page 0x001A; palette 48, 500.
TEST_P(CheckTmd, ReportsTexturePagesAndPalettes) {
    const TmdCase& tmdCase = GetParam();
    TempDir temp;
    const TextureLayout& layout = kLayouts[0];
    consoleformats::TmdModel model = TriangleModel(layout);
    for (const WordEdit& edit : tmdCase.edits) model.objects[0].primitives[0].words[edit.word] = edit.value;
    WriteFile(temp.path() / "tri.tmd", Bytes(model));
    WriteFile(temp.path() / "tri.tim", TextureTim(layout));
    CheckOptions options{temp / "tri.tmd", false, {}};
    if (tmdCase.giveTim) options.timPaths = {temp / "tri.tim"};
    EXPECT_EQ(fixtures::FindingLines(CheckModel(options), temp.path()), tmdCase.findings);

    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCheck(options), tmdCase.exitCode);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("tri.tmd: "), std::string::npos) << output;
}

constexpr std::uint32_t kCba = 3 | (500 << 6);

const TmdCase kTmdCases[] = {
    {"Clean", {}, true, {}, 0},
    {"WithoutItsImage",
     {},
     false,
     {"tri.tmd: warning: 1 textured primitive not checked: give the model's TIM images with --tim"},
     0},
    {"AnotherPage",
     {{1, TmdHalves(11 + (8 << 8), 9 | 16)}},
     true,
     {"tri.tmd: error: object 0: primitive 0: its texels (TPage 0x0019: the 4-bit page at 576, 256) lie in no "
      "given 4-bit TIM image"},
     2},
    {"AnotherPixelMode",
     {{1, TmdHalves(11 + (8 << 8), 10 | 16 | (1 << 7))}},
     true,
     {"tri.tmd: error: object 0: primitive 0: its texels (TPage 0x009A: the 8-bit page at 640, 256) lie in no "
      "given 8-bit TIM image"},
     2},
    {"ReservedPixelMode",
     {{1, TmdHalves(11 + (8 << 8), 10 | 16 | (3 << 7))}},
     true,
     {"tri.tmd: error: object 0: primitive 0: TPage 0x019A names the reserved pixel mode 3"},
     2},
    // Texel 12 is one past the image's right edge, which a coordinate
    // equal to its width names; texel 13 lies beyond.
    {"OnePastTheEdge",
     {{1, TmdHalves(12 + (8 << 8), 10 | 16)}, {2, TmdHalves(8 + (12 << 8), 0)}},
     true,
     {"tri.tmd: warning: object 0: primitive 0: its texture coordinates name the texel one past its TIM image's "
      "right or bottom edge (a coordinate equal to the image's width or height), so the console samples what lies "
      "beside the image; 'kestrix link' moves such coordinates onto the last texel"},
     0},
    {"PastTheImage",
     {{1, TmdHalves(13 + (8 << 8), 10 | 16)}},
     true,
     {"tri.tmd: error: object 0: primitive 0: its texels (TPage 0x001A: the 4-bit page at 640, 256) lie in no "
      "given 4-bit TIM image"},
     2},
    {"AnotherPalette",
     {{0, TmdHalves(8 + (8 << 8), kCba + 1)}},
     true,
     {"tri.tmd: error: object 0: primitive 0: its palette (CBA 0x7D04: 16 colours at 64, 500) lies in no given "
      "TIM image's palette"},
     2},
    {"VertexIndexOutOfRange",
     {{5, TmdHalves(3, 0)}},
     true,
     {"tri.tmd: error: object 0: primitive 0: vertex index 3 is out of range (3 vertices)"},
     2},
};

INSTANTIATE_TEST_SUITE_P(Tmd, CheckTmd, testing::ValuesIn(kTmdCases),
                         [](const testing::TestParamInfo<TmdCase>& param) { return std::string(param.param.name); });

TEST(CheckTmdFile, NamesTheFileThatCannotBeRead) {
    TempDir temp;
    const std::string model = Bytes(TriangleModel(kLayouts[0]));
    WriteFile(temp.path() / "short.tmd", model.substr(0, model.size() - 2));
    WriteFile(temp.path() / "tri.tmd", model);
    WriteFile(temp.path() / "bad.tim", "TIM?");
    const std::pair<CheckOptions, std::vector<std::string>> cases[] = {
        {{temp / "short.tmd", false, {}},
         {"short.tmd: error: object 0: its 3 vertices at offset 56 pass the end of the file"}},
        {{temp / "none.tmd", false, {}}, {"none.tmd: error: cannot read: No such file or directory"}},
        {{temp / "tri.tmd", false, {temp / "none.tim", temp / "bad.tim"}},
         {"none.tim: error: cannot read: No such file or directory",
          "bad.tim: error: " +
              [] {
                  consoleformats::TimFile tim;
                  std::string error;
                  consoleformats::ParseTim(consoleformats::AsBytes("TIM?"), tim, error);
                  return error;
              }(),
          "tri.tmd: warning: 1 textured primitive not checked: give the model's TIM images with --tim"}},
    };
    for (const auto& [options, findings] : cases) {
        EXPECT_EQ(fixtures::FindingLines(CheckModel(options), temp.path()), findings) << options.modelPath;
    }
}

// Two images whose blocks share video memory spoil each other; the same
// image given twice does not.
TEST(CheckTmdFile, WarnsOfImagesThatOverlapInVideoMemory) {
    TempDir temp;
    WriteFile(temp.path() / "tri.tmd", Bytes(TriangleModel(kLayouts[0])));
    WriteFile(temp.path() / "a.tim", TextureTim(kLayouts[0]));
    WriteFile(temp.path() / "again.tim", TextureTim(kLayouts[0]));
    TextureLayout beside = kLayouts[2];
    beside.imageX = 643;  // one unit right of the 4-bit image: touching, not overlapping
    beside.imageY = 264;
    WriteFile(temp.path() / "beside.tim", TextureTim(beside));
    TextureLayout over = kLayouts[1];
    over.paletteX = 48;  // the 4-bit image's palette place
    over.paletteY = 500;
    WriteFile(temp.path() / "over.tim", TextureTim(over));
    const std::vector<std::string> tims = {temp / "a.tim", temp / "again.tim", temp / "beside.tim", temp / "over.tim"};
    EXPECT_EQ(fixtures::FindingLines(CheckModel({temp / "tri.tmd", false, tims}), temp.path()),
              (std::vector<std::string>{
                  "over.tim: warning: its palette block (256 x 1 units at 48, 500) overlaps the palette block "
                  "(16 x 1 units at 48, 500) of a.tim in video memory: the console keeps what is loaded last",
                  "over.tim: warning: its palette block (256 x 1 units at 48, 500) overlaps the palette block "
                  "(16 x 1 units at 48, 500) of again.tim in video memory: the console keeps what is loaded last"}));
}

// Lines and sprites are read and counted; the hobbyist library draws neither.
TEST(CheckTmdFile, WarnsOfLinesAndSprites) {
    TempDir temp;
    consoleformats::TmdModel model = TriangleModel(kLayouts[0]);
    std::vector<consoleformats::TmdPrimitive>& primitives = model.objects[0].primitives;
    const consoleformats::TmdPrimitive line{
        0x40, 0x01, 3, {consoleformats::TmdColour(255, 0, 0, 0x40), TmdHalves(0, 1)}};
    primitives.push_back(line);
    primitives.push_back(line);
    // A 1 x 1 sprite on texel (8, 8) of the image's page.
    primitives.push_back({0x6C, 0x01, 4, {TmdHalves(2, 10 | 16), TmdHalves(8 | (8 << 8), kCba)}});
    WriteFile(temp.path() / "tri.tmd", Bytes(model));
    WriteFile(temp.path() / "tri.tim", TextureTim(kLayouts[0]));
    EXPECT_EQ(fixtures::FindingLines(CheckModel({temp / "tri.tmd", false, {temp / "tri.tim"}}), temp.path()),
              (std::vector<std::string>{
                  "tri.tmd: warning: object 0: 2 lines: the library of the console's hobbyist edition does not draw "
                  "lines from a model",
                  "tri.tmd: warning: object 0: 1 sprite: the library of the console's hobbyist edition does not draw "
                  "sprites from a model"}));
}

TEST(TmdInfo, ListsObjectsAndAKindTable) {
    consoleformats::TmdModel model = TriangleModel(kLayouts[0]);
    consoleformats::TmdObject second;
    second.vertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}};
    second.normals = {{0, 0, -4096, 0}};
    const consoleformats::TmdPrimitive lit{
        0x28, 0x00, 5, {0x28808080, TmdHalves(0, 0), TmdHalves(1, 2), TmdHalves(3, 0)}};
    second.primitives = {lit, lit, {0x40, 0x01, 3, {0x40FF0000, TmdHalves(0, 1)}}};
    second.scale = -2;
    model.objects.push_back(second);
    EXPECT_EQ(DescribeTmdModel("ship.tmd", model),
              "ship.tmd: 2 objects\n"
              "object 0: 3 vertices, 0 normals, 1 primitive, scale 0\n"
              "  count  mode  flag  ilen  olen  kind\n"
              "      1  0x25  0x01     6     7  textured flat triangle, unlit\n"
              "object 1: 4 vertices, 1 normal, 3 primitives, scale -2\n"
              "  count  mode  flag  ilen  olen  kind\n"
              "      2  0x28  0x00     4     5  flat quadrangle, lit\n"
              "      1  0x40  0x01     2     3  line\n");
}

}  // namespace
}  // namespace check
