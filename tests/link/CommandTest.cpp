// The link command: its command line in order, argument files, the output
// written whole or not at all.
#include "link/LinkCommand.h"
#include "tests/link/LinkFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace linker;
using namespace link_fixtures;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Runs link in folder on the arguments; stderr goes to errors.
int RunIn(const std::filesystem::path& folder, std::vector<std::string_view> arguments, std::string& errors) {
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    LinkOptions options;
    bool help = false;
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::string usage = ParseLinkArguments(arguments, options, help);
    int status = usage.empty() ? RunLink(options) : -1;
    std::string output = testing::internal::GetCapturedStdout();
    errors = testing::internal::GetCapturedStderr() + usage;
    std::filesystem::current_path(before);
    return status;
}

// Two sets: the first scaled by 3 (2^2) and moved, the second scaled by 0.25
// (2^-2) and moved by the same -t, which still stands; a 4-bit and a 16-bit
// image in the first.
void WriteTwoSets(const std::filesystem::path& folder) {
    WriteFile(folder / "four.tim", FourBitTim(16, 8, 644, 0, 32, 481));
    WriteFile(folder / "sixteen.tim", SixteenBitTim(8, 8, 1000, 300));
    WriteSet(folder, "a",
             "@PLY940102\n3 1 2\n1 2 3\n-1.5 0.25 100\n0.5 -0.5 -0.5\n0 1 0\n"
             "0 0 1 2 0 0 0 0 0\n0 0 1 2 0 0 0 0 0\n",
             "@MAT940801\n2\n0 1 F T 0 1 2 3 4 5 6 0 0\n1 0 F T 1 0 0 7 0 0 7 0 0\n", {"four.tim", "sixteen.tim"});
    WriteSet(folder, "b",
             "@PLY940102\n3 1 2\n4 8 -6\n100 0 2\n-2 -2 1\n0.6 0.8 0\n0 0 1 2 0 0 0 0 0\n1 0 1 2 1 0 0 0 0\n",
             "@MAT940801\n1\n0 1 F C 255 0 128\n", {});
}

const std::vector<std::uint8_t> kTwoSets = {
    0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // ID, flags, two objects
    // object 0
    0x6C, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // vertices at 108, 3
    0x84, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // normals at 132, 1
    0x38, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // primitives at 56, 2
    0x02, 0x00, 0x00, 0x00,                          // scale 2: -s 3 is 2^2 nearest
    // object 1
    0xB0, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // vertices at 176, 3
    0xC8, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // normals at 200, 1
    0x8C, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,  // primitives at 140, 2
    0xFE, 0xFF, 0xFF, 0xFF,                          // scale -2
    // object 0, polygon 0: unlit textured triangle on the 4-bit image at
    // (644, 0): page 10, first texel U (644 mod 64) x 4 = 16; palette at
    // (32, 481): CBA 2 | 481 << 6 = 0x7842; TPage 0x000A
    0x07, 0x06, 0x01, 0x25,  // olen 7, ilen 6, flag 1, mode 0x25
    0x11, 0x02, 0x42, 0x78,  // U 17 V 2, CBA
    0x13, 0x04, 0x0A, 0x00,  // U 19 V 4, TPage
    0x15, 0x06, 0x00, 0x00,  // U 21 V 6
    0x80, 0x80, 0x80, 0x00,  // T unlit: grey
    0x00, 0x00, 0x01, 0x00,  // v0, v1
    0x02, 0x00, 0x00, 0x00,  // v2, 0
    // polygon 1: lit textured triangle on the 16-bit image at (1000, 300):
    // page 15 + 16, first texel U 1000 mod 64 = 40, V 300 mod 256 = 44;
    // TPage 15 | 1 << 4 | 2 << 7 = 0x011F, no palette: CBA 0
    0x07, 0x05, 0x00, 0x24,  // olen 7, ilen 5, flag 0, mode 0x24
    0x28, 0x2C, 0x00, 0x00,  // U 40 V 44, CBA 0
    0x2F, 0x2C, 0x1F, 0x01,  // U 47 V 44, TPage
    0x28, 0x33, 0x00, 0x00,  // U 40 V 51
    0x00, 0x00, 0x00, 0x00,  // n0, v0
    0x01, 0x00, 0x02, 0x00,  // v1, v2
    // object 0's vertices: times 4, plus (10, -20, 0)
    0x0E, 0x00, 0xF4, 0xFF, 0x0C, 0x00, 0x00, 0x00,  // 14 -12 12
    0x04, 0x00, 0xED, 0xFF, 0x90, 0x01, 0x00, 0x00,  // 4 -19 400
    0x0C, 0x00, 0xEA, 0xFF, 0xFE, 0xFF, 0x00, 0x00,  // 12 -22 -2
    0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00,  // normal 0 4096 0
    // object 1, polygon 0: unlit flat triangle
    0x04, 0x03, 0x01, 0x21, 0xFF, 0x00, 0x80, 0x21,  //
    0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00,  //
    // polygon 1, no material line: lit flat grey quadrangle
    0x05, 0x04, 0x00, 0x28, 0x80, 0x80, 0x80, 0x28,  //
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00,  //
    0x01, 0x00, 0x00, 0x00,                          // v3 1, 0
    // object 1's vertices: times 0.25, plus (10, -20, 0), then rounded
    0x0B, 0x00, 0xEE, 0xFF, 0xFE, 0xFF, 0x00, 0x00,  // 11 -18 -1.5: -2
    0x23, 0x00, 0xEC, 0xFF, 0x01, 0x00, 0x00, 0x00,  // 35 -20 0.5: 1
    0x0A, 0x00, 0xEB, 0xFF, 0x00, 0x00, 0x00, 0x00,  // 9.5: 10, -20.5: -21, 0.25: 0
    0x9A, 0x09, 0xCD, 0x0C, 0x00, 0x00, 0x00, 0x00,  // normal 2457.6: 2458, 3276.8: 3277, 0
};

TEST(LinkCommand, ScaleAndTranslationApplyToTheSetsAfterThem) {
    TempDir temp;
    WriteTwoSets(temp.path());
    std::string errors;
    EXPECT_EQ(
        RunIn(temp.path(), {"-s", "3", "-t", "10", "-20", "0", "a", "-s", "0.25", "b.rsd", "-o", "out.tmd"}, errors),
        0);
    EXPECT_EQ(errors, "b.ply:8: warning: polygon 1 has no material line: lit, flat and grey (128 128 128)\n");
    std::string written = ReadFile(temp.path() / "out.tmd");
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), kTwoSets);
}

// --quads: the two triangles (0, 1, 2) and (3, 2, 1) of one lit flat colour
// become the quadrangle (0, 1, 2, 3) in the model; the set stays as it is.
TEST(LinkCommand, QuadsLinksTwoTrianglesAsOneQuadrangle) {
    TempDir temp;
    const std::string ply =
        "@PLY940102\n4 1 2\n0 0 0\n10 0 0\n0 10 0\n10 10 0\n0 0 -1\n0 0 1 2 0 0 0 0 0\n0 3 2 1 0 0 0 0 0\n";
    WriteSet(temp.path(), "square", ply, "@MAT940801\n2\n0 0 F C 255 0 128\n1 0 F C 255 0 128\n", {});
    std::string errors;
    EXPECT_EQ(RunIn(temp.path(), {"square", "--quads", "-o", "out.tmd"}, errors), 0);
    EXPECT_EQ(errors, "");
    const std::vector<std::uint8_t> expected = {
        0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,  // ID, flags, one object
        0x30, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,                          // vertices at 48, 4
        0x50, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,                          // normals at 80, 1
        0x1C, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,                          // primitives at 28, 1
        0x00, 0x00, 0x00, 0x00,                                                  // scale 0
        // lit flat quadrangle: olen 5, ilen 4, mode 0x28; its colour
        0x05, 0x04, 0x00, 0x28, 0xFF, 0x00, 0x80, 0x28,  //
        0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00,  // n0, v0; v1, v2
        0x03, 0x00, 0x00, 0x00,                          // v3, 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0 0 0
        0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 10 0 0
        0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0 10 0
        0x0A, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00,  // 10 10 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x00, 0x00,  // normal 0 0 -4096
    };
    const std::string written = ReadFile(temp.path() / "out.tmd");
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), expected);
    EXPECT_EQ(ReadFile(temp.path() / "square.ply"), ply);
}

TEST(LinkCommand, WarnsOfAScaleThatNoSetFollows) {
    TempDir temp;
    WriteTwoSets(temp.path());
    std::string errors;
    EXPECT_EQ(RunIn(temp.path(), {"a", "-t", "1", "2", "3", "-o", "out.tmd"}, errors), 0);
    EXPECT_EQ(errors, "link: warning: -t 1 2 3 applies to no set: -s and -t apply to the sets named after them\n");
}

TEST(LinkCommand, ReadsArgumentFilesAndLooksUnderRsd) {
    TempDir temp;
    std::filesystem::create_directories(temp.path() / "RSD");
    WriteTwoSets(temp.path() / "RSD");
    // An argument file names another, which names the output.
    WriteFile(temp.path() / "all.arg", "-s 3\n-t 10 -20 0\r\na more.ARG\n-s 0.25 b\n");
    WriteFile(temp.path() / "more.ARG", "-o \"two sets.tmd\"");
    std::string errors;
    EXPECT_EQ(RunIn(temp.path(), {"all.arg"}, errors), 0) << errors;
    std::string written = ReadFile(temp.path() / "two sets.tmd");
    EXPECT_EQ(std::vector<std::uint8_t>(written.begin(), written.end()), kTwoSets);
}

TEST(LinkCommand, ARefusalLeavesTheOldOutputAndNoTemporaryFile) {
    TempDir temp;
    WriteTwoSets(temp.path());
    WriteFile(temp.path() / "out.tmd", "old");
    WriteFile(temp.path() / "b.mat", "@MAT940801\n1\n0 1 F C 255 0\n");
    std::string errors;
    EXPECT_EQ(RunIn(temp.path(), {"a", "b", "-o", "out.tmd"}, errors), 2);
    EXPECT_EQ(errors,
              "b.mat:3: error: type C takes 3 values (R G B), found 2\n"
              "out.tmd: not written: 1 error\n");
    EXPECT_EQ(ReadFile(temp.path() / "out.tmd"), "old");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 9u);  // the two sets' six files, two images, out.tmd
}

TEST(LinkCommand, AnOutputThatCannotBeWrittenFails) {
    TempDir temp;
    WriteTwoSets(temp.path());
    std::string errors;
    EXPECT_EQ(RunIn(temp.path(), {"a", "-o", "missing/out.tmd"}, errors), 1);
    EXPECT_EQ(errors, "missing/out.tmd: cannot be written: its folder does not exist\n");
    std::filesystem::create_directories(temp.path() / "folder.tmd");
    EXPECT_EQ(RunIn(temp.path(), {"a", "-ofolder.tmd"}, errors), 1);
    EXPECT_EQ(errors, "folder.tmd: cannot be written: it is a folder\n");
}

TEST(LinkCommand, NeverWritesOverAnInput) {
    TempDir temp;
    WriteTwoSets(temp.path());
    std::string before = ReadFile(temp.path() / "a.ply");
    std::string errors;
    EXPECT_EQ(RunIn(temp.path(), {"a", "-o", "./a.ply"}, errors), 2);
    EXPECT_EQ(errors, "./a.ply: not written: the link would write over a.ply\n");
    EXPECT_EQ(ReadFile(temp.path() / "a.ply"), before);
    EXPECT_EQ(RunIn(temp.path(), {"a", "-o", "sixteen.tim"}, errors), 2);
}

struct UsageCase {
    std::vector<std::string_view> arguments;
    const char* error;
};

TEST(LinkCommand, RefusesBadCommandLines) {
    TempDir temp;
    WriteFile(temp.path() / "self.arg", "self.arg");
    const UsageCase cases[] = {
        {{}, "link: SET.rsd is needed"},
        {{"a", "-s"}, "link: -s needs a scale factor"},
        {{"a", "-s", "0"}, "link: -s takes a scale factor above 0, not 0"},
        {{"a", "-s", "x"}, "link: -s takes a scale factor above 0, not x"},
        {{"-t", "1", "2", "a"}, "link: -t takes three numbers, X Y Z, not a"},
        {{"-t", "1", "2"}, "link: -t needs three numbers: X Y Z"},
        {{"a", "-o"}, "link: -o needs a file name: OUT.tmd"},
        {{"a", "--fast"}, "link: unknown option --fast"},
        {{"gone.arg"}, "link: gone.arg: cannot read the argument file: No such file or directory"},
        {{"self.arg"}, "link: self.arg: argument files nest deeper than 8 (does one name itself?)"},
    };
    for (const UsageCase& usage : cases) {
        std::string errors;
        EXPECT_EQ(RunIn(temp.path(), usage.arguments, errors), -1);
        EXPECT_EQ(errors, usage.error);
    }
}

}  // namespace
