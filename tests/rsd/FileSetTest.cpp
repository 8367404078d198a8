// The whole file set of one export, through the plug-in module, for every
// combination of the four options.
#include "tests/rsd/TimFixtures.h"
#include "tests/support/ExportHarness.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;

// Makes a folder the working folder while it lives.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& path) : m_before(fs::current_path()) { fs::current_path(path); }
    ~WorkingFolder() { fs::current_path(m_before); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path m_before;
};

// Three meshes: one without material, one coloured (with a blank in its
// name), one textured with wood.bmp, whose TIM image is 64 x 32 pixels.
host::ModelDescription Ship() {
    host::MeshDescription plain;
    plain.name = "Plain";
    plain.vertices = {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}};
    plain.normals = {{0, 0, 1}};
    plain.triangles = {{{0, 1, 2}, {0, 0, 0}}};

    host::MeshDescription paint;
    paint.name = "Red Paint";
    paint.materialIndex = 0;
    paint.vertices = {{0, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, {1, 1, 1, 0, 0}, {0, 1, 1, 0, 0}};
    paint.normals = {{0, 0, 1}, {1, 0, 0}};
    paint.triangles = {{{0, 1, 2}, {0, 1, 0}}, {{0, 2, 3}, {1, 1, 1}}};

    host::MeshDescription wood;
    wood.name = "Wood";
    wood.materialIndex = 1;
    wood.vertices = {{0, 0, 2, 0, 0}, {2, 0, 2, 1, 0}, {0, -2, 2, 0.5f, 1}};
    wood.normals = {{0, 0, -1}};
    wood.triangles = {{{0, 1, 2}, {0, 0, 0}}};

    return {{plain, paint, wood}, {{"Paint", {1.0f, 0.5f, 0.0f, 1}, ""}, {"Oak", {0.25f, 1.0f, 0.5f, 1}, "wood.bmp"}}};
}

std::string Expected(const std::string& name) {
    std::string text = ReadFile(fs::path(KESTRIX_RSD_TEST_DATA) / name);
#if defined(_WIN32)
    // Text mode on Windows writes each line end as CR LF.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, 1, '\r');
#endif
    return text;
}

// The expected files that each option set selects.
std::string ExpectedRsd(ExportOptions o) {
    return (o & OPT_TEXTURES) ? "ship_textures.rsd" : "ship_plain.rsd";
}
std::string ExpectedPly(ExportOptions o) {
    return (o & OPT_SMOOTH_SHADED) ? "ship_smooth.ply" : "ship_flat.ply";
}
std::string ExpectedGrp(ExportOptions o) {
    return (o & OPT_MAINTAIN_GROUPS) ? "ship_groups.grp" : "ship_nogroups.grp";
}
std::string ExpectedMat(ExportOptions o) {
    return std::string("ship_") + ((o & OPT_TEXTURES) ? "t" : "") + ((o & OPT_COLOURS) ? "c" : "") +
           ((o & OPT_SMOOTH_SHADED) ? "g" : "f") + ".mat";
}

TEST(FileSet, EveryOptionSetWritesTheExpectedFiles) {
    for (ExportOptions options = 0; options <= kAllOptions; ++options) {
        SCOPED_TRACE("options " + std::to_string(options));
        TempDir dir;
        // 4-bit with 16 palettes; 16 width units of 4 pixels, 32 rows.
        testing_support::WriteFile(dir / "wood.tim", testing_support::PalettedTim(0x08, 16, 16, 44, 16, 32));
        WorkingFolder folder(dir.path());  // the texture name is relative
        host::ModelPointer model = testing_support::MakeModel(Ship());
        const auto run = testing_support::RunExport(host::GetHandle(*model),
                                                    testing_support::ExportScript(dir / "ship.rsd", options));
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_EQ(ReadFile(dir / "ship.rsd"), Expected(ExpectedRsd(options)));
        EXPECT_EQ(ReadFile(dir / "ship.ply"), Expected(ExpectedPly(options)));
        EXPECT_EQ(ReadFile(dir / "ship.mat"), Expected(ExpectedMat(options)));
        EXPECT_EQ(ReadFile(dir / "ship.grp"), Expected(ExpectedGrp(options)));
    }
}

}  // namespace
