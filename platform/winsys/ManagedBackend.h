// The part shared by the back ends that run dialogs themselves: the control
// operations on a DialogWindow, and the save-file dialog's own rules (the
// default extension, an existing folder, the overwrite question) around
// asking the user for a name.
#pragma once

#include "platform/winsys/Backend.h"
#include "platform/winsys/DialogWindow.h"

#include <filesystem>
#include <optional>

namespace ws {

class ManagedBackend : public Backend {
public:
    std::intptr_t RunModalDialog(const DialogTemplate& dialog, Window* owner, DialogProc procedure,
                                 std::intptr_t parameter) final;
    void EndModalDialog(Window* window, std::intptr_t code) final;
    void SetItemText(Window* window, int id, std::string_view text) final;
    std::string GetItemText(Window* window, int id) final;
    void CheckButton(Window* window, int id, unsigned state) final;
    unsigned IsButtonChecked(Window* window, int id) final;
    void CenterWindow(Window* window, Window* owner) final;
    void SetWindowData(Window* window, std::intptr_t data) final;
    std::intptr_t GetWindowData(Window* window) final;
    bool RunSaveFileDialog(SaveFileRequest& request) final;

protected:
    // Lets the user act on an open dialog until it has ended.
    virtual void RunDialogLoop(DialogWindow& window) = 0;

    // Asks for a name in the save-file dialog, which opens in folder with name
    // in its name box; gives a name (absolute, or relative to the folder the
    // user was in when confirming) or nothing when the user cancelled.
    struct SaveFileAnswer {
        std::filesystem::path folder;
        std::string name;
    };
    virtual std::optional<SaveFileAnswer> AskSaveFileName(const SaveFileRequest& request,
                                                          const std::filesystem::path& folder,
                                                          const std::string& name) = 0;
};

}  // namespace ws
