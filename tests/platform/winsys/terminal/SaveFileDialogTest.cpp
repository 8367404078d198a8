// The save-file dialog behind Browse, drawn in the terminal: listing,
// moving between folders, the filters, and the rules around the name.
#include "dialog/ExportOptionsDlg.h"
#include "dialog/Resource.h"
#include "platform/winsys/terminal/SaveFileDialog.h"
#include "tests/platform/winsys/terminal/FakeTerminal.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using Kind = ws::terminal::Key::Kind;
namespace fs = std::filesystem;

// Case is ignored and a pattern must cover the whole name, so "ship.rsd.bak" fails "*.rsd". "?"
// stands for exactly one character, and "*.*" also takes a name without a dot. Patterns are
// separated by semicolons, with blanks allowed between them, and an empty list matches nothing.
TEST(SaveFileFilter, MatchesAsOnTheDesktop) {
    const struct {
        const char* name;
        const char* patterns;
        bool matches;
    } cases[] = {
        {"ship.rsd", "*.rsd", true},  {"SHIP.RSD", "*.rsd", true},   {"ship.rsd.bak", "*.rsd", false},
        {"shiprsd", "*.rsd", false},  {"ship", "*.*", true},         {"ship.ply", "*.rsd; *.ply", true},
        {"a.rsd", "?.rsd", true},     {"ab.rsd", "?.rsd", false},    {"x.rsd", "", false},
        {"a.b.rsd", "*.*.rsd", true}, {"ship.rsd", "s*p.r?d", true}, {"ship.rs", "*.rsd", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ws::terminal::MatchesFilter(c.name, c.patterns), c.matches) << c.name << " " << c.patterns;
    }
}

// A folder with models, another kind of file, a sub-folder and hidden entries.
class SaveFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Compared as text with what the dialog shows, so it is brought to normal form, without
        // "." parts or doubled separators.
        root = fs::path(folder.path()).lexically_normal();
        fs::create_directory(root / "sub");
        fs::create_directory(root / "Art");
        fs::create_directory(root / ".git");
        // The upper-case extension must still pass the "*.rsd" filter, while notes.txt shows up
        // only under "*.*" and the names starting with a dot under neither.
        WriteFile(root / "b.RSD", "");
        WriteFile(root / "a.rsd", "");
        WriteFile(root / "notes.txt", "");
        WriteFile(root / ".hidden.rsd", "");
    }

    // The end code and path are those of the options dialog; the screens are those of every window
    // shown during the run, in order.
    struct DialogRun {
        std::intptr_t endCode;
        std::string path;
        std::vector<Screen> screens;
    };

    // Runs the options dialog; the keys start in the save-file dialog, opened
    // by Alt+B and moved to the test's folder by typing its name (a folder's
    // name confirmed opens it, rather than being taken with the default
    // extension added).
    DialogRun Browse(std::vector<Key> keys) {
        // Static, so the module state is made once and shared by all runs in the process; the
        // scope below makes it the current one until Browse returns.
        static AFX_MODULE_STATE module(PlugInResources());
        AFX_MAINTAIN_STATE2 scope(&module);
        TerminalRig rig = MakeRig();
        // All keys are queued before DoModal, which does not return until the dialog has ended. If
        // they run out, the terminal reports its input lost and the open windows close as
        // cancelled.
        rig.terminal->Push({Alt('b')});
        rig.terminal->Push(Type(root.string()));
        rig.terminal->Push({Press(Kind::Enter)});
        rig.terminal->Push(std::move(keys));
        ws::SetBackend(rig.backend.get());
        CExportOptionsDlg dialog;
        const std::intptr_t endCode = dialog.DoModal();
        // The rig owns the backend and dies with this function, so the global pointer to it is
        // cleared first.
        ws::SetBackend(nullptr);
        EXPECT_FALSE(rig.terminal->open);
        return {endCode, dialog.GetPath().Str(), rig.terminal->screens};
    }

    // The screen with the test's folder written as TMP, columns kept.
    std::string Masked(const Screen& screen) const {
        std::string text = screen.text;
        const std::string path = root.string();
        for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path)) {
            // The replacement is as long as the path, which keeps the right border in its column:
            // a path of 20 characters becomes TMP and 17 blanks. The path must have at least 3
            // characters, or the subtraction would wrap round. The search can start over each time
            // because the replacement no longer holds the path.
            text.replace(at, path.size(), "TMP" + std::string(path.size() - 3, ' '));
        }
        // Trailing blanks of each line are dropped, as the screen does.
        std::string out, line;
        // A line is copied out when its newline is reached, so text after the last newline would
        // be dropped.
        for (char c : text) {
            if (c != '\n') {
                line += c;
                continue;
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + '\n';
            line.clear();
        }
        return out;
    }

    // Looks in the screen as drawn, not in the masked one, so folders are sought by their real
    // path.
    static bool Shows(const Screen& screen, const std::string& text) {
        return screen.text.find(text) != std::string::npos;
    }

    TempDir folder;
    fs::path root;
};

// Folders come before files, with "../" first and selected. The list has 10 rows, 5 of them used;
// counting the screen's rows from 0, "../" stands in row 5, which the double-click test relies on.
// The opening newline is not part of the screen.
constexpr const char* kSaveScreen = R"(

    ┌ Save As ──────────────────────────────────────────────────────────[X]┐
    │                                                                      │
    │  Save in:  TMP                                                       │
    │  ┌────────────────────────────────────────────────────────────────┐  │
    │  │>../                                                            │  │
    │  │ Art/                                                           │  │
    │  │ sub/                                                           │  │
    │  │ a.rsd                                                          │  │
    │  │ b.RSD                                                          │  │
    │  │                                                                │  │
    │  │                                                                │  │
    │  │                                                                │  │
    │  │                                                                │  │
    │  │                                                                │  │
    │  └────────────────────────────────────────────────────────────────┘  │
    │                                                                      │
    │  File name:     [                                  ]    [> Save <]   │
    │                                                                      │
    │  Save as type:  [PlayStation RSD Files (*.rsd)    v]    [ Cancel ]   │
    │                                                                      │
    └──────────────────────────────────────────────────────────────────────┘


)";

// After the Escape no key is left, so the options dialog finds its input lost and ends with
// IDCANCEL.
TEST_F(SaveFileDialogTest, ListsFoldersThenMatchingFilesAndSwitchesFilters) {
    // Alt+T reaches the filter, Down selects the next one.
    const DialogRun run = Browse({Alt('t'), Press(Kind::Down), Press(Kind::Escape)});
    // Each of the three keys is followed by one screen. From the end these are the options dialog
    // after Escape, the list under the new filter after Down, and the list under the first filter
    // after Alt+T.
    ASSERT_GE(run.screens.size(), 3u);
    const Screen& listed = run.screens[run.screens.size() - 3];
    EXPECT_EQ("\n" + Masked(listed), kSaveScreen);
    const Screen& all = run.screens[run.screens.size() - 2];
    EXPECT_TRUE(Shows(all, "│ notes.txt ")) << all.text;
    EXPECT_TRUE(Shows(all, "[All Files (*.*)")) << all.text;
    // Names starting with a dot stay out even where the filter takes every name.
    EXPECT_FALSE(Shows(all, ".hidden")) << all.text;
    // Cancelled: the options dialog's box is emptied.
    EXPECT_EQ(run.endCode, IDCANCEL);
}

TEST_F(SaveFileDialogTest, BrowsesIntoAFolderAndConfirmsATypedNameWithTheDefaultExtension) {
    const DialogRun run = Browse(Keys({{Alt('i'), Press(Kind::Down), Press(Kind::Down), Press(Kind::Enter), Alt('n')},
                                       Type("ship"),
                                       {Press(Kind::Enter), Alt('o')}}));
    EXPECT_EQ(run.endCode, IDOK);
    EXPECT_EQ(run.path, (root / "sub" / "ship.3ds").string());
}

// End selects b.RSD, the last row, and Up goes back to a.rsd. The first Enter raises the question,
// n returns to the dialog, the second Enter raises it again and y takes the file.
TEST_F(SaveFileDialogTest, AFileChosenInTheListIsConfirmedAfterTheOverwriteQuestion) {
    // a.rsd exists: No keeps the dialog open, Yes takes it.
    const DialogRun run = Browse({Alt('i'), Press(Kind::End), Press(Kind::Up), Press(Kind::Enter), Type("n")[0],
                                  Press(Kind::Enter), Type("y")[0], Alt('o')});
    EXPECT_EQ(run.endCode, IDOK);
    EXPECT_EQ(run.path, (root / "a.rsd").string());
    // Counts screens, not questions. Each of the two questions is drawn at least once, so 2 is the
    // least and a redraw does no harm.
    int questions = 0;
    for (const Screen& screen : run.screens) {
        if (Shows(screen, "Confirm Save As") && Shows(screen, "a.rsd already exists.") &&
            Shows(screen, "Do you want to replace it?") && Shows(screen, "[> Yes <]  [ No ]")) {
            ++questions;
        }
    }
    EXPECT_GE(questions, 2);
}

// The first Enter confirms the name and brings up the warning, the second closes the warning, and
// Escape leaves the save dialog, which is still open. Alt+O then accepts the options dialog with
// an empty path.
TEST_F(SaveFileDialogTest, ANameInAFolderThatDoesNotExistIsRefused) {
    const DialogRun run =
        Browse(Keys({Type("nosuch/x.rsd"), {Press(Kind::Enter), Press(Kind::Enter), Press(Kind::Escape), Alt('o')}}));
    EXPECT_EQ(run.endCode, IDOK);
    EXPECT_EQ(run.path, "");
    // The warning lies somewhere in the middle of the run, so every screen is searched; the
    // sentence and the warning icon must be on the same one.
    bool refused = false;
    for (const Screen& screen : run.screens) {
        refused = refused || (Shows(screen, "The folder does not exist.") && Shows(screen, "/!\\"));
    }
    EXPECT_TRUE(refused);
}

// The first visit confirms sub/ship.rsd, whose typed extension is kept. Alt+B then opens the
// dialog again, and the Escape there empties the path, which is why the run ends with IDOK and no
// path.
TEST_F(SaveFileDialogTest, ASecondBrowseOpensWithTheLastConfirmedName) {
    const DialogRun run = Browse(Keys({{Alt('i'), Press(Kind::Down), Press(Kind::Down), Press(Kind::Enter), Alt('n')},
                                       Type("ship.rsd"),
                                       {Press(Kind::Enter), Alt('b'), Press(Kind::Escape), Alt('o')}}));
    EXPECT_EQ(run.endCode, IDOK);
    EXPECT_EQ(run.path, "");
    // The screen before the Escape: in sub, with the name in its box.
    ASSERT_GE(run.screens.size(), 3u);
    // The last screen is the options dialog after the Escape; Alt+O ends it without another one.
    const Screen& reopened = run.screens[run.screens.size() - 2];
    // The blank at the end of the text sought makes the name match to its end: a longer folder
    // name starting the same way would not pass.
    EXPECT_TRUE(Shows(reopened, "Save in:  " + (root / "sub").string() + " ")) << reopened.text;
    EXPECT_TRUE(Shows(reopened, "File name:     [ship.rsd ")) << reopened.text;
}

TEST_F(SaveFileDialogTest, BackspaceAndDoubleClicksMoveBetweenFolders) {
    // The list's rows start at row 5 of the screen; "sub/" is the third.
    const DialogRun run = Browse(Keys({{ClickAt(10, 7, Kind::DoubleClick), Alt('i'), Press(Kind::Backspace),
                                        Press(Kind::Backspace), Press(Kind::Escape)}}));
    // Four screens at least, so that last - 2 below cannot fall under zero.
    ASSERT_GE(run.screens.size(), 4u);
    // The last screen is the options dialog's, after the Escape.
    const std::size_t last = run.screens.size() - 2;
    // Counting back from the second Backspace: "sub" was opened by the double click and is still
    // shown after Alt+I, the first Backspace returns to the test's folder, and the second goes on
    // to its parent.
    EXPECT_TRUE(Shows(run.screens[last - 2], "Save in:  " + (root / "sub").string() + " "));
    EXPECT_TRUE(Shows(run.screens[last - 1], "Save in:  " + root.string() + " "));
    EXPECT_TRUE(Shows(run.screens[last], "Save in:  " + root.parent_path().string() + " "));
}

}  // namespace
