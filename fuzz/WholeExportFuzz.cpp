// The whole export of a fuzzed .ms3d model, with fuzzed TIM images beside it.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadExportPlugIn();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckWholeExport({data, size}));
    return 0;
}
