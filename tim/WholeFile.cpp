/*
 * Reads and writes files as one piece, reporting failure through a bool and a message that begins
 * with the path. WriteWholeFile fills a temporary file and hands it to RenameOver, the only step
 * that touches an existing target; ReadWholeFile gathers the content block by block.
 */
#include "WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#define KESTRIX_GETPID _getpid
#else
#include <unistd.h>
#define KESTRIX_GETPID getpid
#endif

namespace tim {

namespace fs = std::filesystem;

bool RenameOver(const std::string& temporary, const std::string& path, std::string& error) {
    std::error_code code;
#ifdef _WIN32
    // Windows renames over an existing file only when asked to.
    if (MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
        // Read straight after the failed call, before another system call can replace the value.
        code = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    }
#else
    fs::rename(temporary, path, code);
#endif
    if (code) {
        // A separate code, so that a failed removal does not hide why the rename failed.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        error = path + ": cannot be written: " + code.message();
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    std::error_code code;
    if (fs::is_directory(path, code)) {
        error = path + ": cannot be written: it is a folder";
        return false;
    }
    // Beside the target, so that the rename stays within one file system.
    const std::string temporary = path + ".tmp" + std::to_string(KESTRIX_GETPID());
    std::FILE* stream = std::fopen(temporary.c_str(), "wb");
    if (stream == nullptr) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // An empty span passes too: 0 bytes asked, 0 written.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    const int writeErrno = errno;
    // Closing flushes what is still buffered, so a full disk may show only here; the result counts
    // as much as that of fwrite.
    const bool closed = std::fclose(stream) == 0;
    if (!written || !closed) {
        fs::remove(temporary, code);
        error = path + ": could not be written whole: " + std::strerror(written ? errno : writeErrno);
        return false;
    }
    return RenameOver(temporary, path, error);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code code;
    if (fs::is_directory(path, code)) {
        error = path + ": cannot be read: it is a folder";
        return false;
    }
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    // Emptied only once the file is open: a failed open leaves the caller's bytes as they were, a
    // failed read leaves a part.
    bytes.clear();
    std::uint8_t block[65536];
    std::size_t read = 0;
    while ((read = std::fread(block, 1, sizeof block, stream)) > 0) bytes.insert(bytes.end(), block, block + read);
    // fread gives 0 both at the end and on an error; only ferror tells them apart, and it must be
    // asked before the stream is closed.
    const bool failed = std::ferror(stream) != 0;
    std::fclose(stream);
    if (failed) {
        error = path + ": cannot be read: a read failed";
        return false;
    }
    return true;
}

}  // namespace tim
