/*
 * Turns one key or click into calls on the dialog's window. The view's extension, if there is one,
 * sees the key first and ends the handling by returning true. What follows depends on whether an
 * edit box has the focus: there, characters and caret keys work on its text, elsewhere they press
 * mnemonics or move the focus. Clicks go through the view's hit test, so they rely on the control
 * areas the view holds at that moment.
 */
#include "platform/winsys/terminal/DialogInput.h"

#include "platform/winsys/terminal/DialogView.h"

namespace ws::terminal {

namespace {

void Click(DialogView& view, const Key& key) {
    DialogWindow& window = view.Window();
    const DialogView::Hit hit = view.HitTest(key.column, key.row);
    if (hit.kind == DialogView::Hit::Kind::CloseMark) {
        window.Close();
        return;
    }
    if (hit.kind != DialogView::Hit::Kind::Control) return;
    // The hit's index counts controls in the order of Controls(), the same numbering that
    // ControlArea and CaretAt take.
    DialogWindow::Control& control = window.Controls()[hit.index];
    DialogExtension* extension = view.Extension();
    if (extension != nullptr && extension->HandleClick(window, control, view.ControlArea(hit.index), key)) return;
    if (control.item->controlClass == ControlClass::Edit) {
        // An edit box that is no tab stop takes neither the focus nor a new caret position from a
        // click.
        if (IsTabStop(*control.item)) {
            window.SetFocus(control);
            control.caret = view.CaretAt(hit.index, key.column);
        }
    } else if (control.item->controlClass == ControlClass::Button) {
        window.Click(control);
    }
}

}  // namespace

void DispatchKey(DialogView& view, const Key& key) {
    DialogWindow& window = view.Window();
    DialogExtension* extension = view.Extension();
    if (extension != nullptr && extension->HandleKey(window, key)) return;

    // Looked up after the extension has had the key, since its handler gets the window and may
    // have moved the focus. Null counts as outside an edit box.
    DialogWindow::Control* focused = window.Focused();
    const bool inEdit = focused != nullptr && focused->item->controlClass == ControlClass::Edit;
    using Kind = Key::Kind;
    using Move = DialogWindow::CaretMove;
    switch (key.kind) {
        case Kind::Character:
            if (inEdit) {
                window.TypeText(EncodeUtf8(std::u32string(1, key.character)));
            } else if (key.character == U' ') {
                window.PressSpace();
            } else if (key.character < 0x80) {
                // The cast to char keeps the value only below 0x80, so a bare letter such as
                // U+00E9 is dropped here.
                window.PressMnemonic(static_cast<char>(key.character));
            }
            break;
        case Kind::Alt:
            if (key.character < 0x80) window.PressMnemonic(static_cast<char>(key.character));
            break;
        case Kind::Enter:
            window.PressEnter();
            break;
        case Kind::Escape:
            window.PressEscape();
            break;
        case Kind::Close:
            window.Close();
            break;
        case Kind::Tab:
            window.FocusNext(+1);
            break;
        case Kind::BackTab:
            window.FocusNext(-1);
            break;
        case Kind::Left:
        case Kind::Right:
        case Kind::Home:
        case Kind::End:
            // Outside an edit box Left and Right step through the controls, while Home and End do
            // nothing.
            if (inEdit) {
                window.MoveCaret(key.kind == Kind::Left    ? Move::Left
                                 : key.kind == Kind::Right ? Move::Right
                                 : key.kind == Kind::Home  ? Move::Home
                                                           : Move::End);
            } else if (key.kind == Kind::Left || key.kind == Kind::Right) {
                window.FocusNext(key.kind == Kind::Left ? -1 : +1);
            }
            break;
        case Kind::Up:
        case Kind::Down:
            // Outside an edit box the arrows move between controls, as in a
            // desktop dialog's group.
            if (!inEdit) window.FocusNext(key.kind == Kind::Up ? -1 : +1);
            break;
        case Kind::Backspace:
            window.DeleteBackward();
            break;
        case Kind::Delete:
            window.DeleteForward();
            break;
        case Kind::Click:
        case Kind::DoubleClick:
            Click(view, key);
            break;
        // These change nothing in the dialog itself; the extension has already been offered them
        // above.
        case Kind::PageUp:
        case Kind::PageDown:
        case Kind::Resize:
        case Kind::Lost:
            break;
    }
}

}  // namespace ws::terminal
