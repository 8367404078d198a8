#include "ExportHarness.h"

#include "ExportRun.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace testing_support {

CPlugInBase& PlugIn() {
    static CPlugInBase* plugIn = [] {
        void* module = dlopen(KESTRIX_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            ADD_FAILURE() << dlerror();
            std::abort();
        }
        auto create = reinterpret_cast<CreatePlugInFunction>(dlsym(module, "CreatePlugIn"));
        if (create == nullptr) std::abort();
        return create();
    }();
    return *plugIn;
}

std::vector<ws::ScriptAction> ExportScript(const std::string& path, ExportOptions options) {
    return host::MakeDialogScript(path, options);
}

ExportRun RunExport(msModel* model, std::vector<ws::ScriptAction> script) {
    ws::ScriptedBackend backend(std::move(script));
    ws::SetBackend(&backend);
    ExportRun run;
    run.result = PlugIn().RunExport(model);
    ws::SetBackend(nullptr);
    run.boxes = backend.Boxes();
    run.dialogs = backend.Dialogs();
    for (const std::string& unplayed : backend.Unplayed()) ADD_FAILURE() << "unplayed: " << unplayed;
    EXPECT_EQ(backend.Remaining(), 0u) << "script actions left over";
    return run;
}

}  // namespace testing_support
