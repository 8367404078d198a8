/*
 * Plays a scripted user against the plug-in's export. PlugIn loads the module on first use and
 * keeps one object for the whole program; RunExport makes a script player the dialog backend, runs
 * the export and collects what the player recorded.
 */
#include "tests/support/ExportHarness.h"

#include "host/DialogBackend.h"
#include "host/ExportRun.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace testing_support {

CPlugInBase& PlugIn() {
    // The static local runs the loader once. The module is not unloaded, so the object's code
    // stays mapped. Failures abort, because there is no object to return a reference to.
    static CPlugInBase* plugIn = [] {
#if defined(_WIN32)
        HMODULE module = LoadLibraryA(KESTRIX_PLUGIN_PATH);
        if (module == nullptr) {
            ADD_FAILURE() << "cannot load " << KESTRIX_PLUGIN_PATH << ": error " << GetLastError();
            std::abort();
        }
        auto create =
            reinterpret_cast<CreatePlugInFunction>(reinterpret_cast<void*>(GetProcAddress(module, "CreatePlugIn")));
#else
        // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of an export.
        void* module = dlopen(KESTRIX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            ADD_FAILURE() << dlerror();
            std::abort();
        }
        auto create = reinterpret_cast<CreatePlugInFunction>(dlsym(module, "CreatePlugIn"));
#endif
        if (create == nullptr) std::abort();
        return create();
    }();
    return *plugIn;
}

std::vector<ws::ScriptAction> ExportScript(const std::string& path, ExportOptions options) {
    return host::MakeDialogScript(path, options);
}

ExportRun RunExport(msModel* model, std::vector<ws::ScriptAction> script) {
    // On Windows the system's own dialogs, with the script played on them.
    const std::unique_ptr<ws::ScriptPlayer> player = host::MakeScriptPlayer(std::move(script));
    ws::SetBackend(&player->AsBackend());
    ExportRun run;
    run.result = PlugIn().RunExport(model);
    // The player is destroyed when this function returns, so it must not stay the backend.
    ws::SetBackend(nullptr);
    run.boxes = player->Boxes();
    run.dialogs = player->Dialogs();
    for (const std::string& unplayed : player->Unplayed()) ADD_FAILURE() << "unplayed: " << unplayed;
    EXPECT_EQ(player->Remaining(), 0u) << "script actions left over";
    return run;
}

}  // namespace testing_support
