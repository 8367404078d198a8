// What `kestrix link` refuses and warns about for one RSD set with the
// default options (no -s, no -t), for `kestrix check` to report beside its
// own findings: the same code decides both, so the two agree.
#pragma once

#include "base/Workers.h"
#include "rsdset/RsdSet.h"

#include <string>

namespace linker {

// Reads the set at path as the linker reads it (no .grp) with its TIM
// images, and gives every refusal as an error and every warning, each with
// its file and line. The readers' own faults are among them.
base::Diagnostics FindLinkProblems(const std::string& path);

// The same for a set already read with ReadRsdSet and ReadTextureImages;
// only the linker's findings, not the readers'. With workers, a large set's
// polygons are linked on them; the findings are the same.
base::Diagnostics FindLinkProblems(const rsdset::RsdSet& set, base::Workers* workers = nullptr);

}  // namespace linker
