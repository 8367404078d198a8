// JPEG files through libjpeg. libjpeg reports an error through its
// error_exit callback, which must not return: it longjmps back to the
// function that set the jump point. Those functions hold only plain C data,
// and every C++ object stays in a caller above them, so the jump skips no
// destructor. Part of the picture module (PictureModule.h).
#include "images/PictureReaders.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include <jerror.h>

namespace images {

namespace {

static_assert(sizeof(Rgba8) == 4, "a picture's pixels are read as RGBA bytes in place");

// A progressive file may hold any number of scans, each read over the whole
// picture; real encoders write a dozen or so.
constexpr int kLargestScanCount = 256;

// The error manager first, so that libjpeg's pointer to it is a pointer to
// the whole.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnJpegError(j_common_ptr info) {
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    (*info->err->format_message)(info, failure->message);
    std::longjmp(failure->jump, 1);
}

// Warnings about stray bytes leave a whole picture, but where the data ends
// early, at the end of the file or at a marker, libjpeg would fill the rest
// of the picture with grey: those are errors.
void OnJpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    const int code = info->err->msg_code;
    if (code != JWRN_JPEG_EOF && code != JWRN_HIT_MARKER) return;
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    std::snprintf(failure->message, sizeof failure->message, "%s",
                  code == JWRN_JPEG_EOF ? "truncated" : "damaged JPEG: its data ends before its last row");
    std::longjmp(failure->jump, 1);
}

void OnJpegProgress(j_common_ptr info) {
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kLargestScanCount) {
        auto* failure = reinterpret_cast<JpegFailure*>(info->err);
        std::snprintf(failure->message, sizeof failure->message, "damaged JPEG: more than %d scans", kLargestScanCount);
        std::longjmp(failure->jump, 1);
    }
}

// Fails only on a mismatch of library versions or on memory.
bool CreateJpegReader(jpeg_decompress_struct* info, JpegFailure* failure) {
    if (setjmp(failure->jump)) return false;
    jpeg_create_decompress(info);
    return true;
}

bool ReadJpegHeader(jpeg_decompress_struct* info, JpegFailure* failure, const std::uint8_t* data, std::size_t size) {
    if (setjmp(failure->jump)) return false;
    jpeg_mem_src(info, data, static_cast<unsigned long>(size));
    jpeg_read_header(info, TRUE);
    return true;
}

// Starts the decompression into four bytes a pixel.
bool StartJpegRows(jpeg_decompress_struct* info, JpegFailure* failure, J_COLOR_SPACE colourSpace) {
    if (setjmp(failure->jump)) return false;
    info->out_color_space = colourSpace;
    jpeg_start_decompress(info);
    if (info->output_components != 4) ERREXIT(info, JERR_CONVERSION_NOTIMPL);
    return true;
}

bool ReadJpegRow(jpeg_decompress_struct* info, JpegFailure* failure, JSAMPROW row) {
    if (setjmp(failure->jump)) return false;
    JSAMPROW rows[1] = {row};
    // The memory source never suspends: a row not given is a fault.
    if (jpeg_read_scanlines(info, rows, 1) != 1) {
        std::snprintf(failure->message, sizeof failure->message, "damaged JPEG: a row could not be decoded");
        return false;
    }
    return true;
}

bool FinishJpeg(jpeg_decompress_struct* info, JpegFailure* failure) {
    if (setjmp(failure->jump)) return false;
    jpeg_finish_decompress(info);
    return true;
}

struct JpegReadGuard {
    jpeg_decompress_struct* info;
    ~JpegReadGuard() { jpeg_destroy_decompress(info); }
};

std::string JpegMessage(const JpegFailure& failure) {
    if (std::strcmp(failure.message, "truncated") == 0) return "truncated";
    if (std::strncmp(failure.message, "damaged", 7) == 0) return failure.message;
    return std::string("damaged JPEG: ") + failure.message;
}

// Four-colour ink to light. Adobe's files, which carry its marker, store
// the channels inverted (255 is no ink); others store the ink itself.
void ConvertCmykToRgb(bool inverted, Picture& picture) {
    for (Rgba8& pixel : picture.pixels) {
        int cyan = pixel.red, magenta = pixel.green, yellow = pixel.blue, black = pixel.alpha;
        if (!inverted) {
            cyan = 255 - cyan;
            magenta = 255 - magenta;
            yellow = 255 - yellow;
            black = 255 - black;
        }
        pixel.red = static_cast<std::uint8_t>((cyan * black + 127) / 255);
        pixel.green = static_cast<std::uint8_t>((magenta * black + 127) / 255);
        pixel.blue = static_cast<std::uint8_t>((yellow * black + 127) / 255);
        pixel.alpha = 255;
    }
}

}  // namespace

bool DecodeJpeg(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error) {
    JpegFailure failure{};
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = OnJpegError;
    failure.manager.emit_message = OnJpegMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = OnJpegProgress;
    if (!CreateJpegReader(&info, &failure)) {
        error = JpegMessage(failure);
        return false;
    }
    JpegReadGuard guard{&info};
    info.progress = &progress;

    if (!ReadJpegHeader(&info, &failure, bytes.data(), bytes.size())) {
        error = JpegMessage(failure);
        return false;
    }
    if (!CheckPictureSize(info.image_width, info.image_height, limits, error)) return false;
    J_COLOR_SPACE colourSpace = JCS_EXT_RGBA;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk) {
        colourSpace = JCS_CMYK;
    } else if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_RGB &&
               info.jpeg_color_space != JCS_YCbCr) {
        error = "a JPEG of " + std::to_string(info.num_components) + " colour channels of unknown meaning";
        return false;
    }

    const int width = static_cast<int>(info.image_width);
    const int height = static_cast<int>(info.image_height);
    if (!StartJpegRows(&info, &failure, colourSpace)) {
        error = JpegMessage(failure);
        return false;
    }
    // The picture grows with the rows decoded, so that a file that claims
    // more than it holds costs memory only for what it has.
    StartPicture(width, height, picture);
    for (int y = 0; y < height; ++y) {
        GrowPicture(y + 1, PixelKind::Direct, picture);
        auto* row = reinterpret_cast<JSAMPROW>(picture.pixels.data() + static_cast<std::size_t>(y) * width);
        if (!ReadJpegRow(&info, &failure, row)) {
            error = JpegMessage(failure);
            return false;
        }
    }
    if (!FinishJpeg(&info, &failure)) {
        error = JpegMessage(failure);
        return false;
    }
    if (cmyk) ConvertCmykToRgb(info.saw_Adobe_marker != 0, picture);
    return true;
}

}  // namespace images
