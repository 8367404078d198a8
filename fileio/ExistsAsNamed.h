// Whether a file stands at a path under the very name the path gives.
#pragma once

#include <filesystem>

namespace fileio {

// True when something stands at path and its folder lists it by path's file
// name, letter case included. Where the system's names do not differ by case
// (Windows), a file named in another case stands at the path too, and the
// system opens it; this says no to it, so that the caller looks for it with
// FilesIgnoringCase and names it as it is on disk, as on every system.
bool ExistsAsNamed(const std::filesystem::path& path);

}  // namespace fileio
