// On Windows the dialogs are the system's own, for a script and for the user.
#include "host/DialogBackend.h"

#include "platform/winsys/win32/Win32Backend.h"

namespace host {

std::unique_ptr<ws::ScriptPlayer> MakeScriptPlayer(std::vector<ws::ScriptAction> script) {
    return std::make_unique<ws::Win32Backend>(std::move(script));
}

bool HasInteractiveDialogs() {
    return true;
}

std::unique_ptr<ws::Backend> MakeInteractiveBackend(BoxListener onBoxShown, std::string& /*error*/) {
    auto backend = std::make_unique<ws::Win32Backend>();
    backend->OnBoxShown([onBoxShown](const ws::ShownBox& box) { onBoxShown(box.caption, box.text); });
    return backend;
}

}  // namespace host
