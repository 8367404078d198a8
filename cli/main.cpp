// kestrix: reads a model file into the host's model library, loads the
// export plug-in and drives it as a user of the modeller would.
#include "cli/CommandLine.h"

#include <string_view>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace {

// A run is short, and what it holds goes back to the system when it ends.
// Large blocks come from the heap and stay there when freed, for the next
// to reuse, rather than each being mapped, touched page by page and
// unmapped again: that was a tenth of the time of exporting or describing a
// large model, and with several threads each unmapping also stops the
// others. The first 30 MiB of the heap are asked to be backed by huge pages
// where the system gives them on request: the first touch of each 4 KiB
// page can cost a microsecond, and a set of the largest model touches
// thousands of them (a third of the time of linking it, measured). A system
// whose transparent huge pages are off ignores the request.
void PrepareHeap() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#ifdef MADV_HUGEPAGE
    constexpr std::size_t kHeapSize = 30 * 1024 * 1024;  // below the threshold, so from the heap
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    void* block = std::malloc(kHeapSize);
    if (block == nullptr) return;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (at + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (at + kHeapSize) & ~(kHugePage - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::free(block);  // back to the heap's top, which is not trimmed
#endif
#endif
}

}  // namespace

int main(int argc, char** argv) {
    PrepareHeap();
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return cli::RunKestrix(arguments);
}
