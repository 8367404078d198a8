// The process's own terminal, through ncurses: standard input and output.
#pragma once

#include "platform/winsys/terminal/Terminal.h"

#include <string>

namespace ws::terminal {

class CursesTerminal final : public Terminal {
public:
    CursesTerminal() = default;
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    void Open() override;
    void Close() override;
    std::pair<int, int> Size() override;
    void Show(const Canvas& canvas, std::optional<std::pair<int, int>> caret) override;
    Key ReadKey() override;

private:
    bool m_open = false;
    bool m_lost = false;
    int m_errors = 0;  // ERR from the reads since the last key
    std::string m_savedLocale;
};

}  // namespace ws::terminal
