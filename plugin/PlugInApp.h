// The module's application object and its framework state, which holds the
// plug-in's own resources.
#pragma once

#include "platform/framework/Afx.h"

class CPlugInApp : public CWinApp {
public:
    CPlugInApp();
};

// The plug-in module's own framework state.
AFX_MODULE_STATE* PlugInModuleState();
