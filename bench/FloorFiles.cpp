#include "bench/FloorFiles.h"

#include <cstdio>
#include <cstring>

namespace {

// Blocks of 128 KiB, as cat reads and writes them: the one buffer stays in
// the cache and costs no new pages.
constexpr std::size_t kBlock = 128 * 1024;
char g_block[kBlock];

}  // namespace

bool ReadWhole(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);
    while (std::fread(g_block, 1, kBlock, file) == kBlock) {
    }
    const bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}

bool WriteBytes(const char* path, std::size_t size) {
    std::memset(g_block, 'x', kBlock);
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    std::setvbuf(file, nullptr, _IONBF, 0);
    bool written = true;
    for (std::size_t left = size; left > 0 && written;) {
        const std::size_t block = left < kBlock ? left : kBlock;
        written = std::fwrite(g_block, 1, block, file) == block;
        left -= block;
    }
    return std::fclose(file) == 0 && written;
}
