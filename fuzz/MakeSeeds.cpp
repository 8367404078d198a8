// Writes every fuzz target's seeds into FOLDER/<target>/, for libFuzzer to
// start from.
#include "fuzz/FuzzChecks.h"
#include "fuzz/Seeds.h"

#include <cstdio>
#include <filesystem>

// Exits with 2 on a wrong call and with 1 at the first seed that cannot be written; seeds written
// before that stay.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "kestrix_fuzz_seeds");
        return 2;
    }
    for (std::string_view target : kFuzzTargets) {
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target;
        // The error is not looked at: a folder that cannot be made shows when a seed is written
        // into it.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        for (const Seed& seed : SeedsFor(target)) {
            if (!WriteBytes(folder / seed.name, seed.bytes)) {
                std::fprintf(stderr, "%s: cannot be written\n", (folder / seed.name).c_str());
                return 1;
            }
        }
    }
    return 0;
}
