// The glTF reader on arbitrary .gltf or .glb bytes and buffers, up to the built model.
#include "fuzz/FuzzChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReportFault(CheckGltfReader({data, size}));
    return 0;
}
