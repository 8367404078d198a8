// The interface that a back end of the window system implements: what the
// user sees of a dialog and how they act on it. The host installs one back
// end for the whole process before it loads the plug-in.
#pragma once

#include "platform/winsys/WindowSystem.h"

namespace ws {

class Backend {
public:
    virtual ~Backend() = default;

    virtual std::intptr_t RunModalDialog(const DialogTemplate& dialog, Window* owner, DialogProc procedure,
                                         std::intptr_t parameter) = 0;
    virtual void EndModalDialog(Window* window, std::intptr_t code) = 0;
    virtual void SetItemText(Window* window, int id, std::string_view text) = 0;
    virtual std::string GetItemText(Window* window, int id) = 0;
    virtual void CheckButton(Window* window, int id, unsigned state) = 0;
    virtual unsigned IsButtonChecked(Window* window, int id) = 0;
    virtual void CenterWindow(Window* window, Window* owner) = 0;
    virtual void SetWindowData(Window* window, std::intptr_t data) = 0;
    virtual std::intptr_t GetWindowData(Window* window) = 0;
    virtual int ShowMessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type) = 0;
    virtual bool RunSaveFileDialog(SaveFileRequest& request) = 0;

    // Why the last RunModalDialog gave -1, in a few words; empty when the back
    // end cannot tell, or the dialog opened.
    virtual std::string DialogFailure() const { return {}; }
};

// Installs the back end that serves every later call, or with null the
// headless default, which ends each dialog as if closed, and closes each box.
// The back end stays owned by the caller.
WINSYS_API void SetBackend(Backend* backend);
WINSYS_API Backend& CurrentBackend();

}  // namespace ws
