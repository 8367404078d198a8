#include "fileio/WholeFile.h"

#include "fileio/FolderOf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#define KESTRIX_GETPID _getpid
#else
#include <unistd.h>
#define KESTRIX_GETPID getpid
#endif

namespace fileio {

namespace fs = std::filesystem;

namespace {

// A temporary file that is removed unless it was renamed over its target,
// also when an exception passes through the writer (no memory, say), so that
// no half-written file is left behind; closed first when still open.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : m_path(std::move(path)) {}
    ~TemporaryFile() {
        if (m_stream != nullptr) std::fclose(m_stream);
        if (m_path.empty()) return;
        std::error_code ignored;
        fs::remove(m_path, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return m_path; }
    std::FILE* Open() { return m_stream = std::fopen(m_path.c_str(), "wb"); }
    // Closes the stream; false where the close failed.
    bool Close() { return std::fclose(std::exchange(m_stream, nullptr)) == 0; }
    // Renames it over path, which removes it on failure.
    bool RenameOver(const std::string& path, std::string& error) {
        return fileio::RenameOver(std::exchange(m_path, std::string()), path, error);
    }

private:
    std::string m_path;
    std::FILE* m_stream = nullptr;
};

}  // namespace

bool RenameOver(const std::string& temporary, const std::string& path, std::string& error) {
    std::error_code code;
#ifdef _WIN32
    // Windows renames over an existing file only when asked to.
    if (MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
        code = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    }
#else
    fs::rename(temporary, path, code);
#endif
    if (code) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        error = path + ": cannot be written: " + code.message();
        return false;
    }
    return true;
}

std::string TemporaryPathBeside(const std::string& path) {
    // Beside the target, so that the rename stays within one file system.
    return path + ".tmp" + std::to_string(KESTRIX_GETPID());
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    return WriteWholeFileInBlocks(
        path, [bytes](const BlockSink& sink) { return sink(bytes); }, error);
}

bool WriteWholeFileInBlocks(const std::string& path, const std::function<bool(const BlockSink& sink)>& produce,
                            std::string& error) {
    std::error_code code;
    if (fs::is_directory(path, code)) {
        error = path + ": cannot be written: it is a folder";
        return false;
    }
    if (!fs::is_directory(FolderOf(path), code)) {
        error = path + ": cannot be written: its folder does not exist";
        return false;
    }
    TemporaryFile temporary(TemporaryPathBeside(path));
    std::FILE* stream = temporary.Open();
    if (stream == nullptr) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    // Without a buffer of its own the stream does not split each block in
    // two writes, the part that fills its buffer and the rest.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    int writeErrno = 0;
    const bool written = produce([stream, &writeErrno](std::span<const std::uint8_t> block) {
        if (std::fwrite(block.data(), 1, block.size(), stream) == block.size()) return true;
        writeErrno = errno;
        return false;
    });
    const bool closed = temporary.Close();
    if (!written || !closed) {
        error = path + ": could not be written whole: " + std::strerror(written ? errno : writeErrno);
        return false;
    }
    return temporary.RenameOver(path, error);
}

bool WriteWholeFileWith(const std::string& path,
                        const std::function<bool(const std::string& temporary, std::string& error)>& write,
                        std::string& error) {
    std::error_code code;
    if (fs::is_directory(path, code)) {
        error = path + ": cannot be written: it is a folder";
        return false;
    }
    TemporaryFile temporary(TemporaryPathBeside(path));
    if (!write(temporary.Path(), error)) {
        const std::string& shown = temporary.Path();
        for (std::size_t at = error.find(shown); at != std::string::npos; at = error.find(shown, at)) {
            error.replace(at, shown.size(), path);
            at += path.size();
        }
        return false;
    }
    return temporary.RenameOver(path, error);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::error_code code;
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr) {
        error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    bytes.clear();
    // Room for the whole file at once where its size is known, so that the
    // bytes are not copied again as the vector grows.
    if (const std::uintmax_t size = fs::file_size(path, code); !code && size < bytes.max_size()) {
        bytes.reserve(static_cast<std::size_t>(size));
    }
    std::uint8_t block[65536];
    std::size_t read = 0;
    while ((read = std::fread(block, 1, sizeof block, stream)) > 0) bytes.insert(bytes.end(), block, block + read);
    // A folder opens, and its first read fails: the system says why.
    const int failure = std::ferror(stream) != 0 ? errno : 0;
    std::fclose(stream);
    if (failure != 0) {
        error = path + ": cannot be read: " + std::strerror(failure);
        return false;
    }
    return true;
}

}  // namespace fileio
