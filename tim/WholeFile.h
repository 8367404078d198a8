// Writing a file whole or not at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tim {

// Writes the bytes to a temporary file beside path and renames it over path
// once every write and the close have succeeded, so a failure never leaves
// half a file and never destroys an older one. On failure false, with error
// naming the file and what went wrong.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

// Renames a whole temporary file over path, replacing what stands there; on
// failure removes it and gives false, with error naming path.
bool RenameOver(const std::string& temporary, const std::string& path, std::string& error);

// Reads a whole file; false with error naming it when it cannot.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace tim
