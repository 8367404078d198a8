// The one file that talks to libimagequant; part of the picture module
// (images/PictureModule.h).
#include "images/Quantize.h"

#include <libimagequant.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif
#include <cstdlib>
#include <memory>

namespace images {
namespace {

struct AttrDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct ImageDeleter {
    void operator()(liq_image* image) const { liq_image_destroy(image); }
};
struct ResultDeleter {
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};

// One thread for the library's OpenMP loops, unless OMP_NUM_THREADS says
// how many. A texture is small: its loops gain less from more threads than
// the threads' waiting costs, since each one spins on a core after every
// loop (over a second of CPU on a many-core machine for a 256 x 256
// picture, and wall times that swing with other programs' load). The output
// is the same with any thread count. The call is looked up from this
// module, whose scope holds the library and the OpenMP runtime that the
// library itself loaded (none when it was built without one); it sets the
// count of the calling thread, so it is made on every call.
void UseOneThread() {
#ifndef _WIN32
    using SetThreads = void (*)(int);
    static const auto setThreads = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
    const char* asked = std::getenv("OMP_NUM_THREADS");
    if (setThreads != nullptr && (asked == nullptr || *asked == '\0')) setThreads(1);
#endif
}

}  // namespace

QuantizeResult Quantize(const QuantizeRequest& request) {
    QuantizeResult result;
    const std::size_t count = static_cast<std::size_t>(request.width) * static_cast<std::size_t>(request.height);
    if (request.width <= 0 || request.height <= 0 || request.pixels.size() != count || request.used.size() != count ||
        request.colours < 2 || request.colours > 256) {
        result.error = "quantizing: bad request";
        return result;
    }
    std::vector<liq_color> rgba(count);
    for (std::size_t i = 0; i < count; ++i) {
        const images::Rgba8& pixel = request.pixels[i];
        rgba[i] = liq_color{pixel.red, pixel.green, pixel.blue, 255};
    }
    // The library gives importance 0 to pixels whose colour does not count.
    std::vector<unsigned char> importance(count);
    for (std::size_t i = 0; i < count; ++i) importance[i] = request.used[i] != 0 ? 255 : 0;

    UseOneThread();
    std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
    if (!attr) {
        result.error = "quantizing: out of memory";
        return result;
    }
    liq_set_max_colors(attr.get(), request.colours);
    // The console keeps 5 bits a channel: no palette entry is wasted on
    // shades that it cannot tell apart.
    liq_set_min_posterization(attr.get(), 3);
    std::unique_ptr<liq_image, ImageDeleter> image(
        liq_image_create_rgba(attr.get(), rgba.data(), request.width, request.height, 0.0));
    if (!image) {
        result.error = "quantizing: the picture is too large";
        return result;
    }
    if (liq_image_set_importance_map(image.get(), importance.data(), importance.size(), LIQ_COPY_PIXELS) != LIQ_OK) {
        result.error = "quantizing: out of memory";
        return result;
    }
    liq_result* quantizedRaw = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &quantizedRaw) != LIQ_OK || quantizedRaw == nullptr) {
        result.error = "quantizing failed";
        return result;
    }
    std::unique_ptr<liq_result, ResultDeleter> quantized(quantizedRaw);
    liq_set_dithering_level(quantized.get(), request.dithering == Dithering::On ? 1.0f : 0.0f);
    result.indices.resize(count);
    if (liq_write_remapped_image(quantized.get(), image.get(), result.indices.data(), count) != LIQ_OK) {
        result.error = "quantizing: remapping failed";
        return result;
    }
    const liq_palette* palette = liq_get_palette(quantized.get());
    for (unsigned i = 0; i < palette->count; ++i) {
        const liq_color& colour = palette->entries[i];
        result.palette.push_back(images::Rgba8{colour.r, colour.g, colour.b, 255});
    }
    return result;
}

}  // namespace images
