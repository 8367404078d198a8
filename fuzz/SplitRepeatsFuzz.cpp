// Fuzzed polygons and texture coordinates through the pass that cuts
// polygons where their texture repeats.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckSplitRepeats({data, size}));
    return 0;
}
