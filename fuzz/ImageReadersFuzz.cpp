// The picture readers (PNG, JPEG, BMP, TGA) on arbitrary bytes.
#include "FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckImageReaders({data, size}));
    return 0;
}
