// The export command through the module as the host loads it: its results and
// what it leaves on disk on every way out.
#include "platform/framework/Afx.h"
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

// The extra vertices go behind the triangle's own and serve to make the geometry file longer; the
// size limit test adds 200 of them.
host::ModelDescription ColouredTriangle(std::size_t extraVertices = 0) {
    host::MeshDescription mesh = testing_support::TriangleMesh();
    for (std::size_t i = 0; i < extraVertices; ++i) mesh.vertices.push_back({0.5f, 0.25f, 0.125f, 0, 0});
    host::MaterialDescription material;
    material.name = "Paint";
    material.diffuse = {1.0f, 0.5f, 0.0f, 1.0f};
    return {{mesh}, {material}};
}

// In the order the export writes them, descriptor first. The tests below use the index as a
// position in that order and in the result of CompleteSet, so the order must not change.
const char* const kExtensions[] = {"rsd", "ply", "mat", "grp"};

// The four files of a complete export of the model under the title "ship".
std::vector<std::string> CompleteSet(const host::ModelDescription& description) {
    // A reference made by a real export in a folder of its own. It takes a description and builds
    // a new model, because a successful export destroys the model it is given.
    TempDir dir;
    host::ModelPointer model = MakeModel(description);
    EXPECT_EQ(RunExport(host::GetHandle(*model), ExportScript(dir / "ship.rsd")).result, 0);
    std::vector<std::string> files;
    for (const char* ext : kExtensions) files.push_back(ReadFile(dir / (std::string("ship.") + ext)));
    return files;
}

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted to compare with lists
    // written in sorted order.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PlugIn, ReportsItsKindAndTitle) {
    CPlugInBase& plugIn = testing_support::PlugIn();
    EXPECT_EQ(plugIn.GetPlugInKind(), 2);
    EXPECT_STREQ(plugIn.GetMenuTitle(), "PlayStation RSD...");
}

// A null model is turned down silently, unlike an empty one, which gets a message box.
TEST(RunExport, ANullModelFailsWithoutADialog) {
    const auto run = RunExport(nullptr, {});
    EXPECT_EQ(run.result, -1);
    EXPECT_TRUE(run.dialogs.empty());
    EXPECT_TRUE(run.boxes.empty());
}

// The host has its own title under the same string id; the plug-in's box
// still shows the plug-in's, and the host's state is current again after.
TEST(RunExport, AnEmptyModelIsRefusedInThePlugInsOwnResources) {
    static const std::pair<unsigned, const char*> hostStrings[] = {{AFX_IDS_APP_TITLE, "Host Application"}};
    static const AFX_RESOURCES hostResources{hostStrings, {}};
    AFX_MODULE_STATE hostState(hostResources);
    AFX_MAINTAIN_STATE2 hostScope(&hostState);
    CWinApp hostApp(nullptr, &hostState);
    // Confirms the set-up: the host's title is the one found before the export starts. The caption
    // checked below therefore shows that the plug-in looked in its own resources.
    ASSERT_STREQ(AfxGetApp()->m_pszAppName, "Host Application");

    host::ModelPointer model = MakeModel({});
    const auto run = RunExport(host::GetHandle(*model), {});
    EXPECT_EQ(run.result, -1);
    EXPECT_TRUE(run.dialogs.empty());
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "PlayStation Kestrix");
    EXPECT_EQ(run.boxes[0].text, "The model is empty!  Nothing exported!");
    EXPECT_EQ(run.boxes[0].type, MB_OK);
    EXPECT_EQ(AfxGetModuleState(), &hostState);
    EXPECT_FALSE(host::IsDestroyed(*model));
}

TEST(RunExport, LeavingTheDialogWithoutAPathTouchesNothing) {
    // Cancel and Escape after a name was typed, and OK with the name left empty. All three count
    // as leaving, with result 0 and no box, not as a failure.
    const std::vector<ws::ScriptAction> scripts[] = {
        {ws::ScriptAction::Type("ship.rsd"), ws::ScriptAction::Click(ws::kIdCancel)},
        {ws::ScriptAction::Type("ship.rsd"), ws::ScriptAction::Escape()},
        {ws::ScriptAction::Click(ws::kIdOk)},
    };
    for (const auto& script : scripts) {
        TempDir dir;
        const fs::path before = fs::current_path();
        // The typed name is relative, so a file written by mistake would land in the current
        // folder. That is made the empty temporary one, and the old one is put back before dir
        // goes out of scope.
        fs::current_path(dir.path());
        host::ModelPointer model = MakeModel(ColouredTriangle());
        const auto run = RunExport(host::GetHandle(*model), script);
        fs::current_path(before);
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_TRUE(FilesIn(dir.path()).empty());
        EXPECT_FALSE(host::IsDestroyed(*model));
    }
}

TEST(RunExport, ACompleteExportWritesFourFilesAndEndsTheModel) {
    TempDir dir;
    host::ModelPointer model = MakeModel(ColouredTriangle());
    const auto run = RunExport(host::GetHandle(*model), ExportScript(dir / "ship.rsd"));
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.boxes.empty());
    // Success is the one outcome here that destroys the model; after a refusal, a cancel or a
    // failed write the tests find it still alive.
    EXPECT_TRUE(host::IsDestroyed(*model));
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"ship.grp", "ship.mat", "ship.ply", "ship.rsd"}));
    // The descriptor names its companions by file name alone, without the folder they were written
    // to.
    EXPECT_NE(ReadFile(dir / "ship.rsd").find("PLY=ship.ply\nMAT=ship.mat\nGRP=ship.grp\n"), std::string::npos);
}

TEST(RunExport, AModelWithMaterialsButNoMeshIsExported) {
    TempDir dir;
    host::ModelDescription description = ColouredTriangle();
    // The material is left, so this does not count as an empty model, and even the geometry file
    // is written.
    description.meshes.clear();
    host::ModelPointer model = MakeModel(description);
    EXPECT_EQ(RunExport(host::GetHandle(*model), ExportScript(dir / "ship.rsd")).result, 0);
    EXPECT_EQ(FilesIn(dir.path()).size(), 4u);
}

TEST(RunExport, CompanionsStandBesideTheDescriptor) {
    // The descriptor keeps the name exactly as typed, with or without an extension; only the
    // companions get theirs replaced or added. "ship.3ds" stays as it is and refers to "ship.ply".
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"ship.3ds", {"ship.3ds", "ship.grp", "ship.mat", "ship.ply"}},
        {"ship", {"ship", "ship.grp", "ship.mat", "ship.ply"}},
        {"a", {"a", "a.grp", "a.mat", "a.ply"}},
        {"ship.rsdx", {"ship.grp", "ship.mat", "ship.ply", "ship.rsdx"}},
    };
    for (const auto& [name, files] : cases) {
        TempDir dir;
        host::ModelPointer model = MakeModel(ColouredTriangle());
        EXPECT_EQ(RunExport(host::GetHandle(*model), ExportScript(dir / name)).result, 0) << name;
        EXPECT_EQ(FilesIn(dir.path()), files) << name;
        const std::string title = fs::path(name).stem().string();
        EXPECT_NE(ReadFile(dir / name).find("PLY=" + title + ".ply\n"), std::string::npos) << name;
    }
}

// Its companions would be written over a descriptor named .ply, .mat or .grp.
TEST(RunExport, ADescriptorNamedLikeACompanionIsRefused) {
    // The mixed case shows that capitals make no difference. The empty folder shows that the
    // refusal comes before any file is created.
    for (const char* name : {"ship.ply", "ship.MAT", "ship.Grp"}) {
        TempDir dir;
        host::ModelPointer model = MakeModel(ColouredTriangle());
        EXPECT_EQ(RunExport(host::GetHandle(*model), ExportScript(dir / name)).result, -1) << name;
        EXPECT_TRUE(FilesIn(dir.path()).empty()) << name;
    }
}

// A folder in the way of a file makes it unopenable, even for root. Earlier
// files are complete; later ones keep what stood there before.
TEST(RunExport, AFileThatCannotBeOpenedStopsTheExportThere) {
    const std::vector<std::string> complete = CompleteSet(ColouredTriangle());
    // With blocked = 2, ship.mat is a folder and ship.grp holds "old". The export must then leave
    // ship.rsd and ship.ply complete, fail at ship.mat and not touch ship.grp.
    for (std::size_t blocked = 0; blocked < 4; ++blocked) {
        TempDir dir;
        for (std::size_t i = blocked + 1; i < 4; ++i) WriteFile(dir / (std::string("ship.") + kExtensions[i]), "old");
        fs::create_directory(dir / (std::string("ship.") + kExtensions[blocked]));
        host::ModelPointer model = MakeModel(ColouredTriangle());
        EXPECT_EQ(RunExport(host::GetHandle(*model), ExportScript(dir / "ship.rsd")).result, -1);
        EXPECT_FALSE(host::IsDestroyed(*model));
        for (std::size_t i = 0; i < blocked; ++i) {
            EXPECT_EQ(ReadFile(dir / (std::string("ship.") + kExtensions[i])), complete[i]) << blocked;
        }
        for (std::size_t i = blocked + 1; i < 4; ++i) {
            EXPECT_EQ(ReadFile(dir / (std::string("ship.") + kExtensions[i])), "old") << blocked;
        }
    }
}

TEST(RunExport, AWriteErrorIsAFailure) {
    // On Linux this device opens normally but fails every write for lack of space, so the error
    // comes from writing and not from opening.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    host::ModelPointer model = MakeModel(ColouredTriangle());
    EXPECT_EQ(RunExport(host::GetHandle(*model), ExportScript("/dev/full")).result, -1);
    EXPECT_FALSE(host::IsDestroyed(*model));
}

// A child under a file-size limit that the descriptor fits and the geometry
// does not: the export fails at the geometry, and writes nothing after it.
TEST(RunExport, AFileCutShortByTheSizeLimitIsAFailure) {
    TempDir dir;
    // The limit holds for a whole process, and an unprivileged one cannot raise its hard limit
    // again, so it is set in a child to leave the other tests alone.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Going over the limit raises SIGXFSZ, which by default kills the process. When it is
        // ignored, the write fails with an error that the export can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        host::ModelPointer model = host::BuildModel(ColouredTriangle(200)).model;
        const auto run = RunExport(host::GetHandle(*model), ExportScript(dir / "ship.rsd"));
        // The child's verdict travels in its exit code, as a failed EXPECT there would not reach
        // the parent. _exit skips destructors and exit handlers, so the child's copies of dir and
        // of the test program's state are not torn down.
        _exit(run.result == -1 && !host::IsDestroyed(*model) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if a signal ended the child; the exit code means something only after this.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The reference is made in the parent, where no limit applies. ship.ply itself is not looked
    // at, since it may have been cut short.
    EXPECT_EQ(ReadFile(dir / "ship.rsd"), CompleteSet(ColouredTriangle(200))[0]);
    EXPECT_FALSE(fs::exists(dir / "ship.mat"));
    EXPECT_FALSE(fs::exists(dir / "ship.grp"));
}

TEST(RunExport, EachRunStartsAfresh) {
    TempDir dir;
    host::ModelPointer first = MakeModel(ColouredTriangle());
    // The first run is scripted with 0 where the others use the default. The second goes over the
    // same files and must match a fresh export byte for byte, so neither choices nor old contents
    // may carry over.
    EXPECT_EQ(RunExport(host::GetHandle(*first), ExportScript(dir / "ship.rsd", 0)).result, 0);
    host::ModelPointer second = MakeModel(ColouredTriangle());
    EXPECT_EQ(RunExport(host::GetHandle(*second), ExportScript(dir / "ship.rsd")).result, 0);
    const std::vector<std::string> complete = CompleteSet(ColouredTriangle());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ReadFile(dir / (std::string("ship.") + kExtensions[i])), complete[i]) << kExtensions[i];
    }
}

}  // namespace
