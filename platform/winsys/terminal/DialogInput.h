// The user's input as the terminal reports it, and the dialog manager's
// handling of it for a dialog drawn in the terminal.
#pragma once

namespace ws::terminal {

class DialogView;

struct Key {
    enum class Kind {
        Character,  // character: typed as it stands
        Alt,        // character: typed with Alt held
        Enter,
        Escape,
        Tab,
        BackTab,  // Shift+Tab
        Left,
        Right,
        Up,
        Down,
        Home,
        End,
        PageUp,
        PageDown,
        Backspace,
        Delete,
        Close,        // the window's close key (Alt+F4, Ctrl+W)
        Click,        // column, row: the left mouse button on a screen cell
        DoubleClick,  // column, row
        Resize,       // the terminal changed its size
        Lost,         // no more input will come: the terminal has gone
    };
    Kind kind = Kind::Character;
    char32_t character = 0;
    int column = 0, row = 0;
};

// Acts on the view's dialog as a desktop dialog manager would: the view's
// extension first, then Tab and Shift+Tab through the tab stops, Enter and
// Escape, Space on a button, line editing in an edit box, arrows between
// controls elsewhere, Alt+mnemonic (and the bare letter outside an edit box),
// the close key, and mouse clicks on controls and on the close mark.
void DispatchKey(DialogView& view, const Key& key);

}  // namespace ws::terminal
