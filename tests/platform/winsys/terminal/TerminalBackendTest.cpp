// The options dialog worked through the terminal back end on a fake terminal:
// what the user sees, and what their keys do.
#include "dialog/ExportOptionsDlg.h"
#include "dialog/Resource.h"
#include "tests/platform/winsys/terminal/FakeTerminal.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using Kind = ws::terminal::Key::Kind;

// What one run leaves behind. The path and options are read from the dialog however it ended, so a
// test must look at endCode before it relies on them.
struct DialogRun {
    std::intptr_t endCode;
    std::string path;
    ExportOptions options;
    std::vector<Screen> screens;
};

// Runs one options dialog against the keys, by default on an 80 x 24 terminal.
DialogRun RunDialog(std::vector<Key> keys, int width = 80, int height = 24) {
    // Static, so the module state is built on the first run and shared by the later ones. The
    // scope below makes it current until this function returns.
    static AFX_MODULE_STATE module(PlugInResources());
    AFX_MAINTAIN_STATE2 scope(&module);
    TerminalRig rig = MakeRig(width, height);
    // The keys are queued before DoModal, which does not return until the dialog has ended. A list
    // that does not end the dialog itself is still safe to pass: once it runs out the dialog
    // closes with IDCANCEL.
    rig.terminal->Push(std::move(keys));
    ws::SetBackend(rig.backend.get());
    CExportOptionsDlg dialog;
    const std::intptr_t endCode = dialog.DoModal();
    // SetBackend was given a raw pointer and rig owns the back end, so the pointer is cleared
    // before rig goes out of scope.
    ws::SetBackend(nullptr);
    // Checked here so that every run, cancelled or not, shows that the terminal was closed as
    // often as it was opened.
    EXPECT_FALSE(rig.terminal->open) << "the terminal was not given back";
    EXPECT_EQ(rig.terminal->opens, rig.terminal->closes);
    return {endCode, dialog.GetPath().Str(), dialog.GetOptions(), rig.terminal->screens};
}

// Rows count from 0. The text must have at least that many line breaks before the row: a failed
// find gives npos, and npos + 1 wraps to 0, the top of the text. A last row without a line break
// is returned whole.
std::string Line(const std::string& text, int row) {
    std::size_t start = 0;
    for (int i = 0; i < row; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

// The raw string starts with a line break of its own, which is why the test puts "\n" before the
// screen's text. Rows carry no trailing blanks. The 57 x 17 dialog is centred with halves rounded
// down: (80 - 57) / 2 = 11 columns to its left and (24 - 17) / 2 = 3 rows above it.
constexpr const char* kOptionsScreen = R"(



           ┌ PlayStation Kestrix by Pellory ────────────────────[X]┐
           │                                                       │
           │ ┌ Filename ─────────────────────────────────────────┐ │
           │ │                                                   │ │
           │ │ [                                    ] [Browse...]│ │
           │ │                                                   │ │
           │ └───────────────────────────────────────────────────┘ │
           │ ┌ Export Options ───────────────────────────────────┐ │
           │ │                                                   │ │
           │ │ [x] Textures              [x] Smooth Shaded       │ │
           │ │                                                   │ │
           │ │ [x] Colours               [x] Maintain Groups     │ │
           │ └───────────────────────────────────────────────────┘ │
           │                                                       │
           │               [> OK <]       [ Cancel ]               │
           │                                                       │
           └───────────────────────────────────────────────────────┘




)";

TEST(TerminalOptionsDialog, DrawsTheTemplateWithMnemonicsDefaultButtonAndFocus) {
    const DialogRun run = RunDialog({});
    ASSERT_EQ(run.screens.size(), 1u);
    const Screen& screen = run.screens[0];
    EXPECT_EQ("\n" + screen.text, kOptionsScreen);
    // The edit box's field, then each mnemonic letter, underlined.
    EXPECT_EQ(Line(screen.underlined, 7), "                ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^   ^");
    // Carets mark cells by column: 19 is the T of Textures, 45 the S of Smooth Shaded. In row 14
    // the second mark is at 54, the G of Groups, not the M of Maintain.
    EXPECT_EQ(Line(screen.underlined, 12), "                   ^                         ^");
    EXPECT_EQ(Line(screen.underlined, 14), "                   ^                                  ^");
    EXPECT_EQ(Line(screen.underlined, 17), "                              ^             ^");
    EXPECT_EQ(Line(screen.bold, 17), "                           ^^^^^^^^");
    EXPECT_EQ(Line(screen.reversed, 3), "           " + std::string(57, '^'));
    // The first tab stop, the file-name box, has the focus: the caret is in it.
    EXPECT_TRUE(screen.caretShown);
    EXPECT_EQ(screen.caretColumn, 16);
    EXPECT_EQ(screen.caretRow, 7);
    EXPECT_EQ(run.endCode, IDCANCEL);  // the keys ran out: closed
}

// Each case starts from a new dialog with the focus in the edit box and all four boxes ticked.
TEST(TerminalOptionsDialog, KeysActAsTheDesktopDialogManagerHasThem) {
    const Key enter = Press(Kind::Enter), tab = Press(Kind::Tab), space = Type(" ")[0];
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::intptr_t endCode;
        std::string path;
        ExportOptions options;
    };
    // The options are a sum of bits, 15 with every box ticked: Textures 1, Colours 2, Smooth
    // Shaded 4, Maintain Groups 8. So "tg" leaves 15 - 1 - 8 = 6. Both Colours and Cancel
    // underline a C; from the edit box, Alt+C goes to Colours. Clicks are column, then row, on the
    // screen above: (65, 3) is the X of the close mark.
    const Case cases[] = {
        {"Enter untouched", {enter}, IDOK, "", 15},
        {"typed path, Alt+C clears Colours", Keys({Type("out/ship.rsd"), {Alt('c'), enter}}), IDOK, "out/ship.rsd", 13},
        {"letters in the edit box are text", Keys({Type("tcsg"), {enter}}), IDOK, "tcsg", 15},
        {"bare letters outside it are mnemonics", Keys({{tab}, Type("tg"), {enter}}), IDOK, "", 6},
        {"Space toggles the focused box", {tab, tab, space, enter}, IDOK, "", 14},
        {"Space twice toggles it back", {tab, tab, tab, space, space, enter}, IDOK, "", 15},
        {"Shift+Tab wraps to the last tab stop", {Press(Kind::BackTab), space, enter}, IDOK, "", 7},
        {"Enter on the focused Cancel", {tab, tab, tab, tab, tab, enter}, IDCANCEL, "", 15},
        {"Alt+O is OK", Keys({Type("a.rsd"), {Alt('O')}}), IDOK, "a.rsd", 15},
        {"Escape", Keys({Type("a.rsd"), {Press(Kind::Escape)}}), IDCANCEL, "", 15},
        {"the close key", Keys({Type("a.rsd"), {Press(Kind::Close)}}), IDCANCEL, "", 15},
        {"a click on the close mark", {ClickAt(65, 3)}, IDCANCEL, "", 15},
        {"a click on a box and on OK", {ClickAt(16, 14), ClickAt(30, 17)}, IDOK, "", 13},
        {"line editing",
         Keys({Type("abcd"),
               {Press(Kind::Left), Press(Kind::Left), Press(Kind::Backspace), Press(Kind::Delete), Press(Kind::Home)},
               Type("X"),
               {Press(Kind::End)},
               Type("Z"),
               {enter}}),
         IDOK, "XadZ", 15},
        {"UTF-8 edited a character at a time",
         Keys({Type("d\xC3\xA9j\xC3\xA0"),
               {Press(Kind::Backspace), Press(Kind::Left), Press(Kind::Backspace)},
               {enter}}),
         IDOK, "dj", 15},
        // Alt+B reaches Browse; the save-file dialog cancelled empties the box.
        {"an & typed in the box is no mnemonic", Keys({Type("a&b"), {Alt('b'), Press(Kind::Escape), Alt('o')}}), IDOK,
         "", 15},
    };
    // In the line editing case "abcd" loses b to Backspace and c to Delete, then gains X in front
    // and Z behind: "XadZ". In the UTF-8 case each Backspace must take both bytes of an accented
    // letter, which leaves "dj".
    for (const Case& c : cases) {
        const DialogRun run = RunDialog(c.keys);
        EXPECT_EQ(run.endCode, c.endCode) << c.what;
        // After a cancel only the end code counts; the path and options in such a row are not
        // compared.
        if (run.endCode == IDOK) {
            EXPECT_EQ(run.path, c.path) << c.what;
            EXPECT_EQ(run.options, c.options) << c.what;
        }
    }
}

TEST(TerminalOptionsDialog, TheEditBoxScrollsSidewaysToKeepTheCaretInView) {
    const std::string path = "/a/rather/long/folder/name/that/does/not/fit/in/the/box/ship.rsd";
    const DialogRun run = RunDialog(Keys({Type(path), {Press(Kind::Home), Press(Kind::Escape)}}));
    ASSERT_GE(run.screens.size(), 2u);
    // Counted from the end, so it does not matter how many screens the typing drew: the last is
    // the one after Home, as Escape draws no other. The field has 36 cells from column 16. With
    // the caret behind the 64 characters, the last 35 show and the caret takes the final cell, 16
    // + 35 = 51.
    const Screen& typed = run.screens[run.screens.size() - 2];
    EXPECT_EQ(Line(typed.text, 7), "           │ │ [at/does/not/fit/in/the/box/ship.rsd ] [Browse...]│ │");
    EXPECT_EQ(typed.caretColumn, 51);
    const Screen& home = run.screens.back();
    EXPECT_EQ(Line(home.text, 7), "           │ │ [/a/rather/long/folder/name/that/does] [Browse...]│ │");
    EXPECT_EQ(home.caretColumn, 16);
}

// The dialog takes 57 x 17 cells. On a smaller terminal the user is told so,
// the keys do nothing, and Escape still cancels.
TEST(TerminalOptionsDialog, ATerminalTooSmallSaysHowLargeItMustBe) {
    // The message wraps at the terminal's width without splitting a size such as 57 x 17. The line
    // ending in "or" has 51 characters; " press" makes it 57, which fits in 57 columns but not in
    // 56.
    const std::pair<std::pair<int, int>, const char*> cases[] = {
        {{56, 17},
         "The terminal is too small for the dialog: it needs\n57 x 17 characters, and has 56 x 17. Enlarge it, or\n"
         "press Escape to cancel."},
        {{57, 16},
         "The terminal is too small for the dialog: it needs\n57 x 17 characters, and has 57 x 16. Enlarge it, or "
         "press\nEscape to cancel."},
        {{20, 30},
         "The terminal is too\nsmall for the\ndialog: it needs\n57 x 17 characters,\nand has 20 x 30.\nEnlarge it, or "
         "press\n"
         "Escape to cancel."},
    };
    for (const auto& [size, text] : cases) {
        // Enter would end a working dialog with IDOK, so IDCANCEL shows that it was ignored.
        const DialogRun run =
            RunDialog(Keys({Type("x"), {Press(Kind::Enter), Press(Kind::Escape)}}), size.first, size.second);
        EXPECT_EQ(run.endCode, IDCANCEL);
        ASSERT_FALSE(run.screens.empty());
        for (const Screen& screen : run.screens) EXPECT_TRUE(screen.text.starts_with(text)) << screen.text;
    }
    // Exactly the needed size is enough: the frame then starts at row 0, column 0, with no margin.
    const DialogRun fits = RunDialog({Press(Kind::Enter)}, 57, 17);
    EXPECT_EQ(fits.endCode, IDOK);
    ASSERT_FALSE(fits.screens.empty());
    EXPECT_EQ(Line(fits.screens[0].text, 0), "┌ PlayStation Kestrix by Pellory ────────────────────[X]┐");
}

}  // namespace
