// A fuzzed picture through the whole conversion, under fuzzed settings.
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckTimConversion({data, size}));
    return 0;
}
