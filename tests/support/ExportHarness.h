// Runs exports through the real plug-in module, loaded as the host loads it,
// with the dialog driven by a script.
#pragma once

#include "platform/winsys/ScriptPlayer.h"
#include "plugin/ExportOptions.h"
#include "plugin/PlugInBase.h"

#include <string>
#include <vector>

namespace testing_support {

// The plug-in object of the module built with the tests, loaded once.
CPlugInBase& PlugIn();

// What a user does to export to path with the options: types the path into
// the file-name box, clears each box whose option is off, presses OK.
std::vector<ws::ScriptAction> ExportScript(const std::string& path, ExportOptions options = kAllOptions);

struct ExportRun {
    int result = 0;
    std::vector<ws::ShownBox> boxes;
    std::vector<std::string> dialogs;
};

// Runs one export against the script; fails the test when an action did not
// fit or was left over.
ExportRun RunExport(msModel* model, std::vector<ws::ScriptAction> script);

}  // namespace testing_support
