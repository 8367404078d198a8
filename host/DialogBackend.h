// The window-system back ends the host drives the plug-in's dialog with, as
// this platform has them: the script player of an export with -o (on Windows
// the system's own dialogs with the script played on them, elsewhere the
// scripted back end that runs the dialog itself), and the back end that the
// user works when there is no -o.
#pragma once

#include "platform/winsys/ScriptPlayer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

using BoxListener = std::function<void(std::string_view caption, std::string_view text)>;

std::unique_ptr<ws::ScriptPlayer> MakeScriptPlayer(std::vector<ws::ScriptAction> script);

// Whether the user can work dialogs here: on Windows always, elsewhere when
// standard input and output are both a terminal.
bool HasInteractiveDialogs();

// The back end the user works; onBoxShown hears each message box as it is
// shown. Null, with error saying why, when it cannot be had.
std::unique_ptr<ws::Backend> MakeInteractiveBackend(BoxListener onBoxShown, std::string& error);

}  // namespace host
