// Builds without libimagequant: only pictures that need no quantizing convert.
#include "tim/Quantize.h"

namespace tim {

QuantizeResult Quantize(const QuantizeRequest&) {
    QuantizeResult result;
    result.error = "this build cannot quantize: convert to 16 bits, or reduce the picture's colours first";
    return result;
}

}  // namespace tim
