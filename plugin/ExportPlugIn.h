// The plug-in object that the host lists in its export menu and runs.
#pragma once

#include "plugin/PlugInBase.h"

class CExportPlugIn : public CPlugInBase {
public:
    CExportPlugIn();
    ~CExportPlugIn() override;
    int GetPlugInKind() override;
    const char* GetMenuTitle() override;
    // The export command: one whole export of the model, 0 or -1.
    int RunExport(msModel* model) override;

private:
    char m_szTitle[64];
};
