// The set writer against whole files: every set and file that the export
// plug-in wrote in the tests' expected data, read and written again, comes
// back byte for byte; the hand-made cube, whose files use every form the
// format allows, is written in the plug-in's layout.
#include "rsdset/DescriptorReader.h"
#include "rsdset/GrpReader.h"
#include "rsdset/MatReader.h"
#include "rsdset/PlyReader.h"
#include "rsdset/SetReader.h"
#include "rsdset/SetWriter.h"
#include "tests/rsdset/SetFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace rsdset {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

const fs::path kTestData = KESTRIX_TEST_DATA;

// Reads the set and writes it into the temporary folder under the
// descriptor's own name.
void ReadAndWrite(const fs::path& rsd, const TempDir& temp) {
    base::Diagnostics diagnostics;
    const RsdSet set = ReadRsdSet(rsd.string(), diagnostics);
    ASSERT_TRUE(diagnostics.empty()) << base::FormatDiagnostic(diagnostics.front());
    ASSERT_TRUE(WriteRsdSet(set, (temp.path() / rsd.filename()).string(), diagnostics))
        << base::FormatDiagnostic(diagnostics.front());
    EXPECT_TRUE(diagnostics.empty());
}

// Each file of the written set against the file of the same name in expected.
void ExpectSameFiles(const fs::path& written, const fs::path& expected, const std::string& name) {
    for (const char* extension : {".rsd", ".ply", ".mat", ".grp"}) {
        EXPECT_EQ(ReadFile(written / (name + extension)), ReadFile(expected / (name + extension))) << name << extension;
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(written)) ++files;
    EXPECT_EQ(files, 4u) << "a temporary file is left";
}

// The whole sets of the export's tests: the sample with its textures and
// groups, a set without them, one triangle.
TEST(SetWriter, WritesAnExportedSetBackByteForByte) {
    for (const char* set : {"sample/ship", "plain/plain", "tri/tri"}) {
        TempDir temp;
        const fs::path rsd = kTestData / "host/data" / (std::string(set) + ".rsd");
        ReadAndWrite(rsd, temp);
        ExpectSameFiles(temp.path(), rsd.parent_path(), rsd.stem().string());
    }
}

// The single files of the writers' tests, one for each option that changes
// a file: each read with its own reader and written again.
TEST(SetWriter, WritesEachExportedFileBackByteForByte) {
    const fs::path folder = kTestData / "rsd/data";
    std::set<std::string> compared;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::path& file = entry.path();
        const std::string text = ReadFile(file);
        const std::string extension = file.extension().string();
        base::Diagnostics diagnostics;
        std::string written;
        if (extension == ".rsd") {
            RsdSet set;
            ParseRsdText(text, set, diagnostics);
            written = MakeDescriptorText(set);
        } else if (extension == ".ply") {
            PlyGeometry ply;
            ParsePlyText(text, ply, diagnostics);
            written = MakePlyText(ply);
        } else if (extension == ".mat") {
            MatMaterials mat;
            ParseMatText(text, mat, diagnostics);
            written = MakeMatText(mat);
        } else if (extension == ".grp") {
            GrpGroups grp;
            ParseGrpText(text, grp, diagnostics);
            written = MakeGrpText(grp);
        } else {
            continue;
        }
        EXPECT_TRUE(diagnostics.empty()) << file.filename();
        EXPECT_EQ(written, text) << file.filename();
        compared.insert(extension);
    }
    EXPECT_EQ(compared, (std::set<std::string>{".grp", ".mat", ".ply", ".rsd"}));
}

// Exponents, tabs, CR LF, comments, quadrangles, a hexadecimal flag, lists
// and ranges of polygons, every material type, a group over two lines: the
// values are kept, the layout becomes the plug-in's.
TEST(SetWriter, WritesAHandMadeSetInThePluginsLayout) {
    TempDir temp;
    ReadAndWrite(set_fixtures::DataPath("cube") / "cube.rsd", temp);
    ExpectSameFiles(temp.path(), fs::path(KESTRIX_RSDSET_DATA) / "written", "cube");
}

TEST(SetWriter, ReportsAFileThatCannotBeWritten) {
    TempDir temp;
    base::Diagnostics diagnostics;
    RsdSet set = ReadRsdSet((set_fixtures::DataPath("cube") / "cube.rsd").string(), diagnostics);
    ASSERT_TRUE(diagnostics.empty());
    fs::create_directory(temp.path() / "cube.ply");  // a folder where the .ply file goes
    EXPECT_FALSE(WriteRsdSet(set, (temp.path() / "cube.rsd").string(), diagnostics));
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(base::FormatDiagnostic(diagnostics[0]),
              (temp.path() / "cube.ply").string() + ": error: cannot be written: it is a folder");
    EXPECT_FALSE(fs::exists(temp.path() / "cube.rsd"));

    diagnostics.clear();
    set.grp.name.clear();
    EXPECT_FALSE(WriteRsdSet(set, (temp.path() / "other.rsd").string(), diagnostics));
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].message, "not written: the set names no GRP file to write");
    EXPECT_FALSE(fs::exists(temp.path() / "other.rsd"));
}

}  // namespace
}  // namespace rsdset
