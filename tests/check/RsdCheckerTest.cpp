/*
 * Runs the RSD checker over one known cube set, with a few lines changed per case, and compares
 * the exact findings. A table row holds the line edits, the expected findings and the exit code;
 * the parameterized test builds that set in a temporary folder, loads it directly, then runs the
 * check command on it with and without strict. Finding texts are compared with the temporary
 * folder cut off, since its path differs from run to run. Two further tests generate a set at the
 * polygon limit and ask for a file that does not exist.
 */
#include "check/CheckCommand.h"
#include "check/RsdChecker.h"
#include "tests/rsdset/SetFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace check {
namespace {

using rsdset::RsdSet;
namespace fixtures = set_fixtures;
using fixtures::FindingLines;
using testing_support::TempDir;
using testing_support::WriteFile;

struct LineEdit {
    const char* file;
    int line;
    const char* text;
};

// The cube set with some lines replaced, and what check reports on it.
struct CubeCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    // Applied in order after the set is copied. A count line that no longer suits the edited lines
    // must be edited too, or its own finding joins the expected one.
    std::vector<LineEdit> edits;
    // Whole texts in the order of reporting, with paths relative to the models folder. An empty
    // list demands that nothing at all is reported.
    std::vector<std::string> findings;
    // The status without strict: 2 once there is an error, 0 for a clean set or one with warnings
    // alone. The strict status is derived from it in the test.
    int exitCode;
    // Rows that end at the exit code keep this default, which puts the image beside cube.rsd;
    // "TIM" puts it where the set sees it as ../TIM.
    const char* timFolder = "models";  // where cube.tim lies, below the temporary folder
};

// Runs `kestrix check path [--strict]`; everything goes to stdout, which
// lands in output.
int CaptureCheck(const std::string& path, std::string& output, bool strict = false) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The empty third member is the list of TIM paths, which an RSD set does not take.
    const int status = RunCheck({path, strict, {}});
    // Fetching the text also ends the capture. Both streams must be fetched before this function
    // runs again, because GoogleTest allows one capture per stream at a time.
    output = testing::internal::GetCapturedStdout();
    // A non-fatal check, so that the status is still returned when something was written to
    // stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    return status;
}

// Cuts each occurrence of the folder and its slash, so that "<folder>/cube.rsd:4: error" becomes
// "cube.rsd:4: error". Messages may name a path more than once, hence the loop.
std::string WithoutFolder(std::string text, const std::filesystem::path& folder) {
    std::string prefix = folder.string() + "/";
    // The prefix holds at least the slash, so each pass shortens the text and the loop ends.
    for (std::size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
    return text;
}

class CheckCube : public testing::TestWithParam<CubeCase> {};

TEST_P(CheckCube, ReportsEachFindingOnItsLine) {
    const CubeCase& cube = GetParam();
    TempDir temp;
    std::filesystem::path models = temp.path() / "models";
    std::filesystem::create_directories(models);
    fixtures::CopySet("cube", models);
    // For the default "models" the folder exists already, which create_directories accepts without
    // an error.
    std::filesystem::create_directories(temp.path() / cube.timFolder);
    WriteFile(temp.path() / cube.timFolder / "cube.tim", fixtures::CubeTim());
    // The edits work on the copy in the temporary folder, so the shared test data stays as it is
    // for the other cases.
    for (const LineEdit& edit : cube.edits) fixtures::ReplaceLine(models / edit.file, edit.line, edit.text);

    std::string path = (models / "cube.rsd").string();
    base::Diagnostics diagnostics;
    // The returned set is dropped: only the diagnostics count here. This direct call tests the
    // findings apart from the way the command prints them.
    LoadRsdSet(path, diagnostics);
    EXPECT_EQ(FindingLines(diagnostics, models), cube.findings);

    // The command prints the same lines and a count; warnings fail only
    // with --strict.
    std::string output;
    EXPECT_EQ(CaptureCheck(path, output), cube.exitCode);
    std::string strictOutput;
    // Strict turns 0 into 1 when there are findings; a clean set stays at 0 and a set with errors
    // at 2.
    EXPECT_EQ(CaptureCheck(path, strictOutput, true), cube.exitCode == 0 && !cube.findings.empty() ? 1 : cube.exitCode);
    // Strict may change the status only, never the printed text.
    EXPECT_EQ(strictOutput, output);
    std::string expected;
    int errors = 0;
    for (const std::string& finding : cube.findings) {
        expected += finding + "\n";
        // The severity is read from the finding's own text, and what is not an error is counted as
        // a warning below.
        if (finding.find(": error: ") != std::string::npos) ++errors;
    }
    auto warnings = static_cast<int>(cube.findings.size()) - errors;
    // The singular is used for exactly 1, so two warnings alone give "cube.rsd: 0 errors, 2
    // warnings" and a single error gives "1 error, 0 warnings".
    expected += cube.findings.empty()
                    ? "cube.rsd: no errors, no warnings\n"
                    : "cube.rsd: " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") +
                          std::to_string(warnings) + (warnings == 1 ? " warning\n" : " warnings\n");
    EXPECT_EQ(WithoutFolder(output, models), expected);
}

const CubeCase kCubeCases[] = {
    {"Clean", {}, {}, 0},
    {"TimInTheTimFolderBeside", {}, {}, 0, "TIM"},
    {"FourthPointOfATriangleUnused",
     {{"cube.mat", 10, "5-6\t1\tG\tH\t0\t0 0\t7 0\t0 7\t9 9\t255 0 0\t0 255 0\t0 0 255\t0 0 0"}},
     {},
     0},

    // Errors of the set.
    {"CompanionMissing", {{"cube.rsd", 4, "PLY=gone.ply"}}, {"cube.rsd:4: error: cannot find gone.ply"}, 2},
    {"TimMissing", {{"cube.rsd", 9, "TEX[0]=gone.tim"}}, {"cube.rsd:9: error: cannot find the TIM image gone.tim"}, 2},
    {"PlyCountDisagrees",
     {{"cube.ply", 4, "8\t6\t8"}},
     {"cube.ply:4: error: the count line gives 8 vertices, 6 normals and 8 polygons, but 14 lines of three numbers "
      "and 7 polygon lines follow"},
     2},
    {"MatCountDisagrees",
     {{"cube.mat", 4, "6"}},
     {"cube.mat:4: error: the count line gives 6 material lines, but 5 follow"},
     2},
    {"GroupPolygonCountDisagrees",
     {{"cube.grp", 5, "Sides and top\t2\t6"}},
     {"cube.grp:5: error: the group \"Sides and top\" gives 6 polygons, but its lines list 5"},
     2},
    {"GroupLineCountDisagrees",
     {{"cube.grp", 5, "Sides and top\t1\t4"}},
     {"cube.grp:7: error: a polygon-number line beyond the group \"Sides and top\", which gives 1 line"},
     2},
    {"GroupCountDisagrees",
     {{"cube.grp", 4, "3"}},
     {"cube.grp:9: error: the file ends after 2 of the 3 groups that line 4 gives"},
     2},
    {"VertexIndexOutOfRange",
     {{"cube.ply", 29, "0\t3 8 6 0\t5 5 5 0"}},
     {"cube.ply:29: error: vertex index 8 of corner 1 is out of range (8 vertices)"},
     2},
    {"NormalIndexOutOfRange",
     {{"cube.ply", 22, "1\t0 1 2 3\t6 0 0 0"}},
     {"cube.ply:22: error: normal index 6 of corner 0 is out of range (6 normals)"},
     2},
    {"MaterialPolygonOutOfRange",
     {{"cube.mat", 10, "5-7\t1\tG\tH\t0\t0 0\t7 0\t0 7\t0 0\t255 0 0\t0 255 0\t0 0 255\t0 0 0"}},
     {"cube.mat:10: error: polygon number 7 is not below the polygon count (7)"},
     2},
    {"TextureNumberNotBelowNtex",
     {{"cube.mat", 7, "1,3\t9\tG\tT\t1\t0 0\t7 0\t0 7\t7 7"}},
     {"cube.mat:7: error: texture number 1 is not below NTEX=1"},
     2},
    {"GroupBeyondThePolygons",
     {{"cube.grp", 8, "bottom 1 3"}, {"cube.grp", 9, "5-7"}},
     {"cube.grp:9: error: the group \"bottom\" reaches polygon 7, beyond the 7 polygons"},
     2},

    // Refused by the linker, with the largest scale that fits.
    {"CoordinatesBeyond16Bits",
     {{"cube.ply", 7, "1.000000E+02\t-1.000000E+02\t-3.2769e4"}, {"cube.ply", 13, "1e5\t1e2\t1e2"}},
     {"cube.ply:7: error: vertex 1: z = -32769 after scaling, outside -32768 to 32767 (2 vertices in all); -s 0.25 "
      "is the largest scale that fits"},
     2},

    // Warnings.
    {"PolygonWithoutMaterial",
     {{"cube.mat", 7, "1\t9\tG\tT\t0\t0 0\t7 0\t0 7\t7 7"}},
     {"cube.ply:25: warning: polygon 3 has no material line: lit, flat and grey (128 128 128)"},
     0},
    {"PolygonsWithoutMaterial",
     {{"cube.mat", 10, "5\t1\tG\tH\t0\t0 0\t7 0\t0 7\t0 0\t255 0 0\t0 255 0\t0 0 255\t0 0 0"},
      {"cube.mat", 9, "#"},
      {"cube.mat", 4, "4"}},
     {"cube.ply:27: warning: polygon 4 has no material line: lit, flat and grey (128 128 128)",
      "cube.ply:29: warning: polygon 6 has no material line: lit, flat and grey (128 128 128)"},
     0},
    {"PolygonWithTwoMaterials",
     {{"cube.mat", 8, "2-4\t2\tG\tG\t255 0 0\t0 255 0\t0 0 255\t255 255 0"}},
     {"cube.mat:8: warning: polygon 3 has a material from line 7 already: this line, the last, wins",
      "cube.mat:9: warning: polygon 4 has a material from line 8 already: this line, the last, wins"},
     0},
    {"TimFoundOnlyByItsPath",
     {{"cube.rsd", 9, "TEX[0]=textures\\cube.tim"}},
     {"cube.rsd:9: warning: the linker will not find textures\\cube.tim: it looks for cube.tim beside the .rsd file "
      "and in ../TIM only"},
     0,
     "models/textures"},
    {"TextureCoordinatesOutsideTheImage",
     {{"cube.mat", 7, "1,3\t9\tG\tT\t0\t0 0\t9 0\t0 7\t7 7"}},
     {"cube.mat:7: warning: texture coordinates (9, 0) of corner 1 lie outside the 8 x 8 image of TEX[0]"},
     0},
    // Outside 0 to 255 from the image's place in its page: refused, and
    // only once.
    {"NegativeTextureCoordinate",
     {{"cube.mat", 9, "4\t1d\tF\tD\t0\t0 0\t7 0\t0 7\t7 -1\t128 128 255"}},
     {"cube.mat:9: error: polygon 4, corner 3: V = 0 (the image's place in its page) + -1 = -1, outside 0 to 255: "
      "the console would sample another image"},
     2},
    // Counted per polygon corner over the whole set.
    {"TextureCoordinatesOnePastTheEdge",
     {{"cube.mat", 7, "1,3\t9\tG\tT\t0\t0 0\t8 0\t0 8\t8 8"},
      {"cube.mat", 9, "4\t1d\tF\tD\t0\t0 0\t8 0\t0 7\t7 7\t128 128 255"}},
     {"cube.mat: warning: 9 texture coordinates equal to the image's width or height, one texel past its edge, as an "
      "export writes u or v of 1.0: 'kestrix link' moves them onto the last texel (--keep-uv keeps them)"},
     0},
    {"ColourDroppedWithoutFixedColourBit",
     {{"cube.mat", 9, "4\t1c\tF\tD\t0\t0 0\t7 0\t0 7\t7 7\t128 128 255"}},
     {"cube.mat:9: warning: a D material without flag bit 0 is lit: its colour is dropped ('kestrix export "
      "--no-colours' writes T materials instead)"},
     0},
    // Faults of the grammar.
    {"WrongVersion",
     {{"cube.ply", 2, "@PLY940101"}},
     {"cube.ply:2: error: expected the version line @PLY940102, found \"@PLY940101\""},
     2},
    {"NotANumber",
     {{"cube.ply", 8, "-100.000000\t1OO.000000\t-100.000000"}},
     {"cube.ply:8: error: expected a vertex (three numbers), found \"-100.000000\t1OO.000000\t-100.000000\""},
     2},
    {"LinesAndSprites",
     {{"cube.ply", 22, "2\t0 1 2 3\t0 0 0 0"},
      {"cube.ply", 23, "3\t0 8 8 0\t0 0 0 0"},
      {"cube.ply", 24, "2\t0 1 0 0\t0 0 0 0"}},
     {"cube.ply:22: warning: 2 lines and 1 sprite: the library of the console's hobbyist edition does not draw them "
      "from a TMD"},
     0},
    {"UnknownShading",
     {{"cube.mat", 6, "0\t0\tX\tC\t200\t40\t40"}},
     {"cube.mat:6: error: shading \"X\" is neither F (flat) nor G (smooth)"},
     2},
    {"TooFewValues",
     {{"cube.mat", 6, "0\t0\tF\tC\t200\t40"}},
     {"cube.mat:6: error: type C takes 3 values (R G B), found 2"},
     2},
    {"ReservedFlagBits",
     {{"cube.mat", 6, "0\t40\tF\tC\t200\t40\t40"}},
     {"cube.mat:6: error: flag 40 sets bits above bit 5, which must be 0"},
     2},
    {"BackwardRange",
     {{"cube.mat", 10, "6-5\t1\tG\tH\t0\t0 0\t7 0\t0 7\t0 0\t255 0 0\t0 255 0\t0 0 255\t0 0 0"}},
     {"cube.mat:10: error: the range \"6-5\" runs backwards"},
     2},
    {"UnknownDescriptorLine",
     {{"cube.rsd", 7, "NTEXT=1"}},
     {"cube.rsd:7: error: expected PLY=, MAT=, GRP=, NTEX= or TEX[n]=, found \"NTEXT=1\""},
     2},
    {"SecondCompanionLine",
     {{"cube.rsd", 7, "PLY=other.ply"}},
     {"cube.rsd:7: error: a second PLY= line (the first is line 4)"},
     2},
    {"NoCompanionLine", {{"cube.rsd", 6, "# no groups"}}, {"cube.rsd: error: no GRP= line"}, 2},
    {"TexLineBeyondNtex",
     {{"cube.rsd", 9, "TEX[1]=cube.tim"}},
     {"cube.rsd:9: error: texture number 1 is not below NTEX=1", "cube.rsd:8: error: NTEX=1 but no line names TEX[0]"},
     2},
};

// The last argument names each test after its row, as in
// Cube/CheckCube.ReportsEachFindingOnItsLine/TimMissing; without it GoogleTest would number the
// rows, and a new row would shift the numbers.
INSTANTIATE_TEST_SUITE_P(Cube, CheckCube, testing::ValuesIn(kCubeCases),
                         [](const testing::TestParamInfo<CubeCase>& param) { return std::string(param.param.name); });

// The linker guarantees no more than 5000 polygons.
TEST(Check, WarnsAboveTheLinkersPolygonLimit) {
    // The last count without a warning and the first with one.
    for (int polygons : {5000, 5001}) {
        TempDir temp;
        std::string ply = "@PLY940102\n3 1 " + std::to_string(polygons) + "\n0 0 0\n1 0 0\n0 1 0\n0 0 -1\n";
        // Type 0 is a triangle: vertices 0, 1 and 2 with an unused fourth index, then four normal
        // indexes. Repeating the same triangle is no finding.
        for (int i = 0; i < polygons; ++i) ply += "0 0 1 2 0 0 0 0 0\n";
        WriteFile(temp.path() / "big.ply", ply);
        // One material line covers all polygons. The end of a range is included, so 5000 polygons
        // need 0-4999; one short would add a warning about a bare polygon.
        WriteFile(temp.path() / "big.mat", "@MAT940801\n1\n0-" + std::to_string(polygons - 1) + " 0 F C 1 2 3\n");
        // The descriptor needs its GRP= line and the file behind it, even for a set without
        // groups.
        WriteFile(temp.path() / "big.grp", "@GRP940102\n0\n");
        WriteFile(temp.path() / "big.rsd", "@RSD940102\nPLY=big.ply\nMAT=big.mat\nGRP=big.grp\nNTEX=0\n");
        base::Diagnostics diagnostics;
        LoadRsdSet(temp / "big.rsd", diagnostics);
        std::vector<std::string> expected;
        // For 5000 the list stays empty, which also proves that the generated set has no other
        // finding to blur the comparison.
        if (polygons > 5000)
            expected = {"big.ply:2: warning: 5001 polygons: the linker guarantees no more than 5000 per model"};
        EXPECT_EQ(FindingLines(diagnostics, temp.path()), expected);
    }
}

TEST(Check, RefusesBadArgumentsAndUnreadableSets) {
    TempDir temp;
    std::string missing = temp / "none.rsd";
    base::Diagnostics diagnostics;
    // The finding concerns the file as a whole, so it carries no line number; its last part is the
    // system's own message.
    LoadRsdSet(missing, diagnostics);
    EXPECT_EQ(FindingLines(diagnostics, temp.path()),
              std::vector<std::string>{"none.rsd: error: cannot read: No such file or directory"});
    std::string output;
    // A set that cannot be read ends with the status of a set with errors, and the finding still
    // goes to stdout with the count line after it.
    EXPECT_EQ(CaptureCheck(missing, output), 2);
    EXPECT_EQ(WithoutFolder(output, temp.path()),
              "none.rsd: error: cannot read: No such file or directory\nnone.rsd: 1 error, 0 warnings\n");
}

}  // namespace
}  // namespace check
