// The picture module: the code that talks to libpng, libjpeg and
// libimagequant, built as a module of its own in the program's folder and
// loaded the first time a command needs one of them, so that every other
// command starts without those libraries. The program calls the usual
// functions (DecodePng, DecodeJpeg, WritePngFile, ReadPngFile, Quantize);
// on its side they load the module and call its own through this table.
#pragma once

#include "images/PictureReaders.h"
#include "images/PngFile.h"
#include "images/Quantize.h"

#include <cstdint>
#include <string>

namespace images {

// What the module calls back in the program: the picture's size checks, its
// growth and its painting from the palette, so that a picture's memory is the
// program's own allocation and an index past the palette reads alike in
// every format.
struct PictureModuleHost {
    bool (*checkPictureSize)(std::int64_t width, std::int64_t height, const PictureLimits& limits, std::string& error);
    void (*startPicture)(int width, int height, Picture& picture);
    void (*growPicture)(int rows, PixelKind kind, Picture& picture);
    void (*paintFromPalette)(Picture& picture);
};

// The module's functions, each as declared in PictureReaders.h, PngFile.h
// and Quantize.h.
struct PictureModuleFunctions {
    bool (*decodePng)(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error);
    bool (*decodeJpeg)(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error);
    bool (*writePngFile)(const std::string& path, const RgbImage& image, std::string& error);
    bool (*readPngFile)(const std::string& path, RgbImage& image, std::string& error);
    QuantizeResult (*quantize)(const QuantizeRequest& request);
};

// The module's one entry point, extern "C" by this plain name, which the
// program finds with dlsym: it keeps host for the module's callbacks and
// gives the module's functions.
inline constexpr char kStartPictureModule[] = "StartPictureModule";
using StartPictureModuleFunction = const PictureModuleFunctions* (*)(const PictureModuleHost* host);

// The module's functions, the module loaded from the program's folder on
// the first call; null when it cannot be loaded, with error saying why
// ("cannot load the picture libraries: " and what the loader said, which
// names the file). The module stays loaded until the process ends.
const PictureModuleFunctions* PictureModule(std::string& error);

// Each platform's loader provides this: the module loaded from the program's
// folder and its entry point found; null when it cannot be, with error
// starting with kPictureModuleUnloadable.
inline constexpr char kPictureModuleUnloadable[] = "cannot load the picture libraries: ";
StartPictureModuleFunction OpenPictureModule(std::string& error);

}  // namespace images
