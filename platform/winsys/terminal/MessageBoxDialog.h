// A message box as a dialog of the terminal back end: the icon as a mark, the
// text with its line breaks (long lines wrapped to fit the screen), and its
// buttons, OK or Yes and No, the first one the default.
#pragma once

#include "platform/winsys/WindowSystem.h"

#include <deque>
#include <string>
#include <vector>

namespace ws::terminal {

class MessageBoxDialog {
public:
    // maxWidth: the widest client area, in cells, that the screen has room for.
    MessageBoxDialog(std::string_view text, std::string_view caption, unsigned type, int maxWidth);
    MessageBoxDialog(const MessageBoxDialog&) = delete;
    MessageBoxDialog& operator=(const MessageBoxDialog&) = delete;

    const DialogTemplate& Template() const { return m_dialog; }
    // The box's dialog procedure; its parameter is the box's type. Ends with
    // the id of the button pressed; Escape and the close mark answer OK in an
    // OK box and No in a Yes/No box.
    static std::intptr_t Procedure(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    const char* Keep(std::string text);

    std::string m_caption;
    std::deque<std::string> m_texts;  // the items' texts; a deque keeps them in place
    std::vector<DialogItem> m_items;
    DialogTemplate m_dialog{};
};

// The mark that stands for a box's icon, or "" for none.
const char* IconMark(unsigned type);

}  // namespace ws::terminal
