// Reading whole files, and finding the files that an RSD set names: names
// written on Windows use '\' and may differ in letter case from the file on
// disk, which the console's tool chain does not mind.
#pragma once

#include "consoleformats/Tim.h"
#include "fileio/MappedFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rsdset {

// Reads the whole file through fileio's MappedFile, the bytes left in place
// where the file can be mapped: a set's files run to megabytes, and a copy
// of them costs more than their reading. On failure error is the system's
// reason alone ("No such file or directory"), or "read error" for a file
// that opens but cannot be read, for messages that name the file
// themselves.
bool MapWholeFile(const std::filesystem::path& path, fileio::MappedFile& file, std::string& error,
                  fileio::MappedPages pages = fileio::MappedPages::AllAtOnce);

// The bytes of a file as text.
inline std::string_view TextOf(const fileio::MappedFile& file) {
    return {reinterpret_cast<const char*>(file.Bytes().data()), file.Bytes().size()};
}

// name as a relative or absolute path on this system: '\' becomes '/'.
std::filesystem::path PathFromSetName(std::string_view name);

// The folder of a file's path, empty for a file in the current folder, so
// that a name joined to it reads as the user gave it; for a call to the file
// system, fileio::FolderOf gives "." instead.
std::filesystem::path FolderOf(const std::string& path);

// The last component of a name written with '/' or '\'.
std::string FileNameOf(std::string_view name);

// The file called name (one component) in folder: the exact name first, then
// the first whose name equals it ignoring ASCII letter case, in byte order.
std::optional<std::filesystem::path> FindInFolder(const std::filesystem::path& folder, const std::string& name);

// A path relative to folder, or absolute, found as it stands or with its last
// component matched ignoring letter case.
std::optional<std::filesystem::path> FindRelative(const std::filesystem::path& folder, std::string_view name);

}  // namespace rsdset
