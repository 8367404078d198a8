// The reader of an RSD set's descriptor (.rsd): its version line, the
// PLY=, MAT= and GRP= lines that name the companions, NTEX= and the TEX[k]=
// lines that name the TIM images.
#pragma once

#include "base/Diagnostics.h"
#include "rsdset/RsdSet.h"

#include <string_view>

namespace rsdset {

// The linker never reads the .grp file: a set read for linking skips it.
enum class SetReading { WithGroups, WithoutGroups };

// Reads the descriptor's text into set, whose path names the file in the
// diagnostics; the companions' paths are as the lines name them.
void ParseRsdText(std::string_view text, RsdSet& set, base::Diagnostics& diagnostics,
                  SetReading reading = SetReading::WithGroups);

}  // namespace rsdset
