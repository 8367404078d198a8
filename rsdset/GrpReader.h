// The reader of an RSD set's .grp file: the number of groups, then each
// group's line and its polygon-number lines.
#pragma once

#include "base/Diagnostics.h"
#include "rsdset/RsdSet.h"

#include <string_view>

namespace rsdset {

// Reads the text into grp, whose path names the file in the diagnostics.
void ParseGrpText(std::string_view text, GrpGroups& grp, base::Diagnostics& diagnostics);

}  // namespace rsdset
