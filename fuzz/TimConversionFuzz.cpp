// A fuzzed picture through the whole conversion, under fuzzed settings.
#include "fuzz/FuzzChecks.h"
#include "images/PictureModule.h"

// The picture module is loaded before fuzzing starts, so that libFuzzer
// counts its coverage from the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string error;
    images::PictureModule(error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckTimConversion({data, size}));
    return 0;
}
