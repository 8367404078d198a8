// Without a desktop of its own: the scripted back end runs the dialog for a
// script, the terminal back end for the user.
#include "DialogBackend.h"

#include "ScriptedBackend.h"
#include "TerminalBackend.h"

#include <unistd.h>

namespace host {

std::unique_ptr<ws::ScriptPlayer> MakeScriptPlayer(std::vector<ws::ScriptAction> script) {
    return std::make_unique<ws::ScriptedBackend>(std::move(script));
}

bool HasInteractiveDialogs() {
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

std::unique_ptr<ws::Backend> MakeInteractiveBackend(BoxListener onBoxShown) {
    return ws::MakeTerminalBackend(std::move(onBoxShown));
}

}  // namespace host
