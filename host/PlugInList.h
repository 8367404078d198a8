// `kestrix plugins`: the plug-ins found, with their kind and menu title.
#pragma once

#include <string>

namespace host {

// Lists the plug-in at plugInPath, or with an empty path every candidate
// beside the program; gives the exit code.
int RunPlugInList(const std::string& plugInPath);

}  // namespace host
