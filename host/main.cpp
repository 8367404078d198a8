// kestrix: reads a model file into the host's model library, loads the
// export plug-in and drives it as a user of the modeller would.
#include "CommandLine.h"

#include <string_view>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // A run is short, and what it holds goes back to the system when it
    // ends. Large blocks come from the heap and stay there when freed, for
    // the next to reuse, rather than each being mapped, touched page by page
    // and unmapped again: that was a tenth of the time of exporting or
    // describing a large model, and with several threads each unmapping
    // also stops the others.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return host::RunKestrix(arguments);
}
