// The folder a path names its file in, as the file system is to be asked
// about it: a bare name ("out.rsd") stands in the current folder, ".", never
// in the empty path, which the system's calls refuse.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace fileio {

// "out/ship.rsd" gives "out", "ship.rsd" gives ".", "/ship.rsd" gives "/".
std::filesystem::path FolderOf(const std::filesystem::path& path);

// The same folder made absolute and lexically normal, without a trailing
// separator ("/work/out"); empty with error set when the current folder
// cannot be told (it was removed, say).
std::filesystem::path AbsoluteFolderOf(const std::filesystem::path& path, std::error_code& error);

}  // namespace fileio
