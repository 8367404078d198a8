// One dialog window as the terminal shows it: its template laid out in
// character cells (a dialog unit is a quarter of a cell across and an eighth
// down), drawn from its controls' current states, and hit-tested for mouse
// clicks.
#pragma once

#include "platform/winsys/DialogWindow.h"
#include "platform/winsys/terminal/Canvas.h"
#include "platform/winsys/terminal/DialogInput.h"

#include <optional>
#include <string>
#include <vector>

namespace ws::terminal {

// What a dialog of the back end's own (the save-file dialog) adds to the
// standard controls: controls it draws itself, keys and clicks it takes
// before the dialog manager.
class DialogExtension {
public:
    virtual ~DialogExtension() = default;
    // False leaves the control to the view.
    virtual bool DrawControl(Canvas& canvas, const DialogWindow::Control& control, const Rect& area, bool focused);
    // A key for the dialog before the dialog manager sees it; true when used.
    virtual bool HandleKey(DialogWindow& window, const Key& key);
    // A click on the control at area; true when used.
    virtual bool HandleClick(DialogWindow& window, DialogWindow::Control& control, const Rect& area, const Key& click);
};

// A control's text as shown: without its "&" marks, with the position (in
// characters) of the mnemonic letter, or -1.
struct Label {
    std::string text;
    int mnemonic = -1;
};
Label LabelOf(const DialogWindow::Control& control);

class DialogView {
public:
    explicit DialogView(DialogWindow& window, DialogExtension* extension = nullptr);

    DialogWindow& Window() { return m_window; }
    DialogExtension* Extension() { return m_extension; }

    // Centres the window on a screen of that size.
    void Place(int screenWidth, int screenHeight);
    const Rect& Frame() const { return m_frame; }
    // The control's cells on the screen, as last drawn.
    Rect ControlArea(std::size_t index) const;

    // Active: the window that has the keyboard, with its title bar lit.
    void Draw(Canvas& canvas, bool active);
    // The caret's screen cell when the focus is in an edit box.
    std::optional<std::pair<int, int>> Caret() const { return m_caret; }

    struct Hit {
        enum class Kind { None, CloseMark, Control } kind = Kind::None;
        std::size_t index = 0;
    };
    Hit HitTest(int column, int row) const;
    // The character position in the edit box at index under a screen column.
    std::size_t CaretAt(std::size_t index, int column) const;

private:
    void DrawControl(Canvas& canvas, std::size_t index, bool focused);
    void DrawEdit(Canvas& canvas, std::size_t index, bool focused);
    Rect CloseMark() const;

    DialogWindow& m_window;
    DialogExtension* m_extension;
    int m_clientWidth = 0, m_clientHeight = 0;
    Rect m_frame;
    std::vector<Rect> m_areas;          // client-relative
    std::vector<std::size_t> m_scroll;  // edit boxes: the first character shown
    std::optional<std::pair<int, int>> m_caret;
};

}  // namespace ws::terminal
