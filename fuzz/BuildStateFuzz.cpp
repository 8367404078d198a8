// The build state's reader on arbitrary lines.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckBuildState({data, size}));
    return 0;
}
