// The floor that bench/whole.sh measures a whole command against: a process
// that reads each file named after -r once and writes each file named after
// -w with the given number of bytes once, and does nothing else.
//
//   kestrix_bench_floor [-r FILE]... [-w FILE BYTES]...
#include "bench/FloorFiles.h"

#include <cstdio>
#include <cstdlib>
#include <string>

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
