// The shipped sample exported and linked by the real program, with several
// option sets, compared whole against expected TMD files made from the
// format's rules.
#include "consoleformats/ByteReader.h"
#include "consoleformats/Tmd.h"
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunKestrixProgram;
using testing_support::TempDir;

// Exports the sample from model/ to out/ship.rsd with the given options.
ProgramRun ExportSample(const TempDir& temp, const std::vector<std::string>& options) {
    return testing_support::ExportSample(temp.path(), KESTRIX_SAMPLES, options);
}

std::string Expected(const std::string& name) {
    return ReadFile(fs::path(KESTRIX_LINK_DATA) / name);
}

// Comparing bytes shows that the output is the expected one; this shows that the project's own TMD
// reader accepts it too. EXPECT lets the calling test go on after a failure.
void ExpectReadable(const std::string& bytes) {
    consoleformats::TmdModel model;
    std::string error;
    EXPECT_TRUE(consoleformats::ReadTmd(consoleformats::AsBytes(bytes), model, error)) << error;
}

// The writer's D materials are lit, and its full-width u and v land on the
// image's edge.
const std::string kSampleWarnings =
    "out/ship.mat:12: warning: a D material without flag bit 0 is lit: its colour is dropped (and on 3 more "
    "lines)\n"
    "out/ship.mat: warning: 12 texture coordinates equal to the image's width or height moved onto its last "
    "texel (--keep-uv keeps them)\n";

TEST(LinkSample, ExportWithLinkWritesTheTmdBesideTheSet) {
    TempDir temp;
    ProgramRun run = ExportSample(temp, {"--copy-tims", "--link"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole error output is compared, so one more warning, or a changed count in one of these,
    // fails the test although the exit code stays 0.
    EXPECT_EQ(run.err, kSampleWarnings);
    std::string linked = ReadFile(temp.path() / "out/ship.tmd");
    EXPECT_EQ(linked, Expected("ship.tmd"));
    ExpectReadable(linked);
}

TEST(LinkSample, WithoutCopiedImagesTheyAreFoundByTheirPathWithAWarning) {
    TempDir temp;
    ProgramRun run = ExportSample(temp, {"--link"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* image : {"deck.tim", "sail.tim"}) {
        std::string warning = "warning: the linker will not find " + (temp.path() / "model" / image).string() +
                              ": it looks for " + image + " beside the .rsd file and in ../TIM only";
        // Searched for rather than compared whole, because other warnings may stand in the same
        // output.
        EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
    }
    // The same expected file as with copied images: where the images were found must not change a
    // byte of the model.
    EXPECT_EQ(ReadFile(temp.path() / "out/ship.tmd"), Expected("ship.tmd"));
}

TEST(LinkSample, FlatWithoutColours) {
    TempDir temp;
    ProgramRun run = ExportSample(temp, {"--flat", "--no-colours", "--copy-tims", "--link"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(temp.path() / "out/ship.tmd"), Expected("ship-flat-no-colours.tmd"));
}

TEST(LinkSample, LinkWithOptions) {
    TempDir temp;
    // Both cases link this one exported set, so the test stops here if the export fails.
    ASSERT_EQ(ExportSample(temp, {"--copy-tims"}).exitCode, 0);
    struct Case {
        std::vector<std::string> arguments;
        const char* expected;
    };
    // The cases name the set once with its extension and once without; both forms must lead to the
    // same descriptor.
    const Case cases[] = {
        {{"link", "out/ship.rsd", "--keep-uv", "-o", "keep.tmd"}, "ship-keep-uv.tmd"},
        // The second object scaled by 0.3 (2^-2) and moved.
        {{"link", "out/ship", "-s", "0.3", "-t", "0", "-100", "25.5", "out/ship", "-o", "two.tmd"}, "ship-two.tmd"},
    };
    for (const Case& test : cases) {
        ProgramRun run = RunKestrixProgram(test.arguments, temp.path());
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The output name is read from the end of the arguments, so a new case must keep its -o
        // option last.
        std::string linked = ReadFile(temp.path() / test.arguments.back());
        EXPECT_EQ(linked, Expected(test.expected)) << test.expected;
        ExpectReadable(linked);
    }
}

// link --quads merges in memory: the set on disk stays as exported, and the
// model is the one that export --quads --link links from the merged set.
TEST(LinkSample, QuadsMergeInMemoryAsTheExportDoes) {
    TempDir temp;
    ASSERT_EQ(ExportSample(temp, {"--copy-tims"}).exitCode, 0);
    std::vector<std::string> exported;
    // The texts are kept before the link runs, and the loop after it walks the same names in the
    // same order, with k as the index. A change to one list needs the same change in the other.
    for (const char* file : {"out/ship.rsd", "out/ship.ply", "out/ship.mat", "out/ship.grp"}) {
        exported.push_back(ReadFile(temp.path() / file));
    }
    ProgramRun run = RunKestrixProgram({"link", "out/ship.rsd", "--quads", "-v", "-o", "quads.tmd"}, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Ten of the 14 triangles pair up into 5 quadrangles and 4 stay as they are, which gives the 9
    // primitives of the second line.
    EXPECT_EQ(run.out,
              "object 0: out/ship.rsd: 10 of 14 triangles merged into 5 quadrangles\n"
              "object 0: out/ship.rsd: 17 vertices, 9 normals, 9 primitives; scale exponent 0; x -100 to 100, y -160 "
              "to 50, z -60 to 60\n"
              "quads.tmd: 476 bytes\n");
    std::size_t k = 0;
    for (const char* file : {"out/ship.rsd", "out/ship.ply", "out/ship.mat", "out/ship.grp"}) {
        EXPECT_EQ(ReadFile(temp.path() / file), exported[k++]) << file;
    }
    const std::string linked = ReadFile(temp.path() / "quads.tmd");
    consoleformats::TmdModel model;
    std::string error;
    ASSERT_TRUE(consoleformats::ReadTmd(consoleformats::AsBytes(linked), model, error)) << error;
    ASSERT_EQ(model.objects.size(), 1u);
    // Counts the quadrangles in the file itself, so that the printed figure is not the only
    // evidence of the merge.
    std::size_t quadrangles = 0;
    for (const consoleformats::TmdPrimitive& primitive : model.objects[0].primitives) {
        if ((primitive.mode & consoleformats::kTmdModeQuadrangle) != 0) ++quadrangles;
    }
    EXPECT_EQ(quadrangles, 5u);

    // A second folder keeps this export apart from the set linked above; both ways must give the
    // same bytes.
    TempDir other;
    run = ExportSample(other, {"--copy-tims", "--quads", "--link"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(other.path() / "out/ship.tmd"), linked);
}

TEST(LinkSample, VerboseAndInfoOutput) {
    TempDir temp;
    ASSERT_EQ(ExportSample(temp, {"--copy-tims"}).exitCode, 0);
    ProgramRun run = RunKestrixProgram({"link", "out/ship.rsd", "-v", "--info", "-o", "ship.tmd"}, temp.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string expected =
        "object 0: out/ship.rsd: 17 vertices, 9 normals, 14 primitives; scale exponent 0; x -100 to 100, y -160 to "
        "50, z -60 to 60\n";
    for (int p = 0; p < 14; ++p) {
        // The four textured triangles of the sample. The positions depend on the order in which
        // the primitives are written, so a change of that order shows up here.
        bool textured = p == 6 || p == 7 || p == 12 || p == 13;
        expected += "object 0 primitive " + std::to_string(p) +
                    (textured ? ": mode 0x34 flag 0x00 ilen 6 olen 9: textured Gouraud triangle, lit\n"
                              : ": mode 0x30 flag 0x00 ilen 4 olen 6: Gouraud triangle, lit\n");
    }
    // The size adds up from the lines above: 12 bytes of header, 28 for the object's entry, 17
    // vertices and 9 normals of 8 bytes each (208), 4 textured primitives of 4 + 6 * 4 = 28 bytes
    // (112) and 10 plain ones of 4 + 4 * 4 = 20 (200), in all 560.
    expected += "ship.tmd: 560 bytes\n";
    EXPECT_EQ(run.out, expected);
}

}  // namespace
