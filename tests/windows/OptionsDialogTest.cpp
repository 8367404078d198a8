// The options dialog as the system runs it: the window that the system made
// from the template, and the user's actions played on its real controls.
#include "ExportOptionsDlg.h"
#include "Resource.h"
#include "TestSupport.h"
#include "Win32Backend.h"
#include "WindowSnapshot.h"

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

}  // namespace
