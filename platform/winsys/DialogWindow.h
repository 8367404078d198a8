// A dialog window run by the window system itself: the controls' states, the
// keyboard focus and the dialog manager's keys, shared by every back end that
// draws dialogs on its own (scripted, terminal). A back end on a desktop that
// has its own dialog manager does not use it.
#pragma once

#include "platform/winsys/WindowSystem.h"

#include <string>
#include <vector>

namespace ws {

class DialogWindow {
public:
    struct Control {
        const DialogItem* item;
        std::string text;
        unsigned checked = 0;
        std::size_t caret = 0;  // edit boxes: the insertion point
    };

    DialogWindow(const DialogTemplate& dialog, DialogProc procedure, std::intptr_t parameter);

    static DialogWindow* From(Window* window) { return reinterpret_cast<DialogWindow*>(window); }
    Window* AsWindow() { return reinterpret_cast<Window*>(this); }

    // Sends kMessageInitDialog and puts the focus on the first tab stop.
    void Open();
    bool Ended() const { return m_ended; }
    std::intptr_t EndCode() const { return m_endCode; }
    void End(std::intptr_t code);

    const DialogTemplate& Template() const { return m_template; }
    std::vector<Control>& Controls() { return m_controls; }
    Control* Find(int id);
    Control* Focused();

    // The user's actions, as the dialog manager turns them into messages.
    void SetFocus(Control& control);
    void FocusNext(int direction);         // +1 Tab, -1 Shift+Tab
    void Click(Control& control);          // focuses an edit box; toggles an automatic check box, then notifies
    void TypeText(std::string_view text);  // into the focused edit box, at its caret
    // Line editing in the focused edit box; the caret moves by whole UTF-8
    // characters.
    enum class CaretMove { Left, Right, Home, End };
    void MoveCaret(CaretMove move);
    void DeleteBackward();  // Backspace
    void DeleteForward();   // Delete
    void PressEnter();      // the focused push button, else the default one
    void PressEscape();     // kIdCancel
    void PressSpace();      // the focused button
    void Close();           // kMessageClose; ends the dialog with kIdCancel if nothing handles it
    // Alt+letter, or the bare letter outside an edit box; false if no control
    // has it. An edit box's text and a static text without prefix carry none.
    bool PressMnemonic(char letter);

    std::intptr_t data = 0;

private:
    Control* FocusedEdit();
    void Command(int id);
    std::intptr_t Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    const DialogTemplate& m_template;
    DialogProc m_procedure;
    std::intptr_t m_parameter;
    std::vector<Control> m_controls;
    std::size_t m_focus = 0;
    bool m_ended = false;
    std::intptr_t m_endCode = 0;
};

bool IsTabStop(const DialogItem& item);
bool IsPushButton(const DialogItem& item);
bool IsCheckBox(const DialogItem& item);
bool IsGroupBox(const DialogItem& item);

}  // namespace ws
