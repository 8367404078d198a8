// Quantizing in the picture module, which holds libimagequant: see
// images/PictureModule.h.
#include "tim/Quantize.h"

#include "images/PictureModule.h"

namespace tim {

QuantizeResult Quantize(const QuantizeRequest& request) {
    QuantizeResult result;
    const images::PictureModuleFunctions* module = images::PictureModule(result.error);
    if (module == nullptr) {
        result.error = "quantizing: " + result.error;
        return result;
    }
    return module->quantize(request);
}

}  // namespace tim
