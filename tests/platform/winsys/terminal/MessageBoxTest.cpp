// Message boxes in the terminal, a terminal that goes away, and text that a
// terminal cannot show as it stands.
#include "platform/winsys/terminal/Canvas.h"
#include "tests/platform/winsys/terminal/FakeTerminal.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
using Kind = ws::terminal::Key::Kind;

// The two newlines in the text are line breaks the box has to keep: after "Check" and after "that
// the".
constexpr const char* kTextureError =
    "Process aborted: Texture file was not found. Check\nthat the texture exists in .TIM format and that "
    "the\nfile has the same name as in the material properties panel.";

// All 24 rows of the screen. The longest line has 59 columns; with 7 before it for the icon, 2
// after it and 2 for the borders the box is 70 wide, which leaves 5 columns on either side of 80.
// Its 9 rows leave 7 above and 8 below.
constexpr const char* kTextureErrorScreen = R"(







     ┌ Texture Error ──────────────────────────────────────────────────[X]┐
     │                                                                    │
     │  (X)  Process aborted: Texture file was not found. Check           │
     │       that the texture exists in .TIM format and that the          │
     │       file has the same name as in the material properties panel.  │
     │                                                                    │
     │                              [> OK <]                              │
     │                                                                    │
     └────────────────────────────────────────────────────────────────────┘








)";

TEST(TerminalMessageBox, ShowsCaptionIconLinesAndItsButton) {
    // Declared before the rig, because the listener held by the backend writes to it by reference.
    std::string told;
    TerminalRig rig = MakeRig(80, 24, [&told](std::string_view caption, std::string_view text) {
        told = std::string(caption) + ": " + std::string(text);
    });
    // Queued before the call, which returns only once the box is answered.
    rig.terminal->Push({Press(Kind::Enter)});
    const int result =
        rig.backend->ShowMessageBox(nullptr, kTextureError, "Texture Error", ws::kBoxOk | ws::kIconError);
    EXPECT_EQ(result, ws::kIdOk);
    // Enter answers the box at once, so it is drawn a single time.
    ASSERT_EQ(rig.terminal->screens.size(), 1u);
    // The raw string starts with a newline that is not part of the screen, hence the one put in
    // front here.
    EXPECT_EQ("\n" + rig.terminal->screens[0].text, kTextureErrorScreen);
    EXPECT_FALSE(rig.terminal->open);
    EXPECT_EQ(rig.terminal->opens, 1);
    // The listener gets the caption and the text as passed in, line breaks included.
    EXPECT_EQ(told, std::string("Texture Error: ") + kTextureError);
}

TEST(TerminalMessageBox, AnswersByKeyAndClosesAsTheDesktopDoes) {
    const unsigned yesNo = ws::kBoxYesNo | ws::kIconWarning, ok = ws::kBoxOk | ws::kIconError;
    const struct {
        const char* what;
        unsigned type;
        std::vector<Key> keys;
        int result;
    } cases[] = {
        {"Enter on the default Yes", yesNo, {Press(Kind::Enter)}, ws::kIdYes},
        {"the bare letter n", yesNo, Type("n"), ws::kIdNo},
        {"Alt+Y", yesNo, {Alt('y')}, ws::kIdYes},
        {"Tab to No, Space", yesNo, Keys({{Press(Kind::Tab)}, Type(" ")}), ws::kIdNo},
        {"Right to No, Enter", yesNo, {Press(Kind::Right), Press(Kind::Enter)}, ws::kIdNo},
        {"Escape in a Yes/No box is No", yesNo, {Press(Kind::Escape)}, ws::kIdNo},
        {"the close key too", yesNo, {Press(Kind::Close)}, ws::kIdNo},
        {"Escape in an OK box is OK", ok, {Press(Kind::Escape)}, ws::kIdOk},
        {"keys that do nothing, then Space", ok,
         Keys({Type("qz"), {Press(Kind::PageDown), Press(Kind::Backspace)}, Type(" ")}), ws::kIdOk},
    };
    for (const auto& c : cases) {
        // A new rig for each case, so that keys left unread by one cannot answer the next.
        TerminalRig rig = MakeRig();
        rig.terminal->Push(c.keys);
        EXPECT_EQ(rig.backend->ShowMessageBox(nullptr, "a.rsd already exists.", "Confirm Save As", c.type), c.result)
            << c.what;
        // A box that answered too early would leave keys unread. In the last case q, z, PageDown
        // and Backspace must all be passed over before Space presses the button, which makes 5
        // keys.
        EXPECT_EQ(rig.terminal->keysRead, c.keys.size()) << c.what;
    }
}

// Of 40 columns, 2 go to the borders, 7 to the icon's side and 2 to the right margin, which leaves
// 29 for text. The path has 30 characters and no blank to break at, so it is cut and its last
// letter moves down. The sentence breaks at a blank: "The folder does not exist." takes 26, and "
// Check" would make 32.
TEST(TerminalMessageBox, LongLinesWrapToTheScreen) {
    TerminalRig rig = MakeRig(40, 12);
    rig.terminal->Push({Press(Kind::Enter)});
    rig.backend->ShowMessageBox(nullptr, "/a/very/long/folder/name/x.3ds\nThe folder does not exist. Check the path.",
                                "Save As", ws::kBoxOk | ws::kIconWarning);
    ASSERT_EQ(rig.terminal->screens.size(), 1u);
    // Here the newline that opens the raw string is the screen's blank first row, so none is put
    // in front: the box's 10 rows leave one above and one below.
    EXPECT_EQ(rig.terminal->screens[0].text, R"(
┌ Save As ──────────────────────────[X]┐
│                                      │
│  /!\  /a/very/long/folder/name/x.3d  │
│       s                              │
│       The folder does not exist.     │
│       Check the path.                │
│                                      │
│               [> OK <]               │
│                                      │
└──────────────────────────────────────┘

)");
}

// Losing the input counts as closing the window: a Yes/No box gives No, the save dialog gives
// false and an OK box gives OK. The later calls show that a window opened after the loss ends the
// same way.
TEST(TerminalBackend, WithTheTerminalGoneEveryWindowEndsAsClosedWithoutWaiting) {
    TerminalRig rig = MakeRig();
    // No keys at all: the first read reports the input lost.
    EXPECT_EQ(rig.backend->ShowMessageBox(nullptr, "Replace?", "Confirm", ws::kBoxYesNo), ws::kIdNo);
    ws::SaveFileRequest request;
    EXPECT_FALSE(rig.backend->RunSaveFileDialog(request));
    EXPECT_EQ(rig.backend->ShowMessageBox(nullptr, "Gone", "Box", ws::kBoxOk), ws::kIdOk);
    // The fake terminal does not count the Lost key, so nothing queued was read.
    EXPECT_EQ(rig.terminal->keysRead, 0u);
    // Compared with each other and not with a fixed number: what matters is that each opening was
    // undone.
    EXPECT_EQ(rig.terminal->opens, rig.terminal->closes);
    EXPECT_FALSE(rig.terminal->open);
}

// Layout can count characters as columns only if each takes one cell, so what would take none or
// two, or is not valid UTF-8, becomes a question mark. A surrogate's three bytes give one mark,
// while the two bytes of the overlong form give two. The "5" is a literal of its own because
// "\xAC5" would be read as one longer hex escape.
TEST(TerminalText, EveryCharacterTakesOneCell) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"ship.rsd", "ship.rsd"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},  // two-byte UTF-8
        {"\xE2\x82\xAC"
         "5",
         "\xE2\x82\xAC"
         "5"},                      // three-byte
        {"a\tb\nc\x1B", "a?b?c?"},  // control characters
        {"\xFF\xC3", "??"},         // malformed, cut short
        {"\xC0\xAF", "??"},         // overlong form
        {"\xED\xA0\x80", "?"},      // a surrogate
        {"\xE6\xBC\xA2", "?"},      // double width
        {"e\xCC\x81", "e?"},        // a combining mark
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ws::terminal::EncodeUtf8(ws::terminal::DisplayCharacters(c.text)), c.shown) << c.text;
    }
}

}  // namespace
