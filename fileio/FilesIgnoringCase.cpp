/*
 * Scans one folder, without descending into those below it, for regular files whose names match
 * once ASCII letters are folded to lower case. Bare names are gathered and sorted first, and
 * joined to the folder only at the end.
 */
#include "fileio/FilesIgnoringCase.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace fileio {

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

std::vector<fs::path> FilesIgnoringCase(const fs::path& folder, std::string_view name) {
    std::vector<std::string> names;
    if (name.empty()) return {};
    // Stepped with an error code: a folder that cannot be read further ends
    // the search instead of throwing.
    std::error_code error;
    fs::directory_iterator entry(folder, error);
    for (; !error && entry != fs::directory_iterator(); entry.increment(error)) {
        std::string entryName = entry->path().filename().string();
        std::error_code typeError;
        // The type is asked only of a name that matches, and an entry whose type cannot be told is
        // left out.
        if (EqualIgnoringCase(entryName, name) && entry->is_regular_file(typeError)) names.push_back(entryName);
    }
    // For "Ship.rsd" the order is "Ship.rsd", "SHIP.RSD", "ship.rsd".
    std::sort(names.begin(), names.end(), [name](const std::string& a, const std::string& b) {
        return (a == name) != (b == name) ? a == name : a < b;
    });
    std::vector<fs::path> files;
    for (const std::string& found : names) files.push_back(folder / found);
    return files;
}

}  // namespace fileio
