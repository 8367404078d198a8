// Checks an RSD set the way the console's linker will take it: the errors
// that stop `kestrix link` or corrupt the model, and the warnings for what
// it drops or does not guarantee, all found by the linker's own code; then
// what only check looks at, the groups and texture coordinates that stray
// outside their image.
#pragma once

#include "rsdset/RsdSet.h"

#include <string>

namespace base {
class Workers;
}  // namespace base
namespace check {

// Finds and reads the TIM image of every TEX line into the set, then checks
// the set. Findings go to diagnostics, the readers' first. With workers, a
// large set's polygons are linked on them; the findings are the same.
void CheckRsdSet(rsdset::RsdSet& set, base::Diagnostics& diagnostics, base::Workers* workers = nullptr);

// Reads the set at path, its TIM images, and checks it.
rsdset::RsdSet LoadRsdSet(const std::string& path, base::Diagnostics& diagnostics);

}  // namespace check
