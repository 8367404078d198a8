/*
 * Reads and writes whole 8-bit RGB images through libpng's simplified interface, each failure
 * reported as the path followed by libpng's own message.
 */
#include "PngFile.h"

#include <png.h>

#include <cstring>

namespace check {

bool WritePngFile(const std::string& path, const RgbImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // libpng checks every write and the close, and removes a file it could
    // not write whole.
    if (png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) == 0) {
        error = path + ": cannot write: " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool ReadPngFile(const std::string& path, RgbImage& image, std::string& error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        error = path + ": " + png.message;
        return false;
    }
    // Set after the header is read and before the size is computed: libpng converts to this
    // format, and PNG_IMAGE_SIZE depends on it, so a 2 x 2 image takes 12 bytes.
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    // Transparent pixels are blended onto what the buffer holds, as no background is given, so the
    // zeros put them on black.
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

}  // namespace check
