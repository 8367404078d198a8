// The floor of a link's time: a program that reads the given files whole
// and writes one file of the given size, as `kestrix link` reads a set's
// four files and writes its model.
//
//   kestrix_link_floor OUT SIZE FILE...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kestrix_link_floor OUT SIZE FILE...\n");
        return 2;
    }
    std::size_t total = 0;
    std::vector<char> buffer(1 << 16);
    for (int i = 3; i < argc; ++i) {
        std::FILE* in = std::fopen(argv[i], "rb");
        if (in == nullptr) {
            std::perror(argv[i]);
            return 1;
        }
        for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) total += got;
        std::fclose(in);
    }
    std::vector<unsigned char> bytes(std::strtoul(argv[2], nullptr, 10), static_cast<unsigned char>(total));
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
