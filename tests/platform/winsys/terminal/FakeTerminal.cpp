/*
 * Stands in for a real terminal: keys queued beforehand are handed out one by one, and each canvas
 * shown is kept as text and attribute maps. Every screen is stored with the number of keys read so
 * far, so screens and keysBefore run in parallel. Open and Close must alternate and Show must fall
 * between them; a breach fails the test but lets it run on.
 */
#include "tests/platform/winsys/terminal/FakeTerminal.h"

#include "platform/winsys/terminal/Canvas.h"

#include <gtest/gtest.h>

namespace testing_support {

using namespace ws::terminal;

void FakeTerminal::Open() {
    EXPECT_FALSE(open) << "opened twice";
    open = true;
    ++opens;
}

void FakeTerminal::Close() {
    EXPECT_TRUE(open) << "closed while not open";
    open = false;
    ++closes;
}

void FakeTerminal::Show(const Canvas& canvas, std::optional<std::pair<int, int>> caret) {
    EXPECT_TRUE(open) << "drawn while the terminal is not ours";
    Screen screen{canvas.ToText(),
                  canvas.AttributeMap(kAttributeUnderline),
                  canvas.AttributeMap(kAttributeReverse),
                  canvas.AttributeMap(kAttributeBold),
                  caret.has_value(),
                  caret ? caret->first : 0,
                  caret ? caret->second : 0};
    screens.push_back(std::move(screen));
    keysBefore.push_back(keysRead);
}

Key FakeTerminal::ReadKey() {
    // Not counted in keysRead, which therefore holds queued keys only.
    if (m_keys.empty()) return Key{Key::Kind::Lost};
    ++keysRead;
    Key key = m_keys.front();
    m_keys.pop_front();
    return key;
}

TerminalRig MakeRig(int width, int height, ws::BoxListener onBoxShown) {
    auto terminal = std::make_unique<FakeTerminal>(width, height);
    // Taken before the move empties the unique_ptr; it does not own the terminal.
    FakeTerminal* pointer = terminal.get();
    return {pointer, ws::MakeTerminalBackend(std::move(terminal), std::move(onBoxShown))};
}

std::vector<Key> Type(std::string_view text) {
    std::vector<Key> keys;
    // Typed text goes through the same conversion as shown text, so a tab, for one, arrives as a
    // question mark.
    for (char32_t c : DisplayCharacters(text)) keys.push_back(Key{Key::Kind::Character, c});
    return keys;
}

Key Press(Key::Kind kind) {
    return Key{kind};
}

Key Alt(char letter) {
    return Key{Key::Kind::Alt, static_cast<char32_t>(letter)};
}

std::vector<Key> Keys(std::initializer_list<std::vector<Key>> groups) {
    std::vector<Key> keys;
    for (const auto& group : groups) keys.insert(keys.end(), group.begin(), group.end());
    return keys;
}

Key ClickAt(int column, int row, Key::Kind kind) {
    return Key{kind, 0, column, row};
}

}  // namespace testing_support
