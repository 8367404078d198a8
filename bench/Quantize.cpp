// The floor of kestrix tim in bench/whole.sh: libpng decodes the picture and
// libimagequant alone reduces it to 256 colours of the console's 5-bit
// channels and remaps it, and nothing is done with the result. The library
// is asked for what kestrix tim asks of it by default: a map in which every
// pixel counts, the remap dithered, and its OpenMP loops on one thread
// unless OMP_NUM_THREADS says how many; so the figure measures what kestrix
// does beyond the library's work. Its indices are those of kestrix's image.
//
//   kestrix_bench_quantize PICTURE.png
//   kestrix_bench_quantize --library-defaults PICTURE.png
//                          the library's defaults instead: no map, no
//                          dithering, as many threads as OpenMP starts
//   kestrix_bench_quantize --make PICTURE.png   writes the 256 x 256 picture
#include <dlfcn.h>
#include <libimagequant.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kSize = 256;

// Smooth gradients with a few sharp shapes: more colours than a palette
// holds, as a painted texture has.
bool MakePicture(const char* path) {
    std::vector<unsigned char> pixels(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            unsigned char* pixel = &pixels[static_cast<std::size_t>(y * kSize + x) * 4];
            const bool stripe = ((x / 16) + (y / 16)) % 5 == 0;
            pixel[0] = static_cast<unsigned char>(x);
            pixel[1] = static_cast<unsigned char>(128 + 127 * std::sin(y / 19.0));
            pixel[2] = static_cast<unsigned char>(stripe ? 255 - (x ^ y) : (x * y) >> 8);
            pixel[3] = 255;
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kSize;
    image.height = kSize;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path, 0, pixels.data(), 0, nullptr) != 0;
}

enum class Settings { AsKestrix, LibraryDefaults };

bool Quantize(const char* path, Settings settings) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return false;

    const bool asKestrix = settings == Settings::AsKestrix;
    if (asKestrix) {
        // One thread unless OMP_NUM_THREADS says, in the OpenMP runtime that
        // the library loaded, as kestrix does.
        using SetThreads = void (*)(int);
        const char* asked = std::getenv("OMP_NUM_THREADS");
        void* found = dlsym(RTLD_DEFAULT, "omp_set_num_threads");
        if (found != nullptr && (asked == nullptr || *asked == '\0')) reinterpret_cast<SetThreads>(found)(1);
    }
    liq_attr* attr = liq_attr_create();
    liq_set_max_colors(attr, 256);
    liq_set_min_posterization(attr, 3);
    liq_image* input =
        liq_image_create_rgba(attr, pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height), 0.0);
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    bool done = input != nullptr;
    if (done && asKestrix) {
        std::vector<unsigned char> importance(count, 255);
        done = liq_image_set_importance_map(input, importance.data(), count, LIQ_COPY_PIXELS) == LIQ_OK;
    }
    liq_result* result = nullptr;
    done = done && liq_image_quantize(input, attr, &result) == LIQ_OK;
    if (done && asKestrix) done = liq_set_dithering_level(result, 1.0f) == LIQ_OK;
    std::vector<unsigned char> indices(count);
    if (done) done = liq_write_remapped_image(result, input, indices.data(), indices.size()) == LIQ_OK;
    if (result != nullptr) liq_result_destroy(result);
    if (input != nullptr) liq_image_destroy(input);
    liq_attr_destroy(attr);
    return done;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
        if (MakePicture(argv[2])) return 0;
        std::fprintf(stderr, "kestrix_bench_quantize: cannot write %s\n", argv[2]);
        return 1;
    }
    const bool defaults = argc == 3 && std::strcmp(argv[1], "--library-defaults") == 0;
    if (argc != 2 && !defaults) {
        std::fprintf(stderr, "usage: kestrix_bench_quantize [--make | --library-defaults] PICTURE.png\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    if (Quantize(path, defaults ? Settings::LibraryDefaults : Settings::AsKestrix)) return 0;
    std::fprintf(stderr, "kestrix_bench_quantize: cannot read or quantize %s\n", path);
    return 1;
}
