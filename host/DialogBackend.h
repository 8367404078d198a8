// The window-system back end that plays the export's script: on Windows the
// system's own dialogs with the script played on them, elsewhere the scripted
// back end that runs the dialog itself. Both take the script the same way and
// tell the same things afterwards.
#pragma once

#if defined(_WIN32)
#include "Win32Backend.h"

namespace host {
using DialogBackend = ws::Win32Backend;
}
#else
#include "ScriptedBackend.h"

namespace host {
using DialogBackend = ws::ScriptedBackend;
}
#endif
