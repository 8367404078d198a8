// The words of `kestrix build`'s progress lines and its summary.
#pragma once

#include "project/Build.h"

#include <string>
#include <vector>

namespace project {

// "ship: exported and linked in 120 ms (textures/deck.png changed)",
// "deck.tim: made in 3 ms, 64 x 32 4-bit at 320,0, palette at 320,511 (new)",
// "ship: failed", "fleet.tmd: not built: ship is not built".
std::string FormatPartReport(const PartReport& part);

// "nothing to do: 3 models and 2 TIM images up to date (4 ms)", or what was
// built, what failed, and what the stop left.
std::vector<std::string> FormatBuildSummary(const BuildResult& result);

// "120 ms", "1.4 s": in the C locale's digits, whatever the user's.
std::string FormatDuration(double seconds);

}  // namespace project
