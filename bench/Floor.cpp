// The floor that bench/whole.sh measures a whole command against: a process
// that reads each file named after -r once and writes each file named after
// -w with the given number of bytes once, and does nothing else.
//
//   kestrix_bench_floor [-r FILE]... [-w FILE BYTES]...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Blocks of 128 KiB, as cat reads and writes them: the one buffer stays in
// the cache and costs no new pages.
constexpr std::size_t kBlock = 128 * 1024;
char g_block[kBlock];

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

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "-r" && i + 1 < argc) {
            if (!ReadWhole(argv[++i])) {
                std::fprintf(stderr, "kestrix_bench_floor: cannot read %s\n", argv[i]);
                return 1;
            }
        } else if (option == "-w" && i + 2 < argc) {
            char* end = nullptr;
            const unsigned long long size = std::strtoull(argv[i + 2], &end, 10);
            if (*end != '\0' || !WriteBytes(argv[i + 1], size)) {
                std::fprintf(stderr, "kestrix_bench_floor: cannot write %s bytes to %s\n", argv[i + 2], argv[i + 1]);
                return 1;
            }
            i += 2;
        } else {
            std::fprintf(stderr, "usage: kestrix_bench_floor [-r FILE]... [-w FILE BYTES]...\n");
            return 2;
        }
    }
    return 0;
}
