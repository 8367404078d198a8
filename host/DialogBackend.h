// The window-system back ends the host drives the plug-in's dialog with: the
// one that plays the export's script (on Windows the system's own dialogs
// with the script played on them, elsewhere the scripted back end that runs
// the dialog itself; both take the script the same way and tell the same
// things afterwards), and the one the user works when there is no -o.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#if defined(_WIN32)
#include <io.h>
#include "Win32Backend.h"
#else
#include <unistd.h>
#include "ScriptedBackend.h"
#include "TerminalBackend.h"
#endif

namespace host {

using BoxListener = std::function<void(std::string_view caption, std::string_view text)>;

#if defined(_WIN32)
using DialogBackend = ws::Win32Backend;

// The system's own dialogs are there whenever the program runs.
inline bool HasInteractiveDialogs() {
    return true;
}

inline std::unique_ptr<ws::Backend> MakeInteractiveBackend(BoxListener onBoxShown) {
    auto backend = std::make_unique<ws::Win32Backend>();
    backend->OnBoxShown([onBoxShown](const ws::ShownBox& box) { onBoxShown(box.caption, box.text); });
    return backend;
}
#else
using DialogBackend = ws::ScriptedBackend;

// The terminal back end needs a terminal on both standard input and output.
inline bool HasInteractiveDialogs() {
    return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

inline std::unique_ptr<ws::Backend> MakeInteractiveBackend(BoxListener onBoxShown) {
    return ws::MakeTerminalBackend(std::move(onBoxShown));
}
#endif

}  // namespace host
