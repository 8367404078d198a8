// The plug-in object: what the host lists in its menu and runs, and the
// module's one export that makes it.
#include "plugin/ExportPlugIn.h"

#include "plugin/ExportCommand.h"
#include "plugin/PlugInApp.h"

#include <cstring>
#include <new>

#if defined(_WIN32)
#define KESTRIX_EXPORT extern "C" __declspec(dllexport)
#else
#define KESTRIX_EXPORT extern "C" __attribute__((visibility("default")))
#endif

CExportPlugIn::CExportPlugIn() {
    std::strcpy(m_szTitle, "PlayStation RSD...");
}

CExportPlugIn::~CExportPlugIn() = default;

int CExportPlugIn::GetPlugInKind() {
    return PLUGIN_KIND_EXPORT;
}

const char* CExportPlugIn::GetMenuTitle() {
    return m_szTitle;
}

int CExportPlugIn::RunExport(msModel* model) {
    if (model == nullptr) return -1;
    // Resources (the dialog, the strings) come from this module while it runs.
    AFX_MAINTAIN_STATE2 moduleState(PlugInModuleState());
    try {
        return RunExportCommand(model);
    } catch (...) {
        // Nothing may leave the plug-in towards the host.
        return -1;
    }
}

KESTRIX_EXPORT CPlugInBase* CreatePlugIn() {
    return new (std::nothrow) CExportPlugIn;
}
