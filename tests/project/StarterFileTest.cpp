// `kestrix build --init`'s starter file: the models found, and a file that the
// project file's reader takes.
#include "project/StarterFile.h"

#include "project/ProjectFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Fills a folder with empty files, checks which ones count as models, then writes a starter
// project file there and reads it back. The order matters: the models must exist before the file
// is written, and the refused second write needs the file left by the first. The other test
// formats and parses a starter text in memory, without a folder.
TEST(StarterFile, ListsTheModelsOfTheFolder) {
    TempDir folder;
    for (const char* file : {"ship.ms3d", "ship.obj", "models/Boat.GLB", "models/raft.gltf", "my boat.gltf",
                             ".hidden/x.obj", "out/ship.obj", "build/y.obj", "notes.txt", "ship.mtl"}) {
        std::filesystem::create_directories((folder.path() / file).parent_path());
        WriteFile(folder.path() / file, "");
    }
    // Paths come back relative to the folder and sorted. The upper-case extension and the name
    // with a blank count, while whatever lies in .hidden, out and build is passed over.
    const std::vector<std::string> files = project::FindModelFiles(folder.path().string());
    EXPECT_EQ(files, (std::vector<std::string>{"models/Boat.GLB", "models/raft.gltf", "my boat.gltf", "ship.ms3d",
                                               "ship.obj"}));

    const std::string path = folder / "kestrix.toml";
    std::string error;
    ASSERT_TRUE(project::WriteStarterProjectFile(path, error)) << error;
    EXPECT_EQ(ReadFile(path), ReadFile(std::filesystem::path(KESTRIX_PROJECT_TEST_DATA) / "starter.toml"));
    project::Project project;
    base::Diagnostics diagnostics;
    // The message is formatted only on failure, so the first diagnostic is not touched when the
    // list is empty.
    ASSERT_TRUE(project::ReadProjectFile(path, project, diagnostics)) << base::FormatDiagnostic(diagnostics[0]);
    std::vector<std::string> names;
    for (const project::ModelEntry& model : project.models) names.push_back(model.name);
    // Names come from the file name without folder and extension, with a blank turned into a
    // hyphen. ship.ms3d takes "ship" first, so ship.obj adds its extension to stay distinct.
    EXPECT_EQ(names, (std::vector<std::string>{"Boat", "raft", "my-boat", "ship", "ship-obj"}));

    // A project file that stands there is left alone.
    EXPECT_FALSE(project::WriteStarterProjectFile(path, error));
    EXPECT_EQ(error, path + ": a project file stands there already; it was left as it is");
}

TEST(StarterFile, WithoutModelsSaysHowToAddOne) {
    const std::string text = project::FormatStarterProjectFile({});
    // The example entry is commented out, which is why the text below parses to a project with no
    // models.
    EXPECT_NE(text.find("# No model file was found here; add each as:\n# [models.ship]\n# file = \"ship.ms3d\"\n"),
              std::string::npos);
    project::Project project;
    base::Diagnostics diagnostics;
    EXPECT_TRUE(project::ParseProjectFile(text, "kestrix.toml", project, diagnostics));
    EXPECT_TRUE(project.models.empty());
}

}  // namespace
