/*
 * Lays a dialog template out in character cells, draws it on a canvas and maps screen cells back
 * to controls. The constructor converts each control's rectangle once into client-area cells, and
 * Place then positions the frame on the screen. Drawing is more than output: it widens stored
 * areas to fit long labels, scrolls edit boxes and records the caret. Hit testing and caret lookup
 * read that same state, so they match the screen once the dialog has been drawn. Areas, scroll
 * offsets and the window's controls share one index, so the control list must keep its order and
 * size while the view exists.
 */
#include "platform/winsys/terminal/DialogView.h"

#include <algorithm>

namespace ws::terminal {

// The default hooks all return false, which means not handled: the view then draws the control
// itself and DispatchKey carries on with its own reaction.
bool DialogExtension::DrawControl(Canvas&, const DialogWindow::Control&, const Rect&, bool) {
    return false;
}

bool DialogExtension::HandleKey(DialogWindow&, const Key&) {
    return false;
}

bool DialogExtension::HandleClick(DialogWindow&, DialogWindow::Control&, const Rect&, const Key&) {
    return false;
}

namespace {

// Rounds towards minus infinity, where plain division rounds towards zero. With divisor 4, -1
// gives -1 and -5 gives -2, so a control slightly left of or above the client area does not slip
// into cell 0.
int FloorDivide(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// The cell that holds a dialog-unit coordinate.
int ColumnOf(int x) {
    return FloorDivide(x, 4);
}
int RowOf(int y) {
    return FloorDivide(y, 8);
}

// Check boxes count as one-line too, since only group boxes are left out among the buttons.
bool IsOneLine(const DialogItem& item) {
    return item.controlClass == ControlClass::Edit || (item.controlClass == ControlClass::Button && !IsGroupBox(item));
}

// A control's cells inside the client area, from its template rectangle.
// A group box's top line runs through the middle of its title; a one-line
// control sits on the row that holds its vertical centre.
Rect AreaOf(const DialogItem& item) {
    const int left = ColumnOf(item.x);
    // The last unit covered is x + width - 1: x 7 and width 50 end at unit 56, so the control
    // takes columns 1 to 14. The max keeps one column when the width is zero.
    const int right = std::max(left, ColumnOf(item.x + item.width - 1));
    int top = RowOf(item.y);
    int bottom = std::max(top, RowOf(item.y + item.height - 1));
    if (IsGroupBox(item)) {
        top = RowOf(item.y + 4);
        // A group box keeps at least two rows, so that its top and bottom lines do not fall
        // together.
        bottom = std::max(top + 1, bottom);
    } else if (IsOneLine(item)) {
        // A button at y 10 with height 14 has its centre at 17 and lands on row 2, although its
        // rectangle begins in row 1.
        top = bottom = RowOf(item.y + item.height / 2);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

bool IsDefaultButton(const DialogItem& item) {
    // The button type is a number within the masked bits, not a flag of its own, so it has to be
    // compared whole.
    return item.controlClass == ControlClass::Button && (item.style & kButtonTypeMask) == kButtonDefaultPush;
}

// Draws a label and underlines its mnemonic letter.
void DrawLabel(Canvas& canvas, int column, int row, const Label& label, unsigned attributes) {
    canvas.Text(column, row, label.text, attributes);
    // The mnemonic is a character index and can be added to the column directly, because each
    // character takes one cell.
    if (label.mnemonic >= 0) canvas.Highlight({column + label.mnemonic, row, 1, 1}, kAttributeUnderline);
}

}  // namespace

// Gives the text to show and the index of its mnemonic character, or -1 for none. Edit boxes and
// statics with kStaticNoPrefix keep their ampersands as plain text.
Label LabelOf(const DialogWindow::Control& control) {
    const DialogItem& item = *control.item;
    if (item.controlClass == ControlClass::Edit ||
        (item.controlClass == ControlClass::Static && (item.style & kStaticNoPrefix) != 0)) {
        return {control.text, -1};
    }
    Label label{StripMnemonic(control.text), -1};
    const std::string& text = control.text;
    // Writing the bound as i + 1 < size avoids wrapping below zero on empty text, and leaves a
    // final ampersand without a mnemonic. A doubled ampersand is skipped as a pair, so its second
    // half cannot mark the next letter.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // The mnemonic's position counts the characters shown before it.
        label.mnemonic = static_cast<int>(DisplayCharacters(StripMnemonic(text.substr(0, i))).size());
        break;
    }
    return label;
}

DialogView::DialogView(DialogWindow& window, DialogExtension* extension) : m_window(window), m_extension(extension) {
    const DialogTemplate& dialog = window.Template();
    // Rounds to the nearest cell: a width of 186 units gives 47 columns and a height of 95 gives
    // 12 rows. The loop below then enlarges the client area for controls that reach past its right
    // or bottom edge.
    m_clientWidth = std::max(1, (dialog.width + 2) / 4);
    m_clientHeight = std::max(1, (dialog.height + 4) / 8);
    for (DialogWindow::Control& control : window.Controls()) {
        const Rect area = AreaOf(*control.item);
        m_areas.push_back(area);
        m_clientWidth = std::max(m_clientWidth, area.Right());
        m_clientHeight = std::max(m_clientHeight, area.Bottom());
    }
    m_scroll.assign(m_areas.size(), 0);
    // With a screen exactly the size of the frame, the dialog starts at column 0, row 0 until
    // Place is called with other dimensions.
    Place(m_clientWidth + 2, m_clientHeight + 2);
}

void DialogView::Place(int screenWidth, int screenHeight) {
    m_frame.width = m_clientWidth + 2;
    m_frame.height = m_clientHeight + 2;
    // A 49 by 14 frame on an 80 by 24 screen goes to column 15, row 5. One larger than the screen
    // starts at 0, so its title stays in view and the excess falls off the right and bottom.
    m_frame.x = std::max(0, (screenWidth - m_frame.width) / 2);
    m_frame.y = std::max(0, (screenHeight - m_frame.height) / 2);
}

Rect DialogView::ControlArea(std::size_t index) const {
    // Stored areas are relative to the client area, so moving the frame needs no new layout; the
    // extra 1 steps over the border.
    Rect area = m_areas.at(index);
    area.x += m_frame.x + 1;
    area.y += m_frame.y + 1;
    return area;
}

Rect DialogView::CloseMark() const {
    // The empty rectangle contains no cell, so a dialog without the mark cannot be closed by a
    // click on it.
    if ((m_window.Template().style & kStyleSysMenu) == 0 || m_frame.width < 8) return {};
    return {m_frame.Right() - 4, m_frame.y, 3, 1};
}

void DialogView::Draw(Canvas& canvas, bool active) {
    // Only a focused edit box sets the caret again during this drawing; otherwise it stays empty.
    m_caret.reset();
    canvas.ClearClip();
    canvas.Fill(m_frame, U' ');
    canvas.Frame(m_frame);

    // The title bar: the caption on the top line, the close mark at its end.
    const Rect closeMark = CloseMark();
    const int captionEnd = closeMark.width > 0 ? closeMark.x - 1 : m_frame.Right() - 1;
    const char* caption = m_window.Template().caption;
    // Leaves room for at least a blank, one character and a blank; longer captions are cut before
    // the close mark.
    if (caption != nullptr && *caption != '\0' && captionEnd - m_frame.x > 3) {
        canvas.Text(m_frame.x + 1, m_frame.y, std::string(" ") + caption + " ", 0, captionEnd - m_frame.x - 1);
    }
    if (closeMark.width > 0) canvas.Text(closeMark.x, closeMark.y, "[X]");
    if (active) canvas.Highlight({m_frame.x, m_frame.y, m_frame.width, 1}, kAttributeReverse);

    const Rect client{m_frame.x + 1, m_frame.y + 1, m_clientWidth, m_clientHeight};
    DialogWindow::Control* focused = m_window.Focused();
    for (std::size_t i = 0; i < m_areas.size(); ++i) {
        // Set anew for each control, because an extension gets the canvas and could have changed
        // the clip.
        canvas.SetClip(client);
        const DialogWindow::Control& control = m_window.Controls()[i];
        const bool hasFocus = active && &control == focused;
        if (m_extension == nullptr || !m_extension->DrawControl(canvas, control, ControlArea(i), hasFocus)) {
            DrawControl(canvas, i, hasFocus);
        }
    }
    canvas.ClearClip();
}

void DialogView::DrawControl(Canvas& canvas, std::size_t index, bool focused) {
    const DialogWindow::Control& control = m_window.Controls()[index];
    const DialogItem& item = *control.item;
    const Rect area = ControlArea(index);
    const Label label = LabelOf(control);
    const int labelWidth = static_cast<int>(DisplayCharacters(label.text).size());

    if (item.controlClass == ControlClass::Edit) {
        DrawEdit(canvas, index, focused);
    } else if (item.controlClass == ControlClass::Static) {
        DrawLabel(canvas, area.x, area.y, label, 0);
    } else if (IsGroupBox(item)) {
        canvas.Frame(area);
        if (!label.text.empty()) {
            // The blanks on both sides of the title interrupt the frame's top line.
            canvas.Put(area.x + 1, area.y, U' ');
            DrawLabel(canvas, area.x + 2, area.y, label, 0);
            canvas.Put(area.x + 2 + labelWidth, area.y, U' ');
        }
    } else if (IsCheckBox(item)) {
        const char* box = control.checked == 0 ? "[ ] " : control.checked == 1 ? "[x] " : "[-] ";
        canvas.Text(area.x, area.y, box);
        DrawLabel(canvas, area.x + 4, area.y, label, 0);
        // Stores the drawn width, so that a click anywhere on the label hits the check box.
        m_areas[index].width = std::max(m_areas[index].width, 4 + labelWidth);
        if (focused) canvas.Highlight({area.x, area.y, 4 + labelWidth, 1}, kAttributeReverse);
    } else {
        // A push button, the default one marked; one wider than its template
        // rectangle grows about its centre.
        const bool isDefault = IsDefaultButton(item);
        const std::string open = isDefault ? "[>" : "[", close = isDefault ? "<]" : "]";
        // Inner blanks are used only if they fit. A default button "OK" needs 2 + 4 + 2 = 8 cells,
        // so in an area of 14 it is drawn as "[> OK <]", starting 3 cells in.
        const bool roomy = labelWidth + static_cast<int>(open.size() + close.size()) + 2 <= area.width;
        const std::string before = roomy ? open + " " : open, after = roomy ? " " + close : close;
        const int width = labelWidth + static_cast<int>(before.size() + after.size());
        const int left = width <= area.width ? area.x + (area.width - width) / 2 : area.x - (width - area.width) / 2;
        const unsigned attributes = (isDefault ? kAttributeBold : 0) | (focused ? kAttributeReverse : 0);
        canvas.Text(left, area.y, before, attributes);
        DrawLabel(canvas, left + static_cast<int>(before.size()), area.y, label, attributes);
        canvas.Text(left + static_cast<int>(before.size()) + labelWidth, area.y, after, attributes);
        // Keeps the grown area for hit testing. An 8-character label in 6 cells needs 10, so the
        // area moves 2 to the left. The next drawing finds 10 cells, still too few for the blanks,
        // and leaves it unchanged.
        if (width > area.width) {
            m_areas[index].x += left - area.x;
            m_areas[index].width = width;
        }
    }
}

void DialogView::DrawEdit(Canvas& canvas, std::size_t index, bool focused) {
    const DialogWindow::Control& control = m_window.Controls()[index];
    Rect inner = ControlArea(index);
    if ((control.item->style & kStyleBorder) != 0 && inner.width >= 3) {
        canvas.Put(inner.x, inner.y, U'[');
        canvas.Put(inner.Right() - 1, inner.y, U']');
        inner.x += 1;
        inner.width -= 2;
    }
    const std::u32string characters = DisplayCharacters(control.text);
    // The control's caret is a byte offset; counting the characters before it gives its cell.
    const std::size_t caret =
        DisplayCharacters(std::string_view(control.text).substr(0, std::min(control.caret, control.text.size())))
            .size();
    const std::size_t visible = static_cast<std::size_t>(std::max(inner.width, 1));

    // Scrolls sideways to keep the caret in view, and the box filled when
    // text is deleted at its end.
    std::size_t& scroll = m_scroll[index];
    // With 10 visible cells and scroll 0, a caret at 12 moves the scroll to 3 and appears in the
    // last cell. The extra 1 in the fill step reserves a cell for the caret after the last
    // character, and that step can only lower the scroll, without pushing the caret out of view.
    if (caret < scroll) scroll = caret;
    if (caret >= scroll + visible) scroll = caret - visible + 1;
    if (characters.size() + 1 < scroll + visible) {
        scroll = characters.size() + 1 > visible ? characters.size() + 1 - visible : 0;
    }
    canvas.Fill(inner, U' ', kAttributeUnderline);
    for (std::size_t i = scroll; i < characters.size() && i < scroll + visible; ++i) {
        canvas.Put(inner.x + static_cast<int>(i - scroll), inner.y, characters[i], kAttributeUnderline);
    }
    if (focused) m_caret = std::make_pair(inner.x + static_cast<int>(caret - scroll), inner.y);
}

// Returns a byte offset, the form control.caret uses. A column left of the text gives the first
// visible character, and one past the end gives the end of the text.
std::size_t DialogView::CaretAt(std::size_t index, int column) const {
    const DialogWindow::Control& control = m_window.Controls().at(index);
    const Rect area = ControlArea(index);
    const int inner = area.x + ((control.item->style & kStyleBorder) != 0 && area.width >= 3 ? 1 : 0);
    const std::size_t wanted = m_scroll[index] + static_cast<std::size_t>(std::max(0, column - inner));
    // Walks the UTF-8 text to the byte at that character.
    std::size_t position = 0, count = 0;
    while (position < control.text.size() && count < wanted) {
        ++position;
        // Bytes of the form 10xxxxxx continue a character, so the position never stops between
        // them.
        while (position < control.text.size() && (static_cast<unsigned char>(control.text[position]) & 0xC0) == 0x80) {
            ++position;
        }
        ++count;
    }
    return position;
}

DialogView::Hit DialogView::HitTest(int column, int row) const {
    if (CloseMark().Contains(column, row)) return {Hit::Kind::CloseMark, 0};
    // Later controls are drawn over earlier ones; group boxes only frame.
    for (std::size_t i = m_areas.size(); i-- > 0;) {
        const DialogItem& item = *m_window.Controls()[i].item;
        // Skipping group boxes lets a click inside one reach the controls it surrounds, whatever
        // their order.
        if (IsGroupBox(item)) continue;
        if (ControlArea(i).Contains(column, row)) return {Hit::Kind::Control, i};
    }
    return {};
}

}  // namespace ws::terminal
