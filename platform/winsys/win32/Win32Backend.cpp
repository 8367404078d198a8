/*
 * Carries out the window system's calls with Win32 ones; a Window pointer here is an HWND in
 * another type and is not dereferenced. RunModalDialog turns the template into bytes, keeps a
 * DialogContext in its own frame and blocks until the dialog ends, while DialogProcedure finds
 * that context through the window and forwards messages. Each modal call holds a ScriptTimer while
 * it blocks, so a script can act inside the system's loop.
 */
#include "platform/winsys/win32/Win32Backend.h"

#include "platform/winsys/win32/DialogTemplateImage.h"

#include <windows.h>

#include <commdlg.h>

namespace ws {
namespace {

HWND Handle(Window* window) {
    return reinterpret_cast<HWND>(window);
}

Window* AsWindow(HWND window) {
    return reinterpret_cast<Window*>(window);
}

// What the dialog procedure needs from RunModalDialog: the window system's
// procedure and its parameter, and the back end that records the dialog.
struct DialogContext {
    DialogProc procedure;
    std::intptr_t parameter;
    // Point into the back end. The context itself lives in RunModalDialog's frame, which outlasts
    // the window because that call blocks.
    std::vector<Window*>* openDialogs;
    std::vector<std::string>* captions;
};

std::string WindowText(HWND window) {
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return {};
    // The length leaves out the terminator: for "Save" it is 4, the buffer holds 5, and the resize
    // to the 4 copied drops the NUL. The reported length may exceed the real one, so the copied
    // count decides.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

// Hands every message to the window system's procedure. The context rides
// in with WM_INITDIALOG and is kept in the window's user data; DWLP_USER
// stays free for SetWindowData.
INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* context = reinterpret_cast<DialogContext*>(lParam);
        // Stored before the procedure runs, as its own calls on the window can send messages that
        // come back here and need the context.
        SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
        context->openDialogs->push_back(AsWindow(window));
        context->captions->push_back(WindowText(window));
        // The procedure gets the parameter its caller gave, since lParam carries the context here.
        return context->procedure(AsWindow(window), message, wParam, context->parameter);
    }
    auto* context = reinterpret_cast<DialogContext*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG; FALSE leaves them to the
    // dialog manager.
    if (context == nullptr) return FALSE;
    // PlayStep tells this back end's dialogs by this list, and the system may reuse a destroyed
    // window's handle.
    if (message == WM_DESTROY) std::erase(*context->openDialogs, AsWindow(window));
    return context->procedure(AsWindow(window), message, wParam, lParam);
}

std::u16string WidenAnsi(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // This call only measures. The size is passed because a string_view need not end in a NUL, so
    // the length counts none either. An empty text returned earlier, as the function rejects a
    // size of 0.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(wide.data()), length);
    return wide;
}

// Why the system made no dialog window: its own words where it has them. A
// process without a display (under Wine, no display driver) gets none.
std::string DescribeCreateFailure(DWORD error) {
    std::string text = "the system could not create its window";
    char message[256] = {};
    // The inserts are ignored because no arguments are given to fill them.
    if (error != 0 && FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                     message, sizeof message, nullptr) > 0) {
        std::string reason = message;
        // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes
        // "Access is denied", which fits inside the parentheses.
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
            reason.pop_back();
        }
        if (!reason.empty()) text += " (" + reason + ")";
    }
    return text;
}

// A window without an owner opens over the one that is active, as the
// framework's dialogs do.
HWND OwnerOrActive(Window* owner) {
    return owner != nullptr ? Handle(owner) : GetActiveWindow();
}

}  // namespace

// Scripted even when the script is empty: the timer then still runs and closes whatever opens.
Win32Backend::Win32Backend(std::vector<ScriptAction> script)
    : m_scripted(true), m_script(std::make_move_iterator(script.begin()), std::make_move_iterator(script.end())) {}

Win32Backend::~Win32Backend() = default;

std::intptr_t Win32Backend::RunModalDialog(const DialogTemplate& dialog, Window* owner, DialogProc procedure,
                                           std::intptr_t parameter) {
    const std::vector<std::uint8_t> image = BuildDialogTemplateImage(dialog, WidenAnsi);
    DialogContext context{procedure, parameter, &m_openDialogs, &m_dialogs};
    // Has to start before the call below blocks, since the ticks are delivered by the dialog's own
    // message loop.
    ScriptTimer timer(*this);
    m_dialogFailure.clear();
    // Keeps an older error from being reported as the reason for this dialog; if it is still 0,
    // only the general sentence is given.
    SetLastError(0);
    const INT_PTR result =
        DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(image.data()),
                                OwnerOrActive(owner), DialogProcedure, reinterpret_cast<LPARAM>(&context));
    if (result == -1) m_dialogFailure = DescribeCreateFailure(GetLastError());
    return result;
}

void Win32Backend::EndModalDialog(Window* window, std::intptr_t code) {
    EndDialog(Handle(window), code);
}

void Win32Backend::SetItemText(Window* window, int id, std::string_view text) {
    // The copy supplies the terminating NUL that the system call needs.
    SetDlgItemTextA(Handle(window), id, std::string(text).c_str());
}

std::string Win32Backend::GetItemText(Window* window, int id) {
    HWND control = GetDlgItem(Handle(window), id);
    return control == nullptr ? std::string() : WindowText(control);
}

void Win32Backend::CheckButton(Window* window, int id, unsigned state) {
    CheckDlgButton(Handle(window), id, state);
}

unsigned Win32Backend::IsButtonChecked(Window* window, int id) {
    return IsDlgButtonChecked(Handle(window), id);
}

// Centres over the owner, or over the work area when there is no owner to
// be seen.
void Win32Backend::CenterWindow(Window* window, Window* owner) {
    HWND dialog = Handle(window);
    HWND over = owner != nullptr ? Handle(owner) : GetWindow(dialog, GW_OWNER);
    RECT area{};
    // A hidden or minimised owner has no useful place on the screen, so the work area stands in
    // for it.
    if (over == nullptr || !IsWindowVisible(over) || IsIconic(over) || !GetWindowRect(over, &area)) {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    RECT rect{};
    if (!GetWindowRect(dialog, &rect)) return;
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    // In an area from 0 to 1920 a dialog 400 wide starts at 760. One wider than its owner hangs
    // over both sides: 400 over an owner 300 wide at 100 starts at 50.
    const LONG left = area.left + (area.right - area.left - width) / 2;
    const LONG top = area.top + (area.bottom - area.top - height) / 2;
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Backend::SetWindowData(Window* window, std::intptr_t data) {
    SetWindowLongPtrA(Handle(window), DWLP_USER, data);
}

std::intptr_t Win32Backend::GetWindowData(Window* window) {
    return GetWindowLongPtrA(Handle(window), DWLP_USER);
}

// The box types and answers are the system's own values.
int Win32Backend::ShowMessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type) {
    ShownBox box{std::string(caption), std::string(text), type, 0};
    // The listener runs before the box is up, so it sees a result of 0.
    if (m_boxListener) m_boxListener(box);
    {
        // A box opened from a dialog shares the timer already running; the block lets go of it as
        // soon as the box closes.
        ScriptTimer timer(*this);
        box.result = MessageBoxA(Handle(owner), box.text.c_str(), box.caption.c_str(), type);
    }
    m_boxes.push_back(box);
    return box.result;
}

bool Win32Backend::RunSaveFileDialog(SaveFileRequest& request) {
    // Each description and pattern NUL-terminated, the list ended by one more.
    std::string filter;
    for (const auto& [description, pattern] : request.filters) {
        filter += description;
        filter += '\0';
        filter += pattern;
        filter += '\0';
    }
    filter += '\0';

    // Grows for a longer preset name, with one char more for its NUL; copy() writes no terminator,
    // so the zero fill provides it.
    std::vector<char> file(std::max<std::size_t>(32768, request.fileName.size() + 1), '\0');
    request.fileName.copy(file.data(), request.fileName.size());

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = OwnerOrActive(request.owner);
    dialog.lpstrFilter = request.filters.empty() ? nullptr : filter.c_str();
    // Counts from 1: 1 selects the first pair in the list.
    dialog.nFilterIndex = static_cast<DWORD>(request.filterIndex);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    dialog.Flags = request.flags;

    ScriptTimer timer(*this);
    // Cancelling and failing both end here, with request.fileName unchanged.
    if (!GetSaveFileNameA(&dialog)) return false;
    request.fileName = file.data();
    return true;
}

}  // namespace ws
