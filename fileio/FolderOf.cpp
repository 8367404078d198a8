#include "fileio/FolderOf.h"

namespace fileio {

namespace fs = std::filesystem;

fs::path FolderOf(const fs::path& path) {
    fs::path folder = path.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

fs::path AbsoluteFolderOf(const fs::path& path, std::error_code& error) {
    fs::path folder = fs::absolute(FolderOf(path), error);
    if (error) return {};
    folder = folder.lexically_normal();
    // "/work/." is normal as "/work/"; the root keeps its separator.
    if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
    return folder;
}

}  // namespace fileio
