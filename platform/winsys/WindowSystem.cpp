// The window system's entry points: each goes to the back end installed.
#include "platform/winsys/Backend.h"
#include "platform/winsys/ScriptedBackend.h"

#include <cctype>

namespace ws {
namespace {

// Borrowed, not owned: the installed back end must outlive its use. Null selects the headless one.
Backend* g_backend = nullptr;

// Without a back end of the host's, dialogs end as if closed and boxes close.
Backend& HeadlessBackend() {
    // Created on first use with an empty script, so a Yes/No box yields No and other boxes OK.
    static ScriptedBackend headless;
    return headless;
}

}  // namespace

void SetBackend(Backend* backend) {
    g_backend = backend;
}

Backend& CurrentBackend() {
    // Looked up on every call, so the back end must not be switched while a dialog is open, or its
    // Window handle would reach a different one.
    return g_backend != nullptr ? *g_backend : HeadlessBackend();
}

std::intptr_t RunModalDialog(const DialogTemplate& dialog, Window* owner, DialogProc procedure,
                             std::intptr_t parameter) {
    return CurrentBackend().RunModalDialog(dialog, owner, procedure, parameter);
}

void EndModalDialog(Window* window, std::intptr_t code) {
    CurrentBackend().EndModalDialog(window, code);
}

void SetItemText(Window* window, int id, std::string_view text) {
    CurrentBackend().SetItemText(window, id, text);
}

std::string GetItemText(Window* window, int id) {
    return CurrentBackend().GetItemText(window, id);
}

void CheckButton(Window* window, int id, unsigned state) {
    CurrentBackend().CheckButton(window, id, state);
}

unsigned IsButtonChecked(Window* window, int id) {
    return CurrentBackend().IsButtonChecked(window, id);
}

void CenterWindow(Window* window, Window* owner) {
    CurrentBackend().CenterWindow(window, owner);
}

void SetWindowData(Window* window, std::intptr_t data) {
    CurrentBackend().SetWindowData(window, data);
}

std::intptr_t GetWindowData(Window* window) {
    return CurrentBackend().GetWindowData(window);
}

int ShowMessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type) {
    return CurrentBackend().ShowMessageBox(owner, text, caption, type);
}

bool RunSaveFileDialog(SaveFileRequest& request) {
    return CurrentBackend().RunSaveFileDialog(request);
}

// Drops each marker and copies the character after it untested: "Save && E&xit" becomes "Save &
// Exit". An "&" at the very end is kept.
std::string StripMnemonic(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "&&" stands for a literal "&".
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

char MnemonicOf(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // The cast matters because std::tolower is undefined for negative char values other than
        // EOF.
        if (text[i + 1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        // Steps over the second "&" of a pair; otherwise "&&x" would report x as its mnemonic.
        ++i;
    }
    return 0;
}

}  // namespace ws
