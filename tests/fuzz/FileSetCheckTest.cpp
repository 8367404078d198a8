// The file-set check that the whole-export target relies on: it passes the
// writers' expected files for every option set, and finds each kind of fault
// that a reader of the set would trip over.
#include "fuzz/FileSetCheck.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Tests CheckFileSet in both directions, with sets it must accept and sets it must reject.
// StandExpectedSet copies the stored files that match an option set into a temporary folder under
// the name ship. One test checks those copies unchanged for each option set; the other damages one
// file at a time and compares the start of the report.
std::string Expected(const std::string& name) {
    return ReadFile(fs::path(KESTRIX_RSD_TEST_DATA) / name);
}

// The writers' expected files for the options, as ship.rsd and companions.
void StandExpectedSet(const TempDir& dir, ExportOptions o) {
    WriteFile(dir / "ship.rsd", Expected((o & OPT_TEXTURES) ? "ship_textures.rsd" : "ship_plain.rsd"));
    WriteFile(dir / "ship.ply", Expected((o & OPT_SMOOTH_SHADED) ? "ship_smooth.ply" : "ship_flat.ply"));
    // The name gathers a letter per option: textures, colours and smooth shading together pick
    // ship_tcg.mat, while none of them picks ship_f.mat.
    WriteFile(dir / "ship.mat",
              Expected(std::string("ship_") + ((o & OPT_TEXTURES) ? "t" : "") + ((o & OPT_COLOURS) ? "c" : "") +
                       ((o & OPT_SMOOTH_SHADED) ? "g" : "f") + ".mat"));
    WriteFile(dir / "ship.grp", Expected((o & OPT_MAINTAIN_GROUPS) ? "ship_groups.grp" : "ship_nogroups.grp"));
}

TEST(FileSetCheck, PassesTheExpectedSetOfEveryOptionSet) {
    for (ExportOptions options = 0; options <= kAllOptions; ++options) {
        TempDir dir;
        StandExpectedSet(dir, options);
        EXPECT_EQ(CheckFileSet(dir / "ship.rsd", options), "") << "options " << options;
    }
}

TEST(FileSetCheck, FindsEachFault) {
    struct Fault {
        const char* file;
        std::string from;
        std::string to;
        const char* found;  // the start of the report
    };
    const Fault faults[] = {
        {"rsd", "NTEX=1\n", "NTEX=2\n", "ship.rsd: line 9: missing"},
        {"rsd", "TEX[0]=wood.tim\n", "TEX[0]=wood.tim\nTEX[1]=oak.tim\n", "ship.rsd: line 9: more lines"},
        {"rsd", "PLY=ship.ply", "PLY=boat.ply", "ship.rsd: line 3:"},
        {"ply", "10 4 4\n", "11 4 4\n", "ship.ply: line"},
        {"ply", "0 7 8 9 0 3 3 3 0", "0 7 8 10 0 3 3 3 0", "ship.ply: line 25:"},
        {"ply", "0 7 8 9 0 3 3 3 0", "0 7 8 9 0 3 3 4 0", "ship.ply: line 25:"},
        {"ply", "0.000000 -0.000000 -1.000000\n# Polygon", "-nan -0.000000 -1.000000\n# Polygon", "ship.ply: line 20:"},
        {"ply", "0 3 5 6 0 2 2 2 0\n", "", "ship.ply: line 25: missing"},
        {"mat", "\n4\n", "\n5\n", "ship.mat: line 4:"},
        {"mat", "3  0 G D 0 ", "3  0 G D 1 ", "ship.mat: line 9:"},
        {"mat", "2  0 G C", "3  0 G C", "ship.mat: line 8:"},
        {"mat", "1  0 G C 255 127 0", "1  0 F C 255 127 0", "ship.mat: line 7:"},
        {"mat", "1  0 G C 255 127 0", "1  0 G C 255 127", "ship.mat: line 7:"},
        {"grp", "1-2\n", "1-3\n", "ship.grp: line 8:"},
        {"grp", "Red_Paint", "Red Paint", "ship.grp: line 7:"},
        {"grp", "\n3\n", "\n4\n", "ship.grp: line 11:"},
        {"grp", "3-3\n", "3-3", "ship.grp: does not end with a line end"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.to);
        TempDir dir;
        StandExpectedSet(dir, kAllOptions);
        const std::string path = dir / (std::string("ship.") + fault.file);
        std::string content = ReadFile(path);
        const std::size_t at = content.find(fault.from);
        // Stops here if the stored file no longer holds the text to be changed; replace would
        // throw on npos.
        ASSERT_NE(at, std::string::npos);
        // Only the first occurrence is replaced, so the text in from has to be long enough to pick
        // out the intended line.
        WriteFile(path, content.replace(at, fault.from.size(), fault.to));
        const std::string report = CheckFileSet(dir / "ship.rsd", kAllOptions);
        // Comparing only the beginning leaves the rest of the wording free. An empty report,
        // meaning no fault was found, yields an empty prefix and fails the comparison.
        EXPECT_EQ(report.substr(0, std::string_view(fault.found).size()), fault.found) << report;
    }
}

}  // namespace
