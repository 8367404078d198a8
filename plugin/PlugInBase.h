// The host's abstract plug-in class, and the one function a plug-in module
// exports. The host calls the slots in this order; it ends the object through
// the virtual destructor.
#pragma once

#include "plugin/msLib.h"

inline constexpr int PLUGIN_KIND_EXPORT = 2;

class CPlugInBase {
public:
    virtual ~CPlugInBase() {}
    virtual int GetPlugInKind() = 0;
    virtual const char* GetMenuTitle() = 0;
    // Runs one export of the model: -1 on failure, 0 otherwise.
    virtual int RunExport(msModel* model) = 0;
};

// The module's only export: a new plug-in object, or null.
extern "C" CPlugInBase* CreatePlugIn();
using CreatePlugInFunction = CPlugInBase* (*)();
