// Without a desktop of its own: the scripted back end runs the dialog for a
// script, the terminal back end for the user.
#include "host/DialogBackend.h"

#include "host/PlugInLoader.h"
#include "platform/winsys/ScriptedBackend.h"
#include "platform/winsys/terminal/TerminalBackend.h"

#include <dlfcn.h>
#include <unistd.h>

namespace host {

std::unique_ptr<ws::ScriptPlayer> MakeScriptPlayer(std::vector<ws::ScriptAction> script) {
    return std::make_unique<ws::ScriptedBackend>(std::move(script));
}

bool HasInteractiveDialogs() {
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

// The terminal back end, and the curses library under it, are loaded from
// the program's folder only when the user is to work a dialog, so that every
// other run starts without them. The module stays loaded until the process
// ends.
std::unique_ptr<ws::Backend> MakeInteractiveBackend(BoxListener onBoxShown, std::string& error) {
    const std::filesystem::path file = ProgramFolder() / KESTRIX_TERMINAL_MODULE;
    void* module = OpenModule(file, error);
    if (module == nullptr) return nullptr;
    using Make = ws::Backend* (*)(const ws::BoxListener*);
    const auto make = reinterpret_cast<Make>(dlsym(module, "MakeTerminalBackendForProgram"));
    if (make == nullptr) {
        error = file.string() + ": not the terminal back end";
        return nullptr;
    }
    const ws::BoxListener listener = std::move(onBoxShown);
    return std::unique_ptr<ws::Backend>(make(&listener));
}

}  // namespace host
