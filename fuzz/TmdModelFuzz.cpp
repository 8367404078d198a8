// A TMD model and its TIM images through check and preview.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckTmdModel({data, size}));
    return 0;
}
