// The findings of the TIM images' planning, as the passes report them.
#pragma once

#include "base/Diagnostics.h"
#include "tim/TimSet.h"

namespace prepare {

// Moves the set's warnings into diagnostics, and its error when it has one;
// they name their own files, so the findings name none.
inline void MoveTimSetFindings(tim::TimSet& set, base::Diagnostics& diagnostics) {
    for (std::string& warning : set.warnings)
        diagnostics.push_back({base::Severity::Warning, "", 0, std::move(warning)});
    set.warnings.clear();
    if (!set.error.empty()) diagnostics.push_back({base::Severity::Error, "", 0, set.error});
}

}  // namespace prepare
