// Resource ids of the plug-in: the options dialog, its controls, and the
// strings. The host scripts the dialog by these ids too.
#pragma once

struct AFX_RESOURCES;

inline constexpr unsigned IDD_EXPORT_OPTIONS = 2000;

inline constexpr int IDC_TEXTURES = 2000;
inline constexpr int IDC_COLOURS = 2001;
inline constexpr int IDC_SMOOTH_SHADED = 2002;
inline constexpr int IDC_FILENAME = 2004;
inline constexpr int IDC_BROWSE = 2005;
inline constexpr int IDC_MAINTAIN_GROUPS = 2014;
inline constexpr int IDC_STATIC = 65535;  // a control without an id

// The plug-in module's resources: the dialog template and the string table.
const AFX_RESOURCES& PlugInResources();
