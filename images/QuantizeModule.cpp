// Quantizing in the picture module, which holds libimagequant: see
// images/PictureModule.h.
#include "images/Quantize.h"

#include "images/PictureModule.h"

namespace images {

QuantizeResult Quantize(const QuantizeRequest& request) {
    QuantizeResult result;
    const images::PictureModuleFunctions* module = images::PictureModule(result.error);
    if (module == nullptr) {
        result.error = "quantizing: " + result.error;
        return result;
    }
    return module->quantize(request);
}

}  // namespace images
