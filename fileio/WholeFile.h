// Files read whole, and written whole or not at all: every command that
// writes a file writes a temporary file beside it and renames it over the
// target when whole, so a failure never leaves half a file and never
// destroys an older one.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace fileio {

// Writes the bytes to a temporary file beside path and renames it over path
// once every write and the close have succeeded, so a failure never leaves
// half a file and never destroys an older one. On failure false, with error
// naming the file and what went wrong.
bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);

// Takes one block of a file's bytes after another; false where a block
// could not be written.
using BlockSink = std::function<bool(std::span<const std::uint8_t>)>;

// The same for bytes made in blocks, which then never need be held whole:
// produce hands each block to the sink in order, and gives false where the
// sink does. Each block goes to the file as it comes, in one write where
// the system takes it whole, so blocks should be large.
bool WriteWholeFileInBlocks(const std::string& path, const std::function<bool(const BlockSink& sink)>& produce,
                            std::string& error);

// A name for a temporary file beside path, unique to this process.
std::string TemporaryPathBeside(const std::string& path);

// The same for a writer that opens the file itself (a library's): write is
// given the temporary file's path; what it reports of that path is said of
// path, since the user knows no other.
bool WriteWholeFileWith(const std::string& path,
                        const std::function<bool(const std::string& temporary, std::string& error)>& write,
                        std::string& error);

// Renames a whole temporary file over path, replacing what stands there; on
// failure removes it and gives false, with error naming path.
bool RenameOver(const std::string& temporary, const std::string& path, std::string& error);

// Reads a whole file; false with error naming it when it cannot.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace fileio
