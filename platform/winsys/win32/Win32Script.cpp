// Plays a script against the real windows: a thread timer fires inside
// whichever modal loop is running (the options dialog's, the file dialog's,
// a box's), and each tick plays one action on the window that is up. Every
// action is posted, so it runs in that loop as the user's input would, and
// the next tick comes only once the queue is empty again.
#include "platform/winsys/win32/Win32Backend.h"

#include <windows.h>

#include <dlgs.h>
#include <algorithm>

namespace ws {

void PlayScriptTick();

namespace {

using Kind = ScriptAction::Kind;

constexpr UINT kTickMilliseconds = 20;
// How long an action waits for the window it belongs to before it is
// dropped as unplayed.
constexpr int kPatienceTicks = 250;
// The id of a message box's text.
constexpr int kBoxTextId = 0xFFFF;

Win32Backend* g_player = nullptr;

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD) {
    PlayScriptTick();
}

Window* AsWindow(HWND window) {
    return reinterpret_cast<Window*>(window);
}

std::string TextOf(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool HasClass(HWND window, const char* name) {
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    return lstrcmpiA(className, name) == 0;
}

BOOL CALLBACK TakeFirstActive(HWND window, LPARAM found) {
    if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The modal window that takes input: the top one of this thread's visible
// and enabled windows (a modal window disables its owner).
HWND ActiveModalWindow() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeFirstActive, reinterpret_cast<LPARAM>(&found));
    return found;
}

enum class Opened { OptionsDialog, FileDialog, Box };

// The file dialog is the one with a file-name control of the system's ids.
HWND FileNameControl(HWND window) {
    HWND control = GetDlgItem(window, cmb13);
    return control != nullptr ? control : GetDlgItem(window, edt1);
}

bool Fits(Kind kind, Opened opened) {
    switch (kind) {
        case Kind::Type:
        case Kind::Click:
        case Kind::Enter:
        case Kind::Escape:
        case Kind::Close:
            return opened == Opened::OptionsDialog;
        case Kind::SaveAs:
        case Kind::CancelSave:
            return opened == Opened::FileDialog;
        case Kind::Answer:
        case Kind::CloseBox:
            return opened == Opened::Box;
    }
    return false;
}

const char* Describe(Kind kind) {
    switch (kind) {
        case Kind::Type:
            return "typing";
        case Kind::Click:
            return "a click";
        case Kind::Enter:
            return "Enter";
        case Kind::Escape:
            return "Escape";
        case Kind::Close:
            return "the close box";
        case Kind::SaveAs:
        case Kind::CancelSave:
            return "an answer for the file dialog";
        case Kind::Answer:
        case Kind::CloseBox:
            return "an answer for a box";
    }
    return "an action";
}

void Click(HWND control) {
    PostMessageA(control, BM_CLICK, 0, 0);
}

// A key goes to the focused control, so the modal loop's dialog manager sees
// it as it would the keyboard's.
void PressKey(HWND dialog, WPARAM key) {
    HWND focus = GetFocus();
    PostMessageA(focus != nullptr && IsChild(dialog, focus) ? focus : dialog, WM_KEYDOWN, key, 1);
}

void PostClose(HWND window) {
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace

void PlayScriptTick() {
    if (g_player != nullptr) g_player->PlayStep();
}

Win32Backend::ScriptTimer::ScriptTimer(Win32Backend& backend) : m_backend(backend) {
    if (!m_backend.m_scripted || m_backend.m_timerDepth++ > 0) return;
    g_player = &m_backend;
    m_backend.m_timer = SetTimer(nullptr, 0, kTickMilliseconds, OnTick);
}

Win32Backend::ScriptTimer::~ScriptTimer() {
    if (!m_backend.m_scripted || --m_backend.m_timerDepth > 0) return;
    KillTimer(nullptr, m_backend.m_timer);
    g_player = nullptr;
}

void Win32Backend::PlayStep() {
    HWND window = ActiveModalWindow();
    if (window == nullptr) return;
    const bool ours = std::find(m_openDialogs.begin(), m_openDialogs.end(), AsWindow(window)) != m_openDialogs.end();
    const Opened opened = ours                                 ? Opened::OptionsDialog
                          : FileNameControl(window) != nullptr ? Opened::FileDialog
                                                               : Opened::Box;
    if (AsWindow(window) != m_lastActedOn) {
        m_lastActedOn = AsWindow(window);
        m_closeSent = false;
        m_seen.push_back(opened == Opened::Box ? TextOf(window) + ": " + TextOf(GetDlgItem(window, kBoxTextId))
                                               : TextOf(window));
    }

    // Out of script: close what is open; a window that ignores that is ended.
    if (m_script.empty()) {
        if (!m_closeSent) {
            m_closeSent = true;
            if (opened == Opened::FileDialog) {
                Click(GetDlgItem(window, IDCANCEL));
            } else {
                PostClose(window);
            }
        } else if (opened != Opened::FileDialog) {
            EndDialog(window, IDCANCEL);
        }
        return;
    }

    const ScriptAction& action = m_script.front();
    if (!Fits(action.kind, opened)) {
        if (++m_waited < kPatienceTicks) return;
        m_unplayed.push_back(std::string(Describe(action.kind)) + " while \"" + TextOf(window) + "\" was open");
        m_waited = 0;
        m_script.pop_front();
        return;
    }
    m_waited = 0;

    switch (action.kind) {
        case Kind::Type: {
            HWND focus = GetFocus();
            if (focus == nullptr || !IsChild(window, focus)) {
                m_unplayed.push_back("typing with no control focused");
                break;
            }
            for (char c : action.text) PostMessageA(focus, WM_CHAR, static_cast<unsigned char>(c), 1);
            break;
        }
        case Kind::Click: {
            HWND control = GetDlgItem(window, action.id);
            if (control == nullptr) {
                m_unplayed.push_back("click: no control " + std::to_string(action.id));
            } else if (HasClass(control, "Edit")) {
                SetFocus(control);
            } else {
                Click(control);
            }
            break;
        }
        case Kind::Enter:
            PressKey(window, VK_RETURN);
            break;
        case Kind::Escape:
            PressKey(window, VK_ESCAPE);
            break;
        case Kind::Close:
            PostClose(window);
            break;
        case Kind::SaveAs:
            SetWindowTextA(FileNameControl(window), action.text.c_str());
            Click(GetDlgItem(window, IDOK));
            break;
        case Kind::CancelSave:
            Click(GetDlgItem(window, IDCANCEL));
            break;
        case Kind::Answer:
            // A box keeps the buttons of its other types hidden.
            if (HWND button = GetDlgItem(window, action.answer); button != nullptr && IsWindowVisible(button)) {
                Click(button);
            } else {
                m_unplayed.push_back("a box without the button " + std::to_string(action.answer));
            }
            break;
        case Kind::CloseBox:
            PostClose(window);
            break;
    }
    m_script.pop_front();
}

}  // namespace ws
