// Which check box of the export options dialog holds which option bit, in
// the order the bits are read; the host's scripts and its account of an
// export read the same table.
#pragma once

#include "dialog/Resource.h"
#include "plugin/ExportOptions.h"

#include <utility>

inline constexpr std::pair<int, ExportOptions> kOptionBoxes[] = {
    {IDC_TEXTURES, OPT_TEXTURES},
    {IDC_COLOURS, OPT_COLOURS},
    {IDC_SMOOTH_SHADED, OPT_SMOOTH_SHADED},
    {IDC_MAINTAIN_GROUPS, OPT_MAINTAIN_GROUPS},
};
