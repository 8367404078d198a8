// The picture module's side of its table: its entry point, and the picture
// functions its readers call, passed on to the program's own.
#include "images/PictureModule.h"

#include <type_traits>

namespace images {

namespace {

const PictureModuleHost* g_host = nullptr;

constexpr PictureModuleFunctions kFunctions{DecodePng, DecodeJpeg, WritePngFile, ReadPngFile, Quantize};

}  // namespace

bool CheckPictureSize(std::int64_t width, std::int64_t height, const PictureLimits& limits, std::string& error) {
    return g_host->checkPictureSize(width, height, limits, error);
}

void StartPicture(int width, int height, Picture& picture) {
    g_host->startPicture(width, height, picture);
}

void GrowPicture(int rows, PixelKind kind, Picture& picture) {
    g_host->growPicture(rows, kind, picture);
}

void PaintFromPalette(Picture& picture) {
    g_host->paintFromPalette(picture);
}

}  // namespace images

// The one symbol the module exports.
#ifdef _WIN32
#define KESTRIX_PICTURE_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define KESTRIX_PICTURE_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

KESTRIX_PICTURE_MODULE_EXPORT const images::PictureModuleFunctions* StartPictureModule(
    const images::PictureModuleHost* host) {
    images::g_host = host;
    return &images::kFunctions;
}

static_assert(std::is_same_v<decltype(&StartPictureModule), images::StartPictureModuleFunction>,
              "the entry point is what the program calls");
