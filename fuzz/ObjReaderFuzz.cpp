// The OBJ reader on arbitrary text and .mtl libraries, up to the built model.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckObjReader({data, size}));
    return 0;
}
