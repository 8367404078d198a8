/*
 * Loads plug-ins one after another and prints a line for each that loads, with its file name, kind
 * and menu title. The candidates are either the one path given or those found in the program's
 * folder; finding no folder or no candidate ends the run early.
 */
#include "host/PlugInList.h"

#include "host/ExitCodes.h"
#include "host/PlugInLoader.h"
#include "host/Report.h"

#include <cstdio>

namespace host {
namespace {

std::string KindName(int kind) {
    return kind == PLUGIN_KIND_EXPORT ? "export plug-in" : "plug-in of unknown kind " + std::to_string(kind);
}

}  // namespace

int RunPlugInList(const std::string& plugInPath) {
    std::vector<std::filesystem::path> candidates;
    if (!plugInPath.empty()) {
        candidates.emplace_back(plugInPath);
    } else {
        const std::filesystem::path folder = ProgramFolder();
        if (folder.empty()) {
            ReportError("cannot tell the folder of the program, where the plug-ins stand");
            return kExitFailed;
        }
        candidates = PlugInCandidates(folder);
        if (candidates.empty()) {
            ReportError(folder.string() + ": no plug-in found");
            return kExitFailed;
        }
    }
    // One failure marks the whole run but does not stop it: if the second of three fails, the
    // other two are still listed and the result is kExitFailed.
    int exitCode = kExitDone;
    for (const std::filesystem::path& candidate : candidates) {
        PlugInLoadResult result = LoadPlugIn(candidate);
        if (!result.loaded) {
            ReportError(result.error);
            exitCode = kExitFailed;
            continue;
        }
        const int kind = result.plugIn->GetPlugInKind();
        const char* title = result.plugIn->GetMenuTitle();
        // Printed while result still holds the plug-in that gave the title. A null title becomes
        // an empty string, as %s must not be given null.
        std::printf("%s: %s, menu title \"%s\"\n", candidate.filename().string().c_str(), KindName(kind).c_str(),
                    title == nullptr ? "" : title);
    }
    return exitCode;
}

}  // namespace host
