// The TIM probe on arbitrary bytes.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckTimProbe({data, size}));
    return 0;
}
