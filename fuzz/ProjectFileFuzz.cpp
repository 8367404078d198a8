// The project file's reader on arbitrary bytes.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckProjectFile({data, size}));
    return 0;
}
