// A terminal for the tests: plays a list of keys, keeps every screen shown.
#pragma once

#include "platform/winsys/terminal/Terminal.h"
#include "platform/winsys/terminal/TerminalBackend.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

using ws::terminal::Key;

struct Screen {
    std::string text;
    std::string underlined;  // "^" under each underlined cell
    std::string reversed;
    std::string bold;
    bool caretShown = false;
    int caretColumn = 0, caretRow = 0;
};

class FakeTerminal final : public ws::terminal::Terminal {
public:
    FakeTerminal(int width, int height) : m_width(width), m_height(height) {}

    void Open() override;
    void Close() override;
    std::pair<int, int> Size() override { return {m_width, m_height}; }
    void Show(const ws::terminal::Canvas& canvas, std::optional<std::pair<int, int>> caret) override;
    // Lost once the keys have run out: a test can never hang.
    Key ReadKey() override;

    void Push(std::vector<Key> keys) { m_keys.insert(m_keys.end(), keys.begin(), keys.end()); }

    std::vector<Screen> screens;          // each one shown, in order
    std::vector<std::size_t> keysBefore;  // keys read before each screen
    int opens = 0, closes = 0;
    bool open = false;
    std::size_t keysRead = 0;

private:
    int m_width, m_height;
    std::deque<Key> m_keys;
};

// A backend on a fake terminal that the test keeps a pointer to.
struct TerminalRig {
    FakeTerminal* terminal;
    std::unique_ptr<ws::Backend> backend;
};
TerminalRig MakeRig(int width = 80, int height = 24, ws::BoxListener onBoxShown = {});

// Keys: each character of text typed, or a key of its own.
std::vector<Key> Type(std::string_view text);
Key Press(Key::Kind kind);
Key Alt(char letter);
// The groups of keys one after the other.
std::vector<Key> Keys(std::initializer_list<std::vector<Key>> groups);
Key ClickAt(int column, int row, Key::Kind kind = Key::Kind::Click);

}  // namespace testing_support
