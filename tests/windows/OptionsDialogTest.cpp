// The options dialog as the system runs it: the window that the system made
// from the template, and the user's actions played on its real controls.
#include "dialog/ExportOptionsDlg.h"
#include "dialog/Resource.h"
#include "platform/winsys/win32/Win32Backend.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/WindowSnapshot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testing_support::TempDir;
using windows_testing::DialogSnapshot;
using windows_testing::PixelRect;
using ws::ScriptAction;

constexpr char kCaption[] = "PlayStation Kestrix by Pellory";

AFX_MODULE_STATE& PlugInModule() {
    static AFX_MODULE_STATE module(PlugInResources());
    return module;
}

struct Expected {
    int id;
    const char* className;
    const char* text;
    std::uint32_t style;
    std::uint32_t extendedStyle;
    int x, y, width, height;
};
// The template's controls, in template order, which is also the tab order,
// as the system shows them: its dialog manager gives every control
// WS_EX_NOPARENTNOTIFY, and draws the edit box's WS_BORDER as a sunken client
// edge (WS_EX_CLIENTEDGE), as it does for every bordered edit box of a dialog.
constexpr Expected kControls[] = {
    {65535, "Button", "Filename", 0x50000007, 0x4, 7, 7, 206, 34},
    {2004, "Edit", "", 0x50010080, 0x204, 14, 19, 147, 14},
    {2005, "Button", "&Browse...", 0x50010000, 0x4, 168, 19, 38, 14},
    {65535, "Button", "Export Options", 0x50000007, 0x4, 7, 48, 206, 46},
    {2000, "Button", "&Textures", 0x50010003, 0x4, 14, 61, 96, 10},
    {2001, "Button", "&Colours", 0x50010003, 0x4, 14, 77, 72, 10},
    {1, "Button", "&OK", 0x50010001, 0x4, 52, 102, 50, 14},
    {2, "Button", "&Cancel", 0x50010000, 0x4, 118, 102, 50, 14},
    {2002, "Button", "&Smooth Shaded", 0x50010003, 0x4, 117, 61, 91, 10},
    {2014, "Button", "Maintain &Groups", 0x50010003, 0x4, 117, 77, 67, 10},
};
// Takes a snapshot of the window once it has been set up.
class SnapshotDlg : public CExportOptionsDlg {
public:
    DialogSnapshot snapshot;
    std::vector<unsigned> checked;
    std::vector<PixelRect> expectedRects;  // of kControls, as the system converts dialog units

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CExportOptionsDlg::OnInitDialog();
        snapshot = windows_testing::SnapshotDialog(m_hWnd);
        for (int id : {IDC_TEXTURES, IDC_COLOURS, IDC_SMOOTH_SHADED, IDC_MAINTAIN_GROUPS}) {
            checked.push_back(IsDlgButtonChecked(id));
        }
        for (const Expected& control : kControls) {
            expectedRects.push_back(
                windows_testing::DialogUnitsToPixels(m_hWnd, control.x, control.y, control.width, control.height));
        }
        return result;
    }
};

TEST(OptionsDialog, TheSystemBuildsItFromTheTemplate) {
    AFX_MAINTAIN_STATE2 scope(&PlugInModule());
    ws::Win32Backend backend(std::vector<ScriptAction>{});
    ws::SetBackend(&backend);
    SnapshotDlg dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);  // closed once the empty script has run out
    ws::SetBackend(nullptr);

    const DialogSnapshot& seen = dialog.snapshot;
    EXPECT_EQ(seen.style & 0x80C800C0u, 0x80C800C0u);
    EXPECT_EQ(seen.caption, kCaption);
    EXPECT_EQ(seen.fontName, "MS Sans Serif");
    EXPECT_EQ(dialog.checked, (std::vector<unsigned>{1, 1, 1, 1}));

    ASSERT_EQ(seen.controls.size(), std::size(kControls));
    for (std::size_t i = 0; i < std::size(kControls); ++i) {
        const Expected& want = kControls[i];
        const windows_testing::ControlSnapshot& control = seen.controls[i];
        SCOPED_TRACE(want.text);
        EXPECT_EQ(control.id, want.id);
        EXPECT_EQ(control.className, want.className);
        EXPECT_EQ(control.text, want.text);
        EXPECT_EQ(control.style, want.style);
        EXPECT_EQ(control.extendedStyle, want.extendedStyle);
        EXPECT_EQ(control.rect, dialog.expectedRects[i]);
    }
}

struct DialogRun {
    std::intptr_t endCode;
    std::string path;
    std::string title;
    ExportOptions options;
    std::vector<std::string> seen;  // the windows the script acted on
};

// Runs the options dialog against the script, as the export command does.
DialogRun RunDialog(std::vector<ScriptAction> script) {
    AFX_MAINTAIN_STATE2 scope(&PlugInModule());
    ws::Win32Backend backend(std::move(script));
    ws::SetBackend(&backend);
    CExportOptionsDlg dialog;
    const std::intptr_t endCode = dialog.DoModal();
    ws::SetBackend(nullptr);
    EXPECT_TRUE(backend.Unplayed().empty()) << backend.Unplayed().front();
    EXPECT_EQ(backend.Remaining(), 0u);
    EXPECT_EQ(backend.Dialogs(), std::vector<std::string>{kCaption});
    return {endCode, dialog.GetPath().Str(), dialog.GetFileTitle().Str(), dialog.GetOptions(), backend.Seen()};
}

ScriptAction Browse() {
    return ScriptAction::Click(IDC_BROWSE);
}

ScriptAction Ok() {
    return ScriptAction::Click(IDOK);
}

TEST(OptionsDialog, KeysAndClicksOnTheRealControls) {
    struct Case {
        const char* what;
        std::vector<ScriptAction> script;
        std::intptr_t endCode;
        const char* path;
        ExportOptions options;
    };
    const Case cases[] = {
        {"typed, Colours cleared, Enter",
         {ScriptAction::Type("C:\\out\\ship.rsd"), ScriptAction::Click(IDC_COLOURS), ScriptAction::Enter()},
         IDOK,
         "C:\\out\\ship.rsd",
         13},
        {"Textures and Maintain Groups cleared, OK",
         {ScriptAction::Click(IDC_TEXTURES), ScriptAction::Click(IDC_MAINTAIN_GROUPS), Ok()},
         IDOK,
         "",
         6},
        {"Cancel", {ScriptAction::Type("a.rsd"), ScriptAction::Click(IDCANCEL)}, IDCANCEL, "", 0},
        {"Escape", {ScriptAction::Type("a.rsd"), ScriptAction::Escape()}, IDCANCEL, "", 0},
        {"the close box", {ScriptAction::Type("a.rsd"), ScriptAction::Close()}, IDCANCEL, "", 0},
        {"typed, then Browse cancelled",
         {ScriptAction::Type("a.rsd"), Browse(), ScriptAction::CancelSave(), Ok()},
         IDOK,
         "",
         15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DialogRun run = RunDialog(c.script);
        EXPECT_EQ(run.endCode, c.endCode);
        if (c.endCode != IDOK) continue;
        EXPECT_EQ(run.path, c.path);
        EXPECT_EQ(run.options, c.options);
    }
}

TEST(OptionsDialog, BrowseTakesTheNameConfirmedInTheSystemsFileDialog) {
    TempDir dir;
    const std::string chosen = dir / "ship.rsd";
    const DialogRun run = RunDialog({Browse(), ScriptAction::SaveAs(chosen), Ok()});
    EXPECT_EQ(run.path, chosen);
    EXPECT_EQ(run.title, "ship");
    EXPECT_EQ(run.seen, (std::vector<std::string>{kCaption, "Save As", kCaption}));

    // A second Browse opens where the first one confirmed: a bare name lands there.
    const DialogRun again =
        RunDialog({Browse(), ScriptAction::SaveAs(chosen), Browse(), ScriptAction::SaveAs("other.rsd"), Ok()});
    EXPECT_EQ(again.path, dir / "other.rsd");
}

TEST(OptionsDialog, TheFileDialogAsksBeforeAnExistingFileAndRefusesAMissingFolder) {
    TempDir dir;
    const std::string existing = dir / "old.rsd";
    testing_support::WriteFile(existing, "old");

    // The overwrite question answered No keeps the file dialog open; Yes takes the name.
    const DialogRun no = RunDialog(
        {Browse(), ScriptAction::SaveAs(existing), ScriptAction::AnswerBox(IDNO), ScriptAction::CancelSave(), Ok()});
    EXPECT_EQ(no.path, "");
    ASSERT_EQ(no.seen.size(), 5u);
    EXPECT_EQ(no.seen[1], "Save As");
    EXPECT_NE(no.seen[2].find("already exists"), std::string::npos) << no.seen[2];
    EXPECT_EQ(no.seen[3], "Save As");
    const DialogRun yes = RunDialog({Browse(), ScriptAction::SaveAs(existing), ScriptAction::AnswerBox(IDYES), Ok()});
    EXPECT_EQ(yes.path, existing);

    // A name in a folder that does not exist is refused with a box.
    const DialogRun missing = RunDialog({Browse(), ScriptAction::SaveAs(dir / "no such folder\\ship.rsd"),
                                         ScriptAction::CloseBox(), ScriptAction::CancelSave(), Ok()});
    EXPECT_EQ(missing.path, "");
    ASSERT_EQ(missing.seen.size(), 5u);
    EXPECT_NE(missing.seen[2], "Save As");  // the refusal, in a box
    EXPECT_EQ(missing.seen[3], "Save As");
}

// The file dialog gives a name typed without an extension the selected
// filter's extension, or the default one under a filter of any extension.
TEST(OptionsDialog, TheFileDialogGetsTheFiltersAndTheDefaultExtension) {
    TempDir dir;
    const std::pair<std::string, std::string> filters[] = {{"PlayStation RSD Files (*.rsd)", "*.rsd"},
                                                           {"All Files (*.*)", "*.*"}};
    const std::pair<int, const char*> cases[] = {{1, "ship.rsd"}, {2, "ship.3ds"}};
    for (const auto& [filterIndex, expected] : cases) {
        ws::Win32Backend backend({ScriptAction::SaveAs(dir / "ship")});
        ws::SaveFileRequest request;
        request.filters = filters;
        request.filterIndex = filterIndex;
        request.defaultExtension = "3ds";
        request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
        EXPECT_TRUE(backend.RunSaveFileDialog(request));
        EXPECT_EQ(request.fileName, dir / expected);
        EXPECT_EQ(backend.Seen(), std::vector<std::string>{"Save As"});
    }
}

}  // namespace
