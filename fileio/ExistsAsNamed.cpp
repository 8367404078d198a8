#include "fileio/ExistsAsNamed.h"

#include "fileio/FolderOf.h"

#include <system_error>

namespace fileio {

namespace fs = std::filesystem;

bool ExistsAsNamed(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return false;
#ifdef _WIN32
    // The system found it ignoring letter case: it is the file named only
    // when the folder's listing holds the name as given.
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return true;
    fs::directory_iterator entry(FolderOf(path), error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        if (entry->path().filename().native() == name.native()) return true;
    }
    return false;
#else
    // Names differ by case here: a file found is the file named.
    return true;
#endif
}

}  // namespace fileio
