#include "platform/winsys/DialogWindow.h"

#include <cctype>

namespace ws {

bool IsTabStop(const DialogItem& item) {
    return (item.style & kStyleTabStop) != 0;
}

bool IsPushButton(const DialogItem& item) {
    const std::uint32_t type = item.style & kButtonTypeMask;
    return item.controlClass == ControlClass::Button && (type == kButtonPush || type == kButtonDefaultPush);
}

bool IsCheckBox(const DialogItem& item) {
    return item.controlClass == ControlClass::Button && (item.style & kButtonTypeMask) == kButtonAutoCheckBox;
}

bool IsGroupBox(const DialogItem& item) {
    return item.controlClass == ControlClass::Button && (item.style & kButtonTypeMask) == kButtonGroupBox;
}

// Keeps a reference to the template and pointers to its items, so the template must outlive the
// window. An item with null text starts with an empty string.
DialogWindow::DialogWindow(const DialogTemplate& dialog, DialogProc procedure, std::intptr_t parameter)
    : m_template(dialog), m_procedure(procedure), m_parameter(parameter) {
    m_controls.reserve(dialog.items.size());
    for (const DialogItem& item : dialog.items) {
        m_controls.push_back({&item, item.text == nullptr ? std::string() : std::string(item.text)});
    }
}

void DialogWindow::Open() {
    const std::intptr_t focusFirst = Send(kMessageInitDialog, 0, m_parameter);
    // The procedure may end the dialog while handling the message above, in which case the focus
    // is left alone. A result of 0 also leaves it where it is.
    if (focusFirst != 0 && !m_ended) {
        for (std::size_t i = 0; i < m_controls.size(); ++i) {
            if (IsTabStop(*m_controls[i].item)) {
                SetFocus(m_controls[i]);
                break;
            }
        }
    }
}

void DialogWindow::End(std::intptr_t code) {
    m_ended = true;
    m_endCode = code;
}

DialogWindow::Control* DialogWindow::Find(int id) {
    for (Control& control : m_controls) {
        // With duplicate ids, the first control in template order wins.
        if (control.item->id == id) return &control;
    }
    return nullptr;
}

DialogWindow::Control* DialogWindow::Focused() {
    // In a dialog without controls m_focus is still 0, so the bounds check is what yields null.
    return m_focus < m_controls.size() ? &m_controls[m_focus] : nullptr;
}

void DialogWindow::SetFocus(Control& control) {
    // The index is computed from the element's address, so control must be an element of
    // m_controls, not a copy.
    m_focus = static_cast<std::size_t>(&control - m_controls.data());
    if (control.item->controlClass == ControlClass::Edit) control.caret = control.text.size();
}

void DialogWindow::FocusNext(int direction) {
    const std::size_t count = m_controls.size();
    if (count == 0) return;
    std::size_t index = m_focus;
    for (std::size_t step = 0; step < count; ++step) {
        // Going back adds count - 1 instead of subtracting 1, which keeps the unsigned index from
        // wrapping: with 4 controls, back from 0 gives (0 + 4 + 3) % 4 = 3. After count steps the
        // search has come round to its start, so a dialog without tab stops keeps its focus.
        index = (index + count + static_cast<std::size_t>(direction >= 0 ? 1 : count - 1)) % count;
        if (IsTabStop(*m_controls[index].item)) {
            SetFocus(m_controls[index]);
            return;
        }
    }
}

void DialogWindow::Click(Control& control) {
    const DialogItem& item = *control.item;
    if (item.controlClass == ControlClass::Edit) {
        SetFocus(control);  // the caret goes to the end of its text
        return;
    }
    if (item.controlClass != ControlClass::Button || IsGroupBox(item)) return;
    if (IsTabStop(item)) SetFocus(control);
    // The box toggles before the command goes out, so a procedure that asks for its state reads
    // the new one.
    if (IsCheckBox(item)) control.checked = control.checked == 0 ? 1 : 0;
    Command(item.id);
}

DialogWindow::Control* DialogWindow::FocusedEdit() {
    Control* control = Focused();
    if (control == nullptr || control->item->controlClass != ControlClass::Edit) return nullptr;
    // std::string's insert and erase throw for a position past the end, so the caret is clamped
    // before an edit uses it.
    control->caret = std::min(control->caret, control->text.size());
    return control;
}

void DialogWindow::TypeText(std::string_view text) {
    Control* control = FocusedEdit();
    if (control == nullptr) return;
    control->text.insert(control->caret, text);
    control->caret += text.size();
}

namespace {

bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The start of the character before position, and the end of the one at it.
std::size_t PreviousCharacter(const std::string& text, std::size_t position) {
    if (position == 0) return 0;
    // Steps back one byte, then over continuation bytes: in a text of the bytes C3 A9, position 2
    // passes A9 at 1 and stops at 0.
    --position;
    while (position > 0 && IsContinuationByte(text[position])) --position;
    return position;
}

std::size_t NextCharacter(const std::string& text, std::size_t position) {
    if (position >= text.size()) return text.size();
    ++position;
    while (position < text.size() && IsContinuationByte(text[position])) ++position;
    return position;
}

}  // namespace

void DialogWindow::MoveCaret(CaretMove move) {
    Control* control = FocusedEdit();
    if (control == nullptr) return;
    switch (move) {
        case CaretMove::Left:
            control->caret = PreviousCharacter(control->text, control->caret);
            break;
        case CaretMove::Right:
            control->caret = NextCharacter(control->text, control->caret);
            break;
        case CaretMove::Home:
            control->caret = 0;
            break;
        case CaretMove::End:
            control->caret = control->text.size();
            break;
    }
}

void DialogWindow::DeleteBackward() {
    Control* control = FocusedEdit();
    if (control == nullptr) return;
    // With the caret at 0, start is 0 too and nothing is erased.
    const std::size_t start = PreviousCharacter(control->text, control->caret);
    control->text.erase(start, control->caret - start);
    control->caret = start;
}

void DialogWindow::DeleteForward() {
    Control* control = FocusedEdit();
    if (control == nullptr) return;
    control->text.erase(control->caret, NextCharacter(control->text, control->caret) - control->caret);
}

void DialogWindow::PressEnter() {
    Control* control = Focused();
    if (control != nullptr && IsPushButton(*control->item)) {
        Command(control->item->id);
        return;
    }
    for (Control& candidate : m_controls) {
        if (candidate.item->controlClass == ControlClass::Button &&
            (candidate.item->style & kButtonTypeMask) == kButtonDefaultPush) {
            Command(candidate.item->id);
            return;
        }
    }
    // Sent even if no control in the dialog has this id.
    Command(kIdOk);
}

void DialogWindow::PressEscape() {
    Command(kIdCancel);
}

void DialogWindow::PressSpace() {
    Control* control = Focused();
    if (control != nullptr && control->item->controlClass == ControlClass::Button) Click(*control);
}

void DialogWindow::Close() {
    // A procedure that ends the dialog itself may also return 0; the check of m_ended keeps that
    // from counting as unhandled.
    if (Send(kMessageClose, 0, 0) == 0 && !m_ended) {
        // Unhandled, the close message is the Cancel command.
        Command(kIdCancel);
    }
}

bool DialogWindow::PressMnemonic(char letter) {
    const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        Control& control = m_controls[i];
        const DialogItem& item = *control.item;
        if (item.controlClass == ControlClass::Edit ||
            (item.controlClass == ControlClass::Static && (item.style & kStaticNoPrefix) != 0)) {
            continue;
        }
        // MnemonicOf returns a lower-case letter, hence the lowering of wanted. It reads the
        // control's current text, so changing the text can change the mnemonic.
        if (MnemonicOf(control.text) != wanted) continue;
        if (IsGroupBox(*control.item) || control.item->controlClass == ControlClass::Static) {
            // A label's mnemonic moves the focus to the next tab stop after it.
            m_focus = i;
            FocusNext(+1);
        } else {
            Click(control);
        }
        return true;
    }
    return false;
}

void DialogWindow::Command(int id) {
    // The id fills the low 16 bits and the notification code sits above it, so a wider id is cut:
    // 0x12345 arrives as 0x2345.
    Send(kMessageCommand, static_cast<std::uintptr_t>(id & 0xFFFF) | (std::uintptr_t{kNotifyClicked} << 16), 0);
}

std::intptr_t DialogWindow::Send(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (m_ended) return 0;
    return m_procedure(AsWindow(), message, wParam, lParam);
}

}  // namespace ws
