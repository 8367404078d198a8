// The options dialog as a user works it, through the scripted back end.
#include "dialog/ExportOptionsDlg.h"
#include "dialog/Resource.h"
#include "platform/winsys/ScriptedBackend.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TempDir;
using ws::ScriptAction;

// Plays scripted user actions against the export options dialog and checks what a caller can read
// from it afterwards. Each test hands a list of actions to RunDialog, which installs a scripted
// back end, runs the dialog modally and copies the results into a DialogRun. The copy outlives
// both the dialog and the back end, so tests can inspect it freely. RunDialog also checks that the
// script was used up, so a dialog that ends too early fails its test even when the path and
// options look right.
struct DialogRun {
    std::intptr_t endCode;
    std::string path;
    std::string title;
    ExportOptions options;
    std::vector<ws::ShownBox> boxes;
    std::vector<std::string> saveStarts;
};

// Runs one options dialog in the plug-in's resources against the script.
DialogRun RunDialog(std::vector<ScriptAction> script) {
    // Static, so the module state is built on the first run and shared by later ones; the scope
    // below makes it current until this function returns.
    static AFX_MODULE_STATE module(PlugInResources());
    AFX_MAINTAIN_STATE2 scope(&module);
    ws::ScriptedBackend backend(std::move(script));
    // The back end is a local object reached through this pointer, so it must be set before
    // DoModal and cleared again before the function returns.
    ws::SetBackend(&backend);
    CExportOptionsDlg dialog;
    const std::intptr_t endCode = dialog.DoModal();
    ws::SetBackend(nullptr);
    // The streamed front() is evaluated only when the check fails, which means the list has an
    // element, so it never runs on an empty list.
    EXPECT_TRUE(backend.Unplayed().empty()) << backend.Unplayed().front();
    EXPECT_EQ(backend.Remaining(), 0u);
    EXPECT_EQ(backend.Dialogs(), std::vector<std::string>{"PlayStation Kestrix by Pellory"});
    return {endCode,         dialog.GetPath().Str(),    dialog.GetFileTitle().Str(), dialog.GetOptions(),
            backend.Boxes(), backend.SaveDialogStarts()};
}

ScriptAction Browse() {
    return ScriptAction::Click(IDC_BROWSE);
}

ScriptAction Ok() {
    return ScriptAction::Click(IDOK);
}

TEST(ExportOptionsDlg, OkUntouchedGivesAnEmptyPathAndAllOptions) {
    const DialogRun run = RunDialog({Ok()});
    EXPECT_EQ(run.endCode, IDOK);
    EXPECT_EQ(run.path, "");
    EXPECT_EQ(run.options, 15);
}

TEST(ExportOptionsDlg, OptionsAreReadFromTheBoxes) {
    // All boxes start ticked, giving 15, and each click toggles one. Clearing colours takes away 2
    // and leaves 13; clearing groups as well takes away 8 and leaves 5. Two clicks on textures
    // cancel out, back to 15.
    const std::pair<std::vector<int>, ExportOptions> cases[] = {
        {{IDC_TEXTURES, IDC_COLOURS, IDC_SMOOTH_SHADED, IDC_MAINTAIN_GROUPS}, 0},
        {{IDC_COLOURS}, 13},
        {{IDC_COLOURS, IDC_MAINTAIN_GROUPS}, 5},
        {{IDC_TEXTURES, IDC_TEXTURES}, 15},
    };
    for (const auto& [cleared, options] : cases) {
        std::vector<ScriptAction> script = {ScriptAction::Type("out/ship.rsd")};
        for (const int box : cleared) script.push_back(ScriptAction::Click(box));
        script.push_back(Ok());
        const DialogRun run = RunDialog(std::move(script));
        EXPECT_EQ(run.options, options) << cleared.size();
        EXPECT_EQ(run.path, "out/ship.rsd");
    }
}

TEST(ExportOptionsDlg, EnterIsOkFromTheFileNameBox) {
    const DialogRun run = RunDialog({ScriptAction::Type("car.rsd"), ScriptAction::Enter()});
    EXPECT_EQ(run.endCode, IDOK);
    EXPECT_EQ(run.path, "car.rsd");
    EXPECT_EQ(run.title, "car");
}

TEST(ExportOptionsDlg, CancelEscapeAndTheCloseBoxEachCancel) {
    for (ScriptAction end : {ScriptAction::Click(IDCANCEL), ScriptAction::Escape(), ScriptAction::Close()}) {
        EXPECT_EQ(RunDialog({ScriptAction::Type("x.rsd"), end}).endCode, IDCANCEL);
    }
    // A script that runs out closes the dialog.
    EXPECT_EQ(RunDialog({ScriptAction::Type("x.rsd")}).endCode, IDCANCEL);
}

TEST(ExportOptionsDlg, TheTitleComesFromTheTypedPath) {
    // Only the last extension is dropped, so m.a.b gives m.a, and a name that is nothing but an
    // extension gives an empty title.
    const std::pair<const char*, const char*> cases[] = {
        {"out/ship.rsd", "ship"}, {"out/.rsd", ""}, {"ship", "ship"}, {"out/m.a.b", "m.a"}};
    for (const auto& [path, title] : cases) {
        const DialogRun run = RunDialog({ScriptAction::Type(path), Ok()});
        EXPECT_EQ(run.path, path);
        EXPECT_EQ(run.title, title);
    }
}

TEST(ExportOptionsDlg, BrowseThenCancelEmptiesTheBox) {
    // Cancelling the save dialog does not bring back the typed name: OK still ends with IDOK, but
    // the path is empty.
    const DialogRun run = RunDialog({ScriptAction::Type("typed.rsd"), Browse(), ScriptAction::CancelSave(), Ok()});
    EXPECT_EQ(run.endCode, IDOK);
    EXPECT_EQ(run.path, "");
}

TEST(ExportOptionsDlg, BrowseConfirmedFillsTheBoxAndItsEditsCount) {
    TempDir dir;
    const std::string chosen = dir / "ship.rsd";
    DialogRun run = RunDialog({Browse(), ScriptAction::SaveAs(chosen), Ok()});
    EXPECT_EQ(run.path, chosen);
    EXPECT_EQ(run.title, "ship");

    // The click goes back to the file name box, where typing appends. The path then ends in
    // ship.rsdx, and since rsdx is now the whole extension, the title stays ship.
    run = RunDialog(
        {Browse(), ScriptAction::SaveAs(chosen), ScriptAction::Click(IDC_FILENAME), ScriptAction::Type("x"), Ok()});
    EXPECT_EQ(run.path, chosen + "x");
    EXPECT_EQ(run.title, "ship");
}

TEST(ExportOptionsDlg, ANameWithoutExtensionGetsTheDefaultOne) {
    TempDir dir;
    const DialogRun run = RunDialog({Browse(), ScriptAction::SaveAs(dir / "ship"), Ok()});
    EXPECT_EQ(run.path, dir / "ship.3ds");
    EXPECT_EQ(run.title, "ship");
}

TEST(ExportOptionsDlg, ASecondBrowseStartsFromTheFirstOnesName) {
    TempDir dir;
    const std::string first = dir / "first.rsd";
    const DialogRun run =
        RunDialog({Browse(), ScriptAction::SaveAs(first), Browse(), ScriptAction::CancelSave(), Ok()});
    ASSERT_EQ(run.saveStarts.size(), 2u);
    // Each Browse records the name its save dialog opened with, so index 1 belongs to the second.
    // Its cancel then empties the box, although the first choice had been confirmed.
    EXPECT_EQ(run.saveStarts[1], first);
    EXPECT_EQ(run.path, "");
}

TEST(ExportOptionsDlg, TheSaveDialogRefusesAMissingFolder) {
    TempDir dir;
    // After the message box is closed the save dialog is still open, so the second SaveAs needs no
    // new Browse.
    const DialogRun run = RunDialog({Browse(), ScriptAction::SaveAs(dir / "missing/ship.rsd"), ScriptAction::CloseBox(),
                                     ScriptAction::SaveAs(dir / "ship.rsd"), Ok()});
    ASSERT_EQ(run.boxes.size(), 1u);
    EXPECT_EQ(run.boxes[0].caption, "Save As");
    EXPECT_EQ(run.path, dir / "ship.rsd");
}

TEST(ExportOptionsDlg, AnExistingFileNeedsAYes) {
    TempDir dir;
    const std::string existing = dir / "ship.rsd";
    testing_support::WriteFile(existing, "old");
    // Answering no returns to the save dialog, and choosing the same name asks again, hence two
    // boxes from a single Browse.
    const DialogRun run = RunDialog({Browse(), ScriptAction::SaveAs(existing), ScriptAction::AnswerBox(IDNO),
                                     ScriptAction::SaveAs(existing), ScriptAction::AnswerBox(IDYES), Ok()});
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes[0].caption, "Confirm Save As");
    // The mask keeps just the button bits, so an icon flag in the type does not affect the
    // comparison.
    EXPECT_EQ(run.boxes[0].type & ws::kBoxButtonMask, ws::kBoxYesNo);
    EXPECT_EQ(run.path, existing);
}

}  // namespace
