// The link of a set made of fuzzed .ply, .mat and TIM files.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckLinkSet({data, size}));
    return 0;
}
