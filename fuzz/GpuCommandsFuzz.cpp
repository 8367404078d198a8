// The console GPU's command-word reader and rasteriser on arbitrary words.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckGpuCommands({data, size}));
    return 0;
}
