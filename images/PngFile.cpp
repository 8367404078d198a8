// PNG files through libpng: the picture reader, and the RGB writer and reader
// of the previews. libpng reports an error by a longjmp out of its callback;
// each function that sets the jump point holds only plain C data, and every
// C++ object stays in a caller above it, so the jump skips no destructor.
// Part of the picture module (PictureModule.h).
#include "images/PngFile.h"

#include "images/PictureReaders.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace images {

namespace {

static_assert(sizeof(Rgba8) == 4, "a picture's pixels are read as RGBA bytes in place");

// What libpng said when it gave up; plain data, since libpng's callback
// fills it just before the jump.
struct PngFailure {
    char message[256];
};

struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk, a stray byte) leave the pixels whole.
void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (count > source->size - source->offset) png_error(png, "truncated");
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

struct PngHeader {
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colourType;
};

// Reads the chunks before the pixels: IHDR, PLTE and tRNS; the ancillary
// chunks that change no stored value (gamma, text, profiles) are skipped
// unread, so none of them costs memory.
bool ReadPngInfo(png_structp png, png_infop info, MemorySource* source, PngHeader* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, source, ReadFromMemory);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // The readers' own limits govern the size, with their own message.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(png, 1 << 16);
    png_read_info(png, info);
    int interlace = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colourType, &interlace,
                 nullptr, nullptr);
    return true;
}

// Sets the transforms that give one byte per pixel for a palette picture
// (its stored index) and RGBA with 8 bits a channel for any other; passes is
// 7 for an interlaced file, else 1.
bool StartPngRows(png_structp png, png_infop info, const PngHeader* header, png_size_t rowBytes, int* passes) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (header->colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_packing(png);
    } else {
        if (header->bitDepth == 16) png_set_scale_16(png);
        if ((header->colourType & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_expand_gray_1_2_4_to_8(png);
            png_set_gray_to_rgb(png);
        }
        if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
            png_set_tRNS_to_alpha(png);
        } else if ((header->colourType & PNG_COLOR_MASK_ALPHA) == 0) {
            png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        }
    }
    *passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row size after conversion");
    return true;
}

// One row of one pass; a pass of an interlaced file fills in the row as the
// earlier passes left it.
bool ReadPngRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

// The chunks behind the pixels, whose checksums reveal a file cut short.
bool FinishPng(png_structp png) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, nullptr);
    return true;
}

struct PngReadGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReadGuard() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

std::string PngMessage(const PngFailure& failure) {
    if (std::strcmp(failure.message, "truncated") == 0) return "truncated";
    return std::string("damaged PNG: ") + failure.message;
}

}  // namespace

bool DecodePng(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error) {
    PngFailure failure{};
    PngReadGuard guard;
    guard.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
    if (guard.png == nullptr || (guard.info = png_create_info_struct(guard.png)) == nullptr) {
        error = "out of memory for the PNG reader";
        return false;
    }
    MemorySource source{bytes.data(), bytes.size(), 0};
    PngHeader header{};
    if (!ReadPngInfo(guard.png, guard.info, &source, &header)) {
        error = PngMessage(failure);
        return false;
    }
    if (!CheckPictureSize(header.width, header.height, limits, error)) return false;

    const int width = static_cast<int>(header.width);
    const int height = static_cast<int>(header.height);
    const bool indexed = header.colourType == PNG_COLOR_TYPE_PALETTE;
    const PixelKind kind = indexed ? PixelKind::Indexed : PixelKind::Direct;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * (indexed ? 1 : 4);
    int passes = 1;
    if (!StartPngRows(guard.png, guard.info, &header, rowBytes, &passes)) {
        error = PngMessage(failure);
        return false;
    }
    // Rows of a plain file arrive in order and the picture grows with them;
    // an interlaced one needs the whole picture from the first pass.
    StartPicture(width, height, picture);
    if (passes > 1) GrowPicture(height, kind, picture);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            if (passes == 1) GrowPicture(y + 1, kind, picture);
            auto* first = indexed ? picture.indices.data() : reinterpret_cast<png_bytep>(picture.pixels.data());
            if (!ReadPngRow(guard.png, first + static_cast<std::size_t>(y) * rowBytes)) {
                error = PngMessage(failure);
                return false;
            }
        }
    }
    if (!FinishPng(guard.png)) {
        error = PngMessage(failure);
        return false;
    }
    if (!indexed) return true;

    // The palette entries as stored, their alpha from tRNS (entries past
    // its end are opaque).
    png_colorp colours = nullptr;
    int colourCount = 0;
    png_get_PLTE(guard.png, guard.info, &colours, &colourCount);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (png_get_valid(guard.png, guard.info, PNG_INFO_tRNS) != 0) {
        png_get_tRNS(guard.png, guard.info, &alphas, &alphaCount, nullptr);
    }
    picture.palette.resize(static_cast<std::size_t>(colourCount));
    for (int i = 0; i < colourCount; ++i) {
        const std::uint8_t alpha = i < alphaCount && alphas != nullptr ? alphas[i] : 255;
        picture.palette[static_cast<std::size_t>(i)] = {colours[i].red, colours[i].green, colours[i].blue, alpha};
    }
    // libpng reads an index past PLTE as it stands (and only warns of it):
    // such a pixel reads as opaque black, with a warning.
    PaintFromPalette(picture);
    return true;
}

}  // namespace images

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
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.assign(PNG_IMAGE_SIZE(png), 0);
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
        error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}
