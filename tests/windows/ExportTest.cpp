// Exports through the plug-in module with the system's own dialogs and boxes:
// what the user sees when an export stops, and what is left on disk.
#include "platform/winsys/win32/Win32Backend.h"
#include "tests/support/ExportHarness.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using ws::ScriptAction;

// Compared character for character, line breaks included, both with the box's text and, behind its
// caption and a colon, with what the script saw.
constexpr char kMissingTextureText[] =
    "Process aborted: Texture file was not found. Check\n"
    "that the texture exists in .TIM format and that the\n"
    "file has the same name as in the material properties panel.";

host::ModelDescription Triangle(const std::string& texture) {
    // One mesh and one material. An empty texture name leaves the material without an image to
    // look for, so such a model cannot stop at a missing one.
    return {{testing_support::TriangleMesh()}, {{"Paint", {1, 0.5f, 0, 1}, texture}}};
}

struct WindowsRun {
    // In these tests -1 goes with an export stopped by a box, and 0 both with a complete export
    // and with a dialog that was left. A 0 must therefore be read together with destroyed and the
    // folder's content.
    int result;
    std::vector<ws::ShownBox> boxes;
    std::vector<std::string> seen;  // the windows the script acted on
    bool destroyed;
};

// One export of the model with the real dialogs, the script played on them.
WindowsRun Export(const host::ModelDescription& description, std::vector<ScriptAction> script) {
    // Held until the return, because IsDestroyed still asks the model after the export is over.
    host::ModelPointer model = testing_support::MakeModel(description);
    ws::Win32Backend backend(std::move(script));
    // The backend is a local object, so its pointer is taken out again right after the run; left
    // in place, it would dangle once this function returns.
    ws::SetBackend(&backend);
    const int result = testing_support::PlugIn().RunExport(host::GetHandle(*model));
    ws::SetBackend(nullptr);
    // The message after << is evaluated only when the expectation fails, that is when the list has
    // an entry, so front() is not called on an empty list.
    EXPECT_TRUE(backend.Unplayed().empty()) << backend.Unplayed().front();
    EXPECT_EQ(backend.Remaining(), 0u);
    return {result, backend.Boxes(), backend.Seen(), host::IsDestroyed(*model)};
}

bool IsEmpty(const fs::path& dir) {
    return fs::is_empty(dir);
}

TEST(WindowsExport, AMissingTimImageShowsTheErrorBoxAndWritesNothing) {
    TempDir dir;
    const WindowsRun run =
        Export(Triangle((dir.path() / "wood.bmp").string()), testing_support::ExportScript(dir / "ship.rsd"));
    EXPECT_EQ(run.result, -1);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "Texture Error");
    EXPECT_EQ(run.boxes[0].text, kMissingTextureText);
    EXPECT_EQ(run.boxes[0].type, 0x10u);  // MB_OK | MB_ICONERROR
    // The dialog, then the box itself, closed once the script had run out.
    EXPECT_EQ(run.seen, (std::vector<std::string>{"PlayStation Kestrix by Pellory",
                                                  std::string("Texture Error: ") + kMissingTextureText}));
    EXPECT_FALSE(run.destroyed);
    EXPECT_TRUE(IsEmpty(dir.path()));
}

TEST(WindowsExport, AnEmptyModelShowsTheFrameworkBox) {
    // No meshes and no script: the box comes up before any dialog, and seen holds the box alone.
    const WindowsRun run = Export({}, {});
    EXPECT_EQ(run.result, -1);
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "PlayStation Kestrix");
    EXPECT_EQ(run.boxes[0].text, "The model is empty!  Nothing exported!");
    EXPECT_EQ(run.boxes[0].type, 0u);
    EXPECT_EQ(run.seen, std::vector<std::string>{"PlayStation Kestrix: The model is empty!  Nothing exported!"});
}

TEST(WindowsExport, LeavingTheDialogWritesNothing) {
    const std::pair<const char*, ScriptAction> cases[] = {
        {"Cancel", ScriptAction::Click(ws::kIdCancel)},
        {"Escape", ScriptAction::Escape()},
        {"close box", ScriptAction::Close()},
    };
    for (const auto& [what, leave] : cases) {
        SCOPED_TRACE(what);
        // A fresh folder for each case, so that a file left by one way out cannot fail the next.
        TempDir dir;
        // The path is typed before leaving, so the export had a place to write to and the empty
        // folder shows that leaving stopped it.
        const WindowsRun run = Export(Triangle(""), {ScriptAction::Type(dir / "ship.rsd"), leave});
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.boxes.empty());
        EXPECT_FALSE(run.destroyed);
        EXPECT_TRUE(IsEmpty(dir.path()));
    }
}

TEST(WindowsExport, ACompleteExportDestroysTheModel) {
    TempDir dir;
    const WindowsRun run = Export(Triangle(""), testing_support::ExportScript(dir / "ship.rsd"));
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.destroyed);
    for (const char* name : {"ship.rsd", "ship.ply", "ship.mat", "ship.grp"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
}

}  // namespace
