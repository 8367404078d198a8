// Faults injected at each step of an export that touches a file: each output
// file in turn fails while being written, and each TIM image in turn cannot
// be read. Every fault must end the export with -1 and leave exactly what the
// files written before it made, nothing after it, and the model to the host.
#include "platform/framework/Afx.h"
#include "tests/rsd/TimFixtures.h"
#include "tests/support/ExportHarness.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::ExportScript;
using testing_support::MakeModel;
using testing_support::ReadFile;
using testing_support::RunExport;
using testing_support::TempDir;
using testing_support::WriteFile;

const char* const kExtensions[] = {"rsd", "ply", "mat", "grp"};

std::string OutputPath(const TempDir& dir, std::size_t file) {
    return dir / (std::string("ship.") + kExtensions[file]);
}

// A 4-bit TIM image with one 16-colour palette, 8 by 4 pixels.
std::string FourBitTim() {
    return testing_support::PalettedTim(0x08, 16, 1, 44, 2, 4);
}

// A textured, coloured mesh and many empty meshes with long names, so that
// each file of the set is larger than the one before it: a file-size limit
// just below one file's size lets every earlier file through whole.
host::ModelDescription GrowingSet(const TempDir& dir) {
    host::MeshDescription hull = testing_support::TriangleMesh();
    for (int i = 1; i < 20; ++i) hull.triangles.push_back(hull.triangles.front());
    host::ModelDescription description{{hull}, {}};
    for (int i = 0; i < 40; ++i) {
        host::MeshDescription empty;
        empty.name = "AnEmptyMeshWithALongName" + std::to_string(i);
        description.meshes.push_back(empty);
    }
    host::MaterialDescription paint;
    paint.name = "Paint";
    paint.diffuse = {1.0f, 0.5f, 0.0f, 1.0f};
    paint.diffuseTexture = dir / "hull.bmp";
    description.materials.push_back(paint);
    WriteFile(dir / "hull.tim", FourBitTim());
    return description;
}

// The four files of a complete export into dir; each must be larger than the
// one before it.
std::vector<std::string> CompleteGrowingSet(const TempDir& dir) {
    host::ModelPointer model = MakeModel(GrowingSet(dir));
    EXPECT_EQ(RunExport(host::GetHandle(*model), ExportScript(OutputPath(dir, 0))).result, 0);
    std::vector<std::string> files;
    for (std::size_t i = 0; i < 4; ++i) files.push_back(ReadFile(OutputPath(dir, i)));
    for (std::size_t i = 1; i < 4; ++i) EXPECT_LT(files[i - 1].size(), files[i].size()) << kExtensions[i];
    return files;
}

// What a failed export leaves: the files before the failing one complete, the
// ones after it as they were.
void ExpectEarlierCompleteLaterUntouched(const TempDir& dir, const std::vector<std::string>& complete,
                                         std::size_t failing) {
    for (std::size_t i = 0; i < failing; ++i) EXPECT_EQ(ReadFile(OutputPath(dir, i)), complete[i]) << kExtensions[i];
    for (std::size_t i = failing + 1; i < 4; ++i) EXPECT_EQ(ReadFile(OutputPath(dir, i)), "old") << kExtensions[i];
}

// Stands "old" at every output path but the failing one's.
void StandOldFilesBut(const TempDir& dir, std::size_t failing) {
    for (std::size_t i = 0; i < 4; ++i) {
        fs::remove(OutputPath(dir, i));
        if (i != failing) WriteFile(OutputPath(dir, i), "old");
    }
}

// Each file in turn is a link to the full device: its writes fail.
TEST(WriteFaults, AFullDeviceAtEachFileStopsTheExportThere) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    const std::vector<std::string> complete = CompleteGrowingSet(dir);
    for (std::size_t failing = 0; failing < 4; ++failing) {
        SCOPED_TRACE(kExtensions[failing]);
        StandOldFilesBut(dir, failing);
        fs::create_symlink("/dev/full", OutputPath(dir, failing));
        host::ModelPointer model = MakeModel(GrowingSet(dir));
        const auto run = RunExport(host::GetHandle(*model), ExportScript(OutputPath(dir, 0)));
        EXPECT_EQ(run.result, -1);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_FALSE(host::IsDestroyed(*model));
        ExpectEarlierCompleteLaterUntouched(dir, complete, failing);
    }
}

// Each file in turn is one byte larger than the file-size limit of the
// process that exports, a child here; every file before it fits.
TEST(WriteFaults, AFileSizeLimitAtEachFileStopsTheExportThere) {
    TempDir dir;
    const std::vector<std::string> complete = CompleteGrowingSet(dir);
    for (std::size_t failing = 0; failing < 4; ++failing) {
        SCOPED_TRACE(kExtensions[failing]);
        StandOldFilesBut(dir, failing);
        const rlim_t limit = complete[failing].size() - 1;
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limits{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &limits) != 0) _exit(2);
            host::ModelPointer model = host::BuildModel(GrowingSet(dir)).model;
            const auto run = RunExport(host::GetHandle(*model), ExportScript(OutputPath(dir, 0)));
            _exit(run.result == -1 && run.boxes.empty() && !host::IsDestroyed(*model) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the export did not fail alone, or ended the model";
        ExpectEarlierCompleteLaterUntouched(dir, complete, failing);
        // What reached the disk of the failing file is the start of it.
        const std::string cut = ReadFile(OutputPath(dir, failing));
        EXPECT_EQ(cut, complete[failing].substr(0, cut.size()));
    }
}

// Three textures; each image in turn is missing, or a folder, which opens on
// some systems but cannot be read as a file, even by root.
TEST(TextureFaults, AnImageThatCannotBeReadStopsTheExportBeforeAnyFile) {
    enum class Fault { Missing, Folder };
    for (const Fault fault : {Fault::Missing, Fault::Folder}) {
        for (std::size_t failing = 0; failing < 3; ++failing) {
            SCOPED_TRACE(testing::Message() << (fault == Fault::Missing ? "missing " : "folder ") << failing);
            TempDir dir;
            host::ModelDescription description = GrowingSet(dir);
            description.materials.clear();
            const char* const names[] = {"a", "b", "c"};
            for (std::size_t i = 0; i < 3; ++i) {
                host::MaterialDescription material;
                material.name = names[i];
                material.diffuseTexture = dir / (std::string(names[i]) + ".bmp");
                description.materials.push_back(material);
                const std::string image = dir / (std::string(names[i]) + ".tim");
                if (i != failing) {
                    WriteFile(image, FourBitTim());
                } else if (fault == Fault::Folder) {
                    fs::create_directory(image);
                }
            }
            WriteFile(OutputPath(dir, 0), "old");
            host::ModelPointer model = MakeModel(description);
            const auto run = RunExport(host::GetHandle(*model), ExportScript(OutputPath(dir, 0)));
            EXPECT_EQ(run.result, -1);
            ASSERT_EQ(run.boxes.size(), 1u);
            EXPECT_EQ(run.boxes[0].caption, "Texture Error");
            EXPECT_EQ(run.boxes[0].text,
                      "Process aborted: Texture file was not found. Check\n"
                      "that the texture exists in .TIM format and that the\n"
                      "file has the same name as in the material properties panel.");
            EXPECT_EQ(run.boxes[0].type, MB_OK | MB_ICONERROR);
            EXPECT_FALSE(host::IsDestroyed(*model));
            EXPECT_EQ(ReadFile(OutputPath(dir, 0)), "old");
            for (std::size_t i = 1; i < 4; ++i) EXPECT_FALSE(fs::exists(OutputPath(dir, i))) << kExtensions[i];
        }
    }
}

}  // namespace
