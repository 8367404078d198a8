#include "ExportPlugIn.h"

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

KESTRIX_EXPORT CPlugInBase* CreatePlugIn() {
    return new (std::nothrow) CExportPlugIn;
}
