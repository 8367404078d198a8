// The .ms3d reader on arbitrary bytes, up to the built model.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckMs3dReader({data, size}));
    return 0;
}
