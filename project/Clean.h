// `kestrix build --clean`: removes what the builds of a project made, by the
// list the build state holds, and nothing else.
#pragma once

#include "base/Diagnostics.h"
#include "project/ProjectFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace project {

struct CleanResult {
    std::vector<std::string> notes;  // what was done, or why nothing was
    std::size_t removed = 0;
    base::Diagnostics diagnostics;  // files that could not be removed
};

// Every output the state lists, the manifest and its header, the map, the
// build's work folder and the state itself; then the output folder, when the
// build made it and it is left empty. Without a state that can be read,
// nothing is removed.
CleanResult CleanBuild(const Project& project);

}  // namespace project
