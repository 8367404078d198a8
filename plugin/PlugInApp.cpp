#include "plugin/PlugInApp.h"

#include "dialog/Resource.h"

AFX_MODULE_STATE* PlugInModuleState() {
    static AFX_MODULE_STATE state(PlugInResources());
    return &state;
}

// Built without a name, the application takes its title from the module's
// string table.
CPlugInApp::CPlugInApp() : CWinApp(nullptr, PlugInModuleState()) {}

namespace {
CPlugInApp theApp;
}
