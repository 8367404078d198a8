// The TIM probe on arbitrary bytes.
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckTimProbe({data, size}));
    return 0;
}
