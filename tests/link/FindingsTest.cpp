// Every refusal and warning of the linker, each on a small set with one
// line changed, with the message it gives; and the same findings for check.
#include "base/Workers.h"
#include "link/LinkFindings.h"
#include "rsdset/MatReader.h"
#include "rsdset/PlyReader.h"
#include "tests/link/LinkFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace linker;
using namespace rsdset;
using namespace link_fixtures;
using testing_support::TempDir;
using testing_support::WriteFile;

const char kPly[] =
    "@PLY940102\n"
    "4 2 2\n"
    "0 0 0\n"
    "100 0 0\n"
    "0 100 0\n"
    "100 100 0\n"
    "0 0 -1\n"
    "0 -1 0\n"
    "0 0 1 2 0 0 0 0 0\n"
    "1 0 1 2 3 0 1 1 0\n";

const char kMat[] =
    "@MAT940801\n"
    "2\n"
    "0 0 F C 10 20 30\n"
    "1 0 G T 0 0 0 15 0 0 15 15 15\n";

// Replaces one whole line of a file in the set's folder. Lines are swapped, not inserted, so the
// numbers of the others stay as they were.
struct LineEdit {
    const char* file;
    // Counted from 1, as in the messages.
    int line;
    // Without a line end, which ReplaceLine adds.
    const char* text;
};

// Which page.tim the test writes and where. The faults that lie in an image's format or placement
// cannot be made by editing a line of text, so they are chosen here.
enum class Image { EightBit, TwentyFourBit, PaletteOutsideVram, PastItsPage, InASubfolder };

struct FindingCase {
    // Applied after the image and the copy are in place; empty where the image alone causes the
    // finding.
    const char* name;
    std::vector<LineEdit> edits;
    // The complete list in its order, not a selection: a further finding fails the case, and an
    // empty list means that the set links without a word.
    std::vector<std::string> findings;
    Image image = Image::EightBit;
    const char* plyCopy = nullptr;  // where a copy of m.ply goes, below the set's folder
};

// The smallest 24-bit image that serves: a texel takes 3 bytes, so two of them fill three 16-bit
// units, 6 bytes.
std::string TwentyFourBitTim() {
    // The bytes are given as a list because a string literal would end at its first zero. In such
    // a list 0x80 needs its cast, as it does not fit a signed char.
    std::string bytes = {0x10, 0, 0, 0, 0x03, 0, 0, 0};
    // length, x 640, y 0, 3 units (2 texels), 1 row, then 6 bytes
    bytes += std::string{18, 0, 0, 0, static_cast<char>(0x80), 2, 0, 0, 3, 0, 1, 0};
    // These 6 bytes and the 12 of the block's header make up the length of 18 given above.
    bytes += std::string(6, 'x');
    return bytes;
}

// Holds the new text in memory until the whole file is read, then writes it back over the same
// path. A number past the last line changes nothing and gives no error, so a wrong number in a
// case shows only as a finding that fails to appear.
void ReplaceLine(const std::filesystem::path& path, int number, const std::string& text) {
    std::ifstream in(path);
    std::stringstream out;
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) out << (n == number ? text : line) << "\n";
    // The file is closed before the same path is opened for writing, which some platforms refuse
    // while a reader holds it.
    in.close();
    WriteFile(path, out.str());
}

class LinkFinding : public testing::TestWithParam<FindingCase> {};

// Builds the set in a fresh folder, damages it as the case says, links it, and compares the
// findings; then asks FindLinkProblems about the same files.
TEST_P(LinkFinding, IsReportedOnItsLine) {
    const FindingCase& finding = GetParam();
    TempDir temp;
    std::filesystem::path set = WriteSet(temp.path(), "m", kPly, kMat, {"page.tim"});
    // WriteSet is given only the name page.tim; the image's contents come from here.
    switch (finding.image) {
        case Image::EightBit:
            // At x 584 the image lies 584 mod 64 = 8 units into its page, which at two 8-bit
            // texels a unit is U 16; y 288 mod 256 gives V 32. The messages of the UV cases rest
            // on these: 16 + 250 = 266 and 32 - 40 = -8.
            WriteFile(temp.path() / "page.tim", EightBitTim(16, 16, 584, 288, 16, 480));
            break;
        case Image::TwentyFourBit:
            WriteFile(temp.path() / "page.tim", TwentyFourBitTim());
            break;
        case Image::PaletteOutsideVram:
            // Row 512 is the first below video memory, whose rows run from 0 to 511. The image
            // stays where it was, so the palette alone is at fault.
            WriteFile(temp.path() / "page.tim", EightBitTim(16, 16, 584, 288, 16, 512));
            break;
        case Image::PastItsPage:
            // 700 mod 64 = 60 units is texel 120, and 120 + 160 = 280 passes the page's 256. The
            // polygon itself reaches only U 120 + 15 = 135, so the image draws a warning and no
            // corner an error.
            WriteFile(temp.path() / "page.tim", EightBitTim(160, 16, 700, 288, 16, 480));
            break;
        case Image::InASubfolder:
            std::filesystem::create_directories(temp.path() / "sub");
            // Nothing is written beside the .rsd file, so the image can be found only by the path
            // that the case's edit puts in m.rsd.
            WriteFile(temp.path() / "sub" / "page.tim", EightBitTim(16, 16, 584, 288, 16, 480));
            break;
    }
    // Copied before the edits, so the copy is the unchanged m.ply.
    if (finding.plyCopy != nullptr) {
        std::filesystem::path copy = temp.path() / finding.plyCopy;
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(temp.path() / "m.ply", copy);
    }
    for (const LineEdit& edit : finding.edits) ReplaceLine(temp.path() / edit.file, edit.line, edit.text);

    LinkResult result = Link({set});
    EXPECT_EQ(Findings(result, temp.path()), finding.findings);
    bool refused = base::HasErrors(result.diagnostics);
    // An error must leave no model at all, while warnings alone must still give one.
    EXPECT_EQ(Bytes(result).empty(), refused);

    // check runs the same code: the same findings, in the same order.
    base::Diagnostics shared = FindLinkProblems(set.string());
    EXPECT_EQ(shared.size(), result.diagnostics.size());
    // The shorter length bounds the loop, because a failed size check above does not stop the
    // test.
    for (std::size_t i = 0; i < std::min(shared.size(), result.diagnostics.size()); ++i) {
        EXPECT_EQ(base::FormatDiagnostic(shared[i]), base::FormatDiagnostic(result.diagnostics[i]));
    }
}

// The numbers in the messages can be worked out from the edits. A colour of 300 keeps its low
// byte, 300 - 256 = 44, and -1 becomes 255. A normal of -9 is -9 x 4096 = -36864. For the
// vertices, 40000 is the first reported but -70000 decides the scale: halved it is -35000, still
// too low, and a quarter is -17500, which fits, hence -s 0.25.
const FindingCase kFindings[] = {
    {"Clean", {}, {}},
    // The linker never reads the .grp file: none here, and none named.
    {"NoGroupLine", {{"m.rsd", 4, "# no groups"}}, {}},

    // Refusals the dev kit's linker makes.
    {"NotAnInteger", {{"m.mat", 3, "0 0 F C 10 2.5 30"}}, {"m.mat:3: error: \"2.5\" is not an integer of 32 bits"}},
    {"FewerNumbersThanAQuadrangleTakes",
     {{"m.mat", 3, "0 0 F T 0 0 0 15 0 0 15"}},
     {"m.mat:3: error: type T takes 9 values (a texture number and U V for each of four corners), found 7"}},
    {"TextureNumberNotBelowNtex",
     {{"m.mat", 4, "1 0 G T 1 0 0 15 0 0 15 15 15"}},
     {"m.mat:4: error: texture number 1 is not below NTEX=1"}},
    {"PolygonNumberNotBelowTheCount",
     {{"m.mat", 3, "0-2 0 F C 10 20 30"}},
     {"m.mat:3: error: polygon number 2 is not below the polygon count (2)",
      "m.mat:4: warning: polygon 1 has a material from line 3 already: this line, the last, wins"}},
    {"PlyNotFound", {{"m.rsd", 2, "PLY=gone.ply"}}, {"m.rsd:2: error: cannot find gone.ply"}},
    {"MatNotFound", {{"m.rsd", 3, "MAT=gone.mat"}}, {"m.rsd:3: error: cannot find gone.mat"}},
    {"PlyByItsPathOnly",
     {{"m.rsd", 2, "PLY=sub\\Other.ply"}},
     {"m.rsd:2: error: the linker will not find sub\\Other.ply: it looks for Other.ply beside the .rsd file only"},
     Image::EightBit,
     "sub/other.ply"},
    {"TimNotFound", {{"m.rsd", 6, "TEX[0]=gone.tim"}}, {"m.rsd:6: error: cannot find the TIM image gone.tim"}},
    {"TimNotReadable",
     {{"m.rsd", 6, "TEX[0]=m.ply"}},
     {"m.rsd:6: error: m.ply: not a TIM image (no 0x10 in its first word)"}},
    {"VertexOutside16Bits",
     {{"m.ply", 4, "40000 0 0"}, {"m.ply", 6, "-70000 0 0"}},
     {"m.ply:4: error: vertex 1: x = 40000 after scaling, outside -32768 to 32767 (2 vertices in all); -s 0.25 "
      "is the largest scale that fits"}},
    {"NormalOutside16Bits",
     {{"m.ply", 7, "0 0 -9"}},
     {"m.ply:7: error: normal 0: z = -9 becomes -36864 in fixed point (4096 = 1.0), outside -32768 to 32767"}},

    // Refusals of what the dev kit's linker lets through into a broken model.
    {"VertexIndexOutOfRange",
     {{"m.ply", 9, "0 0 1 4 0 0 0 0 0"}},
     {"m.ply:9: error: vertex index 4 of corner 2 is out of range (4 vertices)"}},
    {"NormalIndexOutOfRange",
     {{"m.ply", 10, "1 0 1 2 3 0 1 2 0"}},
     {"m.ply:10: error: normal index 2 of corner 2 is out of range (2 normals)"}},
    {"UvPastItsPage",
     {{"m.mat", 4, "1 0 G T 0 0 0 250 0 0 15 15 15"}},
     {"m.mat:4: error: polygon 1, corner 1: U = 16 (the image's place in its page) + 250 = 266, outside 0 to 255: "
      "the console would sample another image"}},
    {"NegativeUv",
     {{"m.mat", 4, "1 0 G T 0 0 0 15 0 0 -40 15 15"}},
     {"m.mat:4: error: polygon 1, corner 2: V = 32 (the image's place in its page) + -40 = -8, outside 0 to 255: "
      "the console would sample another image"}},
    {"TwentyFourBitTexture",
     {},
     {"m.mat:4: error: polygon 1 takes TEX[0], a 24-bit image, for display only: the console draws no texture "
      "from it"},
     Image::TwentyFourBit},
    {"PaletteOutsideVideoMemory",
     {},
     {"m.mat:4: error: polygon 1 takes TEX[0], its palette is placed at (16, 512), outside video memory (1024 x 512)"},
     Image::PaletteOutsideVram},
    {"SpriteWithoutTexture",
     {{"m.ply", 9, "3 0 8 8 0 0 0 0 0"}},
     {"m.mat:3: error: polygon 0 is a sprite, which takes a T, D or H material",
      "m.ply:9: warning: 1 sprite: the library of the console's hobbyist edition does not draw them from a TMD"}},
    {"LineWithTexture",
     {{"m.ply", 10, "2 0 1 0 0 0 0 0 0"}},
     {"m.mat:4: error: polygon 1 is a line, which takes a C or G material, not T",
      "m.ply:10: warning: 1 line: the library of the console's hobbyist edition does not draw them from a TMD"}},

    // Warnings.
    {"NoMaterial",
     {{"m.mat", 2, "1"}},
     {"m.mat:4: warning: the count line (line 2) gives 1 material line: this line and those after it are ignored",
      "m.ply:10: warning: polygon 1 has no material line: lit, flat and grey (128 128 128)"}},
    {"TwoMaterials",
     {{"m.mat", 4, "0-1 0 G T 0 0 0 15 0 0 15 15 15"}},
     {"m.mat:4: warning: polygon 0 has a material from line 3 already: this line, the last, wins"}},
    {"ExtraValues",
     {{"m.mat", 3, "0 0 F C 10 20 30 40"}},
     {"m.mat:3: warning: type C takes 3 values (R G B), found 4: the rest are ignored"}},
    {"ColourAbove255",
     {{"m.mat", 3, "0 0 F C 10 300 30"}},
     {"m.mat:3: warning: colour value 300 is above 255: its low byte, 44, is stored"}},
    {"ColoursOnSeveralLines",
     {{"m.mat", 3, "0 0 F C 10 300 30"}, {"m.mat", 4, "1 0 F G 1 2 3 4 5 6 7 8 9 10 11 -12"}},
     {"m.mat:3: warning: colour value 300 is above 255: its low byte, 44, is stored (and on 1 more line)"}},
    {"ColourBelow0",
     {{"m.mat", 3, "0 0 F C -1 20 30"}},
     {"m.mat:3: warning: colour value -1 is below 0: its low byte, 255, is stored"}},
    {"LitTextureWithColour",
     {{"m.mat", 4, "1 0 G H 0 0 0 15 0 0 15 15 15 1 2 3 4 5 6 7 8 9 10 11 12"}},
     {"m.mat:4: warning: a H material without flag bit 0 is lit: its colour is dropped"}},
    // Dropping white or a neutral grey (red, green and blue equal) changes no hue: no warning.
    {"LitTextureWithGreyColour",
     {{"m.mat", 4, "1 0 G H 0 0 0 15 0 0 15 15 15 255 255 255 128 128 128 204 204 204 0 0 0"}},
     {}},
    {"LitTextureWithOneTintedCorner",
     {{"m.mat", 4, "1 0 G H 0 0 0 15 0 0 15 15 15 255 255 255 128 128 128 204 204 204 0 0 1"}},
     {"m.mat:4: warning: a H material without flag bit 0 is lit: its colour is dropped"}},
    {"LitTextureWhite", {{"m.mat", 4, "1 0 G D 0 0 0 15 0 0 15 15 15 255 255 255"}}, {}},
    {"ImagePastItsPage",
     {},
     {"m.rsd:6: warning: the 160 x 16 image of TEX[0] at texel 120, 32 of its texture page does not fit within "
      "the page (256 x 256)"},
     Image::PastItsPage},
    {"TimByItsPathOnly",
     {{"m.rsd", 6, "TEX[0]=sub/page.tim"}},
     {"m.rsd:6: warning: the linker will not find sub/page.tim: it looks for page.tim beside the .rsd file and in "
      "../TIM only"},
     Image::InASubfolder},
    {"EdgeCoordinatesMoved",
     {{"m.mat", 4, "1 0 G T 0 0 0 16 0 0 16 16 16"}},
     {"m.mat: warning: 4 texture coordinates equal to the image's width or height moved onto its last texel "
      "(--keep-uv keeps them)"}},
};

// The case's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Sets, LinkFinding, testing::ValuesIn(kFindings),
                         [](const testing::TestParamInfo<FindingCase>& param) { return param.param.name; });

// One polygon more than the 5000 allowed. The single material line covers 0 to 5000, all 5001 of
// them, so no warning of a missing material joins the one expected.
TEST(LinkFindings, WarnAboveTheLinkersPolygonLimit) {
    TempDir temp;
    std::string ply = "@PLY940102\n3 1 5001\n0 0 0\n1 0 0\n0 1 0\n0 0 -1\n";
    for (int i = 0; i < 5001; ++i) ply += "0 0 1 2 0 0 0 0 0\n";
    std::filesystem::path set = WriteSet(temp.path(), "big", ply, "@MAT940801\n1\n0-5000 0 F C 1 2 3\n", {});
    EXPECT_EQ(Findings(Link({set}), temp.path()),
              (std::vector<std::string>{
                  "big.ply:2: warning: 5001 polygons: the linker guarantees no more than 5000 per model"}));
}

// A large set's polygons are linked on helper threads, a run of them each,
// after steps that run side by side there: the model and every finding, in
// its order, are those of one thread, for a set that links, one with lines
// among its polygons, ones where a late run finds a fault, reported only once
// the polygons are linked one by one, and one with findings in each step.
TEST(LinkFindings, LinkALargeSetAlikeOnAnyNumberOfThreads) {
    constexpr int kPolygons = 40000;
    std::string ply =
        "@PLY940102\n4 2 " + std::to_string(kPolygons) + "\n0 0 0\n100 0 0\n0 100 0\n100 100 0\n0 0 -1\n0 -1 0\n";
    std::string mat = "@MAT940801\n" + std::to_string(kPolygons) + "\n";
    // Mixes lines, quadrangles and triangles so that a run of polygons is not uniform. Each line
    // falls on an odd number (999, 1999 and so on) and so gets the C material that a line may
    // take; the even ones get G colours for four corners.
    for (int p = 0; p < kPolygons; ++p) {
        const bool line = p % 1000 == 999;
        ply += line ? "2 0 3 0 0 0 0 0 0\n" : p % 3 == 0 ? "1 0 1 2 3 0 1 1 0\n" : "0 0 1 2 0 1 0 0 0\n";
        mat += std::to_string(p) + (p % 2 == 0 ? " 0 G G 1 2 3 4 5 6 7 8 9 10 11 12\n" : " 1 F C 200 100 50\n");
    }
    // Changes the last match, which puts a polygon's fault near the end: the last such triangle is
    // number 39998. It works on its own copy, so ply and mat stay whole for the other cases. A
    // text that does not occur makes replace throw.
    const auto late = [](std::string text, const std::string& line, const std::string& replacement) {
        return text.replace(text.rfind(line), line.size(), replacement);
    };
    struct Case {
        std::string ply;
        std::string mat;
    };
    const Case kCases[] = {
        {ply, mat},
        {late(ply, "0 0 1 2 0 1 0 0 0\n", "0 0 1 9 0 1 0 0 0\n"), mat},         // a vertex out of range
        {ply, late(mat, " 1 F C 200 100 50\n", " 1 F T 0 0 0 0 0 0 0 0 0\n")},  // a texture beyond NTEX
        // A vertex and a normal out of range, a polygon number beyond the
        // count and a colour value above 255.
        {late(late(ply, "100 100 0\n", "100 100 40000\n"), "0 -1 0\n", "0 -9 0\n"),
         late(mat, "39999 1 F C 200 100 50\n", "39999-40003 1 F C 300 100 50\n")},
    };
    // Compares findings as their printed text, so that a failure shows the messages that differ.
    const auto lines = [](const base::Diagnostics& found) {
        std::vector<std::string> all;
        for (const base::Diagnostic& diagnostic : found) all.push_back(base::FormatDiagnostic(diagnostic));
        return all;
    };
    for (const Case& test : kCases) {
        // Built from text in memory; the paths serve to name the files in findings. The set is
        // given no image, so texture number 0 is already too high.
        RsdSet set;
        set.path = "big.rsd";
        set.ply.path = "big.ply";
        set.mat.path = "big.mat";
        base::Diagnostics read;
        ParsePlyText(test.ply, set.ply, read);
        ParseMatText(test.mat, set.mat, read);
        // The faults must pass the readers unnoticed: they are for the link to find, and what the
        // readers report is not part of the comparison below.
        ASSERT_TRUE(read.empty());
        for (LinkOutput output : {LinkOutput::Object, LinkOutput::FindingsOnly}) {
            consoleformats::TmdObject alone;
            ObjectSummary aloneSummary;
            base::Diagnostics aloneFound;
            LinkRsdSet(set, SetPlacement{}, EdgeUv::MoveOntoLastTexel, alone, aloneSummary, aloneFound, output);
            // The first set is not silent either: 40000 polygons pass the limit of 5000, and its
            // 40 lines draw a warning too. More than two findings therefore means that a planted
            // fault was found, which keeps the comparison below from passing on sets without one.
            EXPECT_EQ(aloneFound.size() > 2, &test != &kCases[0]);
            // Three does not divide 40000 evenly, so an equal split is not taken for granted.
            for (std::size_t threads : {2, 3, 8}) {
                SCOPED_TRACE(threads);
                // Made anew for each count, and alive until the link that borrows it by pointer
                // has returned.
                base::Workers workers(threads);
                consoleformats::TmdObject object;
                ObjectSummary summary;
                base::Diagnostics found;
                LinkRsdSet(set, SetPlacement{}, EdgeUv::MoveOntoLastTexel, object, summary, found, output, &workers);
                EXPECT_EQ(lines(found), lines(aloneFound));
                EXPECT_EQ(object, alone);
                // The summary is compared field by field, so a field added to it needs its own
                // line here.
                EXPECT_EQ(summary.polygons, aloneSummary.polygons);
                EXPECT_EQ(summary.low, aloneSummary.low);
                EXPECT_EQ(summary.high, aloneSummary.high);
            }
        }
    }
}

}  // namespace
