// Files found by a name written on a system where names do not differ by
// letter case (Windows, DOS), on one where they do.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace fileio {

// The regular files in folder whose names equal name ignoring ASCII letter
// case: the exact name first, where it is one, then the others in byte order
// of their names. None where the folder cannot be read.
std::vector<std::filesystem::path> FilesIgnoringCase(const std::filesystem::path& folder, std::string_view name);

}  // namespace fileio
