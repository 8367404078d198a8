// The window system's back end for a text terminal: every dialog, the
// save-file dialog and the message boxes drawn with ncurses and worked from
// the keyboard (and the mouse where the terminal reports it). The terminal is
// taken over while a dialog or box is open and restored as soon as the last
// one closes, and on any signal that ends the process meanwhile.
#pragma once

#include "platform/winsys/Backend.h"

#include <functional>
#include <memory>
#include <string_view>

#if defined(_WIN32)
#define WINSYS_TERMINAL_API
#else
#define WINSYS_TERMINAL_API __attribute__((visibility("default")))
#endif

namespace ws {

namespace terminal {
class Terminal;
}

// Called with each message box's caption and text as it is shown, while
// the screen is the back end's: a caller that wants the text on its error
// stream keeps it until the back end has given the terminal back.
using BoxListener = std::function<void(std::string_view caption, std::string_view text)>;

// A back end on the process's own terminal (standard input and output); the
// caller checks that both are terminals, installs it with SetBackend, and
// keeps it alive while dialogs may run.
WINSYS_TERMINAL_API std::unique_ptr<Backend> MakeTerminalBackend(BoxListener onBoxShown = {});

// The same back end on another terminal (tests give a scripted one).
WINSYS_TERMINAL_API std::unique_ptr<Backend> MakeTerminalBackend(std::unique_ptr<terminal::Terminal> terminal,
                                                                 BoxListener onBoxShown = {});

}  // namespace ws

// MakeTerminalBackend(*onBoxShown) under a name that a program loading the
// back end at run time finds with dlsym; the caller owns what it gives.
extern "C" WINSYS_TERMINAL_API ws::Backend* MakeTerminalBackendForProgram(const ws::BoxListener* onBoxShown);
