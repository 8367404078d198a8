/*
 * Runs template dialogs inside the program and applies the save-file rules around a name supplied
 * by a derived back end. Each modal run keeps its DialogWindow on the stack and passes its address
 * around as the opaque Window handle, which the control and data calls turn back into the object.
 * Opening comes first, then the derived loop feeds in user actions, and the code stored when the
 * dialog ends is returned. Reading a control whose id is not found gives empty text or 0, and
 * writing to it does nothing.
 */
#include "platform/winsys/ManagedBackend.h"

#include <system_error>

namespace ws {

std::intptr_t ManagedBackend::RunModalDialog(const DialogTemplate& dialog, Window*, DialogProc procedure,
                                             std::intptr_t parameter) {
    // The handle is valid only until this function returns, so the procedure must not keep it for
    // later.
    DialogWindow window(dialog, procedure, parameter);
    window.Open();
    // The procedure may already end the dialog while it handles the opening message.
    if (!window.Ended()) RunDialogLoop(window);
    return window.EndCode();
}

void ManagedBackend::EndModalDialog(Window* window, std::intptr_t code) {
    DialogWindow::From(window)->End(code);
}

void ManagedBackend::SetItemText(Window* window, int id, std::string_view text) {
    if (DialogWindow::Control* control = DialogWindow::From(window)->Find(id)) {
        control->text = text;
        // The new text may be shorter than the old, so the insertion point is moved to its end.
        control->caret = control->text.size();
    }
}

std::string ManagedBackend::GetItemText(Window* window, int id) {
    DialogWindow::Control* control = DialogWindow::From(window)->Find(id);
    return control == nullptr ? std::string() : control->text;
}

void ManagedBackend::CheckButton(Window* window, int id, unsigned state) {
    if (DialogWindow::Control* control = DialogWindow::From(window)->Find(id)) control->checked = state;
}

unsigned ManagedBackend::IsButtonChecked(Window* window, int id) {
    DialogWindow::Control* control = DialogWindow::From(window)->Find(id);
    return control == nullptr ? 0 : control->checked;
}

void ManagedBackend::CenterWindow(Window*, Window*) {
    // These back ends always draw a dialog centred.
}

void ManagedBackend::SetWindowData(Window* window, std::intptr_t data) {
    DialogWindow::From(window)->data = data;
}

std::intptr_t ManagedBackend::GetWindowData(Window* window) {
    return DialogWindow::From(window)->data;
}

bool ManagedBackend::RunSaveFileDialog(SaveFileRequest& request) {
    namespace fs = std::filesystem;
    // With an error code the filesystem queries do not throw; a directory or existence test that
    // fails counts as no.
    std::error_code error;
    fs::path start = request.fileName;
    fs::path folder = start.has_parent_path() ? start.parent_path() : fs::current_path(error);
    std::string name = start.filename().string();

    for (;;) {
        std::optional<SaveFileAnswer> answer = AskSaveFileName(request, folder, name);
        if (!answer) return false;
        folder = answer->folder;
        name = answer->name;
        if (name.empty()) continue;

        // An absolute name replaces the folder when the two are joined. Folder /a/b with name
        // ../c.txt becomes /a/c.txt.
        fs::path chosen = fs::absolute(folder / fs::path(name), error).lexically_normal();
        // A folder's name opens that folder; only a file's name without an
        // extension is given the default one.
        if (!fs::is_directory(chosen, error) && !chosen.has_extension() && !request.defaultExtension.empty()) {
            chosen += "." + request.defaultExtension;
        }
        if ((request.flags & kSavePathMustExist) != 0 && !fs::is_directory(chosen.parent_path(), error)) {
            ShowMessageBox(request.owner,
                           chosen.string() + "\nThe folder does not exist.\nCheck the path and try again.", "Save As",
                           kBoxOk | kIconWarning);
            // Folder and name are kept, so the next prompt starts from what the user entered.
            continue;
        }
        if (fs::is_directory(chosen, error)) {
            folder = chosen;
            name.clear();
            continue;
        }
        if ((request.flags & kSaveOverwritePrompt) != 0 && fs::exists(chosen, error)) {
            const int reply = ShowMessageBox(
                request.owner, chosen.filename().string() + " already exists.\nDo you want to replace it?",
                "Confirm Save As", kBoxYesNo | kIconWarning);
            // Any reply but Yes asks for a name again.
            if (reply != kIdYes) continue;
        }
        request.fileName = chosen.string();
        return true;
    }
}

}  // namespace ws
