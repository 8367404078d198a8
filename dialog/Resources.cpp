// The plug-in's resource script: the export options dialog template and the
// string table, held once as data that every window-system back end reads.
#include "dialog/Resource.h"

#include "platform/framework/Afx.h"

namespace {

using ws::ControlClass;

// No WS_TABSTOP: a group box is a frame with a caption, and the Tab key passes it by.
constexpr std::uint32_t kGroupBoxStyle = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
// BS_AUTOCHECKBOX makes the box toggle itself when clicked, so the dialog's message map needs no
// entry for it and OnOK simply reads the final state.
constexpr std::uint32_t kCheckBoxStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr std::uint32_t kPushButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Template order is the tab order.
constexpr ws::DialogItem kExportOptionsItems[] = {
    {IDC_STATIC, ControlClass::Button, "Filename", kGroupBoxStyle, 7, 7, 206, 34},
    {IDC_FILENAME, ControlClass::Edit, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 14, 19, 147,
     14},
    {IDC_BROWSE, ControlClass::Button, "&Browse...", kPushButtonStyle, 168, 19, 38, 14},
    {IDC_STATIC, ControlClass::Button, "Export Options", kGroupBoxStyle, 7, 48, 206, 46},
    {IDC_TEXTURES, ControlClass::Button, "&Textures", kCheckBoxStyle, 14, 61, 96, 10},
    {IDC_COLOURS, ControlClass::Button, "&Colours", kCheckBoxStyle, 14, 77, 72, 10},
    {IDOK, ControlClass::Button, "&OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 52, 102, 50, 14},
    {IDCANCEL, ControlClass::Button, "&Cancel", kPushButtonStyle, 118, 102, 50, 14},
    {IDC_SMOOTH_SHADED, ControlClass::Button, "&Smooth Shaded", kCheckBoxStyle, 117, 61, 91, 10},
    {IDC_MAINTAIN_GROUPS, ControlClass::Button, "Maintain &Groups", kCheckBoxStyle, 117, 77, 67, 10},
};

// Positions and sizes are in dialog units, which scale with the font that DS_SETFONT applies, so
// another font or point size resizes the whole dialog. Items must fit in 220 x 122: the group
// boxes run from 7 to 213 across, leaving 7 on either side.
constexpr ws::DialogTemplate kExportOptionsDialog{
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    220,
    122,
    "PlayStation Kestrix by Pellory",
    "MS Sans Serif",
    8,
    kExportOptionsItems,
};

constexpr std::pair<unsigned, const char*> kStrings[] = {
    {AFX_IDS_APP_TITLE, "PlayStation Kestrix"},
};

// The id must be the one CExportOptionsDlg hands to CDialog. The table points at the template,
// which has static storage and so outlives every dialog.
constexpr std::pair<unsigned, const ws::DialogTemplate*> kDialogs[] = {
    {IDD_EXPORT_OPTIONS, &kExportOptionsDialog},
};

const AFX_RESOURCES kResources{kStrings, kDialogs};

}  // namespace

// The tables are local to this source file, so other code reaches them through this reference.
const AFX_RESOURCES& PlugInResources() {
    return kResources;
}
