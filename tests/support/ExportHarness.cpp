#include "ExportHarness.h"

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
    std::vector<ws::ScriptAction> script = {ws::ScriptAction::Type(path)};
    const std::pair<ExportOptions, const char*> boxes[] = {
        {OPT_TEXTURES, "Textures"},
        {OPT_COLOURS, "Colours"},
        {OPT_SMOOTH_SHADED, "Smooth Shaded"},
        {OPT_MAINTAIN_GROUPS, "Maintain Groups"},
    };
    for (const auto& [option, label] : boxes) {
        if ((options & option) == 0) script.push_back(ws::ScriptAction::ClickLabel(label));
    }
    script.push_back(ws::ScriptAction::ClickLabel("OK"));
    return script;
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
