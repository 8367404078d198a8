// The floor of `kestrix info`: loaded into `kestrix --version` with
// LD_PRELOAD, it reads the file that KESTRIX_BENCH_READ names once, as the
// floor reads it, before the program's main starts. The process is then the
// program's own start and the reading of the file, in one process as info
// runs. Without KESTRIX_BENCH_READ it does nothing (hyperfine, which passes
// the preload on, loads it too).
#include "bench/FloorFiles.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[gnu::constructor]] void ReadNamedFile() {
    const char* path = std::getenv("KESTRIX_BENCH_READ");
    if (path == nullptr || *path == '\0') return;
    if (!ReadWhole(path)) {
        std::fprintf(stderr, "kestrix_bench_read_at_start: cannot read %s\n", path);
        std::_Exit(1);
    }
}

}  // namespace
