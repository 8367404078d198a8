/*
 * Gives the process one temporary folder, made when first asked for and removed on normal exit,
 * and writes byte files to a given path.
 */
#include "fuzz/FuzzChecks.h"

#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace {

class Scratch {
public:
    Scratch() {
        // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds
        // the real path.
        std::string pattern = (fs::temp_directory_path() / "kestrix-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("kestrix fuzz: cannot make a scratch folder");
            std::abort();
        }
        m_path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

}  // namespace

const fs::path& ScratchFolder() {
    static const Scratch scratch;
    return scratch.Path();
}

bool WriteBytes(const fs::path& path, FuzzInput bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // Empty input skips fwrite, and fclose runs before the result is tested, so a short write
    // still closes the file and a failed flush counts as failure.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
