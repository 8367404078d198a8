#include "rsdset/FileLookup.h"

#include "fileio/ExistsAsNamed.h"
#include "fileio/FilesIgnoringCase.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rsdset {

bool MapWholeFile(const std::filesystem::path& path, fileio::MappedFile& file, std::string& error,
                  fileio::MappedPages pages) {
    if (file.Open(path.string(), error, pages)) return true;
    // The messages name the file themselves: the error is the system's
    // reason where the file cannot be opened, and a read error where it
    // opens but cannot be read (a folder).
    std::FILE* opened = std::fopen(path.string().c_str(), "rb");
    if (opened == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    std::fclose(opened);
    error = "read error";
    return false;
}

std::filesystem::path PathFromSetName(std::string_view name) {
    std::string portable(name);
    for (char& c : portable) {
        if (c == '\\') c = '/';
    }
    return std::filesystem::path(portable);
}

std::filesystem::path FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path();
}

std::string FileNameOf(std::string_view name) {
    std::size_t slash = name.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

namespace {

bool IsFile(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

std::optional<std::filesystem::path> FindInFolder(const std::filesystem::path& folder, const std::string& name) {
    if (name.empty()) return std::nullopt;
    std::filesystem::path exact = folder / name;
    // As named, letter case included: on Windows the system opens a file in
    // another case too, which is then found below by its name on disk.
    if (IsFile(exact) && fileio::ExistsAsNamed(exact)) return exact;
    // The first of those that differ in letter case, in byte order of
    // their names, so that the same one is found on every system.
    const std::vector<std::filesystem::path> found = fileio::FilesIgnoringCase(folder.empty() ? "." : folder, name);
    if (found.empty()) return std::nullopt;
    return folder / found.front().filename();
}

std::optional<std::filesystem::path> FindRelative(const std::filesystem::path& folder, std::string_view name) {
    std::filesystem::path relative = PathFromSetName(name);
    std::filesystem::path full = relative.is_absolute() ? relative : folder / relative;
    return FindInFolder(full.parent_path(), full.filename().string());
}

}  // namespace rsdset
