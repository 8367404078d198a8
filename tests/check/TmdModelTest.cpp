// TMD models in check and info: a textured triangle over TIM images of each
// pixel mode at their own places in video memory.
#include "check/CheckCommand.h"
#include "check/TmdInfo.h"
#include "consoleformats/Tim.h"
#include "tests/check/TmdFixtures.h"
#include "tests/rsdset/SetFixtures.h"
#include "tests/support/TestSupport.h"
#include "vram/Vram.h"

#include <gtest/gtest.h>

namespace check {
namespace {

namespace fixtures = set_fixtures;
using consoleformats::TmdHalves;
using testing_support::TempDir;
using testing_support::WriteFile;
using namespace tmd_fixtures;

// Replaces a whole 32-bit packet word. Both halves must be given, so an edit that changes only the
// page repeats the corner's coordinates.
struct WordEdit {
    std::size_t word;
    std::uint32_t value;
};

// One change to the 4-bit triangle and what check makes of it.
struct TmdCase {
    const char* name;
    std::vector<WordEdit> edits;  // packet words of the triangle replaced
    // The image file is written either way; false leaves it out of the options, so the primitive's
    // texture cannot be checked.
    bool giveTim;
    std::vector<std::string> findings;
    // The status without strict: warnings alone give 0, an error gives 2.
    int exitCode;
};

class CheckTmd : public testing::TestWithParam<TmdCase> {};

// The 4-bit layout: image units 642, rows 264-267 of page 0x001A; palette 48, 500.
TEST_P(CheckTmd, ReportsTexturePagesAndPalettes) {
    const TmdCase& tmdCase = GetParam();
    TempDir temp;
    const TextureLayout& layout = kLayouts[0];
    consoleformats::TmdModel model = TriangleModel(layout);
    // Done before the model is written, so the edit reaches the checker through the file. The
    // index is not checked here and must stay below the triangle's six words.
    for (const WordEdit& edit : tmdCase.edits) model.objects[0].primitives[0].words[edit.word] = edit.value;
    WriteFile(temp.path() / "tri.tmd", Bytes(model));
    WriteFile(temp.path() / "tri.tim", TextureTim(layout));
    // The members are the model's path, strict and the TIM paths, which stay empty unless the case
    // gives the image.
    CheckOptions options{temp / "tri.tmd", false, {}};
    if (tmdCase.giveTim) options.timPaths = {temp / "tri.tim"};
    // The findings are compared in full on the returned diagnostics, apart from how the command
    // prints them.
    EXPECT_EQ(fixtures::FindingLines(CheckModel(options), temp.path()), tmdCase.findings);

    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCheck(options), tmdCase.exitCode);
    const std::string output = testing::internal::GetCapturedStdout();
    // The texts have been compared above, so it is enough that the command names the model in its
    // output.
    EXPECT_NE(output.find("tri.tmd: "), std::string::npos) << output;
}

// The palette of the 4-bit layout, at 48, 500: column 48 / 16 = 3, row 500 from bit 6, together
// 0x7D03.
constexpr std::uint32_t kCba = 3 | (500 << 6);

// The image covers texels 8 to 11 of its page in both directions, so 12 is the edge case and 13 is
// outside. A page word has the column in steps of 64 units in its low four bits, bit 4 for the
// lower half at row 256, and the pixel mode from bit 7: 9 | 16 = 0x0019 is the page at 576, 256,
// and 10 | 16 | (1 << 7) = 0x009A is the image's own page read as 8-bit. Adding 1 to the palette
// word moves it one column, from 48 to 64.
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

// Each test ends in its row's name, so a failure reads
// Tmd/CheckTmd.ReportsTexturePagesAndPalettes/AnotherPage. Names must be unique, without blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Tmd, CheckTmd, testing::ValuesIn(kTmdCases),
                         [](const testing::TestParamInfo<TmdCase>& param) { return std::string(param.param.name); });

// With several files in one run, each finding must start with the file it belongs to, be it the
// model or one of its images.
TEST(CheckTmdFile, NamesTheFileThatCannotBeRead) {
    TempDir temp;
    const std::string model = Bytes(TriangleModel(kLayouts[0]));
    // The vertices stand last, as the model has no normals, so losing two bytes cuts the third
    // vertex. Offset 56 counts from the object table behind the 12-byte header: 28 bytes of object
    // entry, 4 of primitive header and 24 of packet.
    WriteFile(temp.path() / "short.tmd", model.substr(0, model.size() - 2));
    WriteFile(temp.path() / "tri.tmd", model);
    WriteFile(temp.path() / "bad.tim", "TIM?");
    // In the last case both unusable images are reported in the order given and the model is
    // checked all the same; with no image left, its textured primitive counts as not checked.
    const std::pair<CheckOptions, std::vector<std::string>> cases[] = {
        {{temp / "short.tmd", false, {}},
         {"short.tmd: error: object 0: its 3 vertices at offset 56 pass the end of the file"}},
        {{temp / "none.tmd", false, {}}, {"none.tmd: error: cannot read: No such file or directory"}},
        {{temp / "tri.tmd", false, {temp / "none.tim", temp / "bad.tim"}},
         {"none.tim: error: cannot read: No such file or directory",
          "bad.tim: error: " +
              [] {
                  // The expected text is taken from the parser itself, so the test fixes the file
                  // name and severity but not the parser's wording.
                  consoleformats::TimFile tim;
                  std::string error;
                  consoleformats::ParseTim(consoleformats::AsBytes("TIM?"), tim, error);
                  return error;
              }(),
          "tri.tmd: warning: 1 textured primitive not checked: give the model's TIM images with --tim"}},
    };
    for (const auto& [options, findings] : cases) {
        // The path is printed on failure because the loop's cases have no names.
        EXPECT_EQ(fixtures::FindingLines(CheckModel(options), temp.path()), findings) << options.modelPath;
    }
}

// Two images whose blocks share video memory spoil each other; the same
// image given twice does not.
TEST(CheckTmdFile, WarnsOfImagesThatOverlapInVideoMemory) {
    TempDir temp;
    WriteFile(temp.path() / "tri.tmd", Bytes(TriangleModel(kLayouts[0])));
    WriteFile(temp.path() / "a.tim", TextureTim(kLayouts[0]));
    // The same bytes under a second name: equal blocks at equal places do no harm, so this pair
    // must stay without a warning.
    WriteFile(temp.path() / "again.tim", TextureTim(kLayouts[0]));
    // The 4-bit image fills unit 642 alone, one unit wide, in rows 264 to 267. This one starts at
    // 643 in the same rows, so an overlap test that counts the end as inside would report it. A
    // 16-bit image has no palette block to collide.
    TextureLayout beside = kLayouts[2];
    beside.imageX = 643;  // one unit right of the 4-bit image: touching, not overlapping
    beside.imageY = 264;
    WriteFile(temp.path() / "beside.tim", TextureTim(beside));
    // Its image block stays at 705, 0, clear of the others, so the palettes alone collide: 256
    // units from 48 reach to 303 and cover the 16 units from 48 to 63 in row 500.
    TextureLayout over = kLayouts[1];
    over.paletteX = 48;  // the 4-bit image's palette place
    over.paletteY = 500;
    WriteFile(temp.path() / "over.tim", TextureTim(over));
    // The order shows in the result: over.tim comes last and is the one reported, once for each
    // earlier image it touches.
    const std::vector<std::string> tims = {temp / "a.tim", temp / "again.tim", temp / "beside.tim", temp / "over.tim"};
    // The exact list also shows that the triangle itself is in order: its texels and palette are
    // found in the given images.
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
    // Refers to the vector inside the model, so it stays valid while the calls below add to it and
    // perhaps move its elements.
    std::vector<consoleformats::TmdPrimitive>& primitives = model.objects[0].primitives;
    // A line packet of two words: the colour with the mode in its top byte, then the vertex
    // indexes 0 and 1.
    const consoleformats::TmdPrimitive line{
        0x40, 0x01, 3, {consoleformats::TmdColour(255, 0, 0, 0x40), TmdHalves(0, 1)}};
    // Added twice to give a count of 2, so that the plural "2 lines" is tested beside the singular
    // "1 sprite".
    primitives.push_back(line);
    primitives.push_back(line);
    // A 1 x 1 sprite on texel (8, 8) of the image's page.
    primitives.push_back({0x6C, 0x01, 4, {TmdHalves(2, 10 | 16), TmdHalves(8 | (8 << 8), kCba)}});
    WriteFile(temp.path() / "tri.tmd", Bytes(model));
    WriteFile(temp.path() / "tri.tim", TextureTim(kLayouts[0]));
    // One warning per kind and object, not per primitive. The image is given so that the triangle
    // and the sprite pass the texture check and add no findings.
    EXPECT_EQ(fixtures::FindingLines(CheckModel({temp / "tri.tmd", false, {temp / "tri.tim"}}), temp.path()),
              (std::vector<std::string>{
                  "tri.tmd: warning: object 0: 2 lines: the library of the console's hobbyist edition does not draw "
                  "lines from a model",
                  "tri.tmd: warning: object 0: 1 sprite: the library of the console's hobbyist edition does not draw "
                  "sprites from a model"}));
}

// Describes a model built in memory; no file is read, and the name passed in only heads the text.
TEST(TmdInfo, ListsObjectsAndAKindTable) {
    consoleformats::TmdModel model = TriangleModel(kLayouts[0]);
    consoleformats::TmdObject second;
    second.vertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}};
    second.normals = {{0, 0, -4096, 0}};
    // A lit flat quadrangle: the colour word, then normal 0 with vertex 0, vertices 1 and 2, and
    // vertex 3. Its four words are the ilen of the table and the 5 before them is the olen.
    const consoleformats::TmdPrimitive lit{
        0x28, 0x00, 5, {0x28808080, TmdHalves(0, 0), TmdHalves(1, 2), TmdHalves(3, 0)}};
    // The two equal primitives must share one table row with count 2, while the line gets a row of
    // its own.
    second.primitives = {lit, lit, {0x40, 0x01, 3, {0x40FF0000, TmdHalves(0, 1)}}};
    // A negative scale must be printed with its sign.
    second.scale = -2;
    model.objects.push_back(second);
    // The first object has no normals and the second has one, so the text covers "0 normals" and
    // "1 normal" as well as the singular and plural of primitives.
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
