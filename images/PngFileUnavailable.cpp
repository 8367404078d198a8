// PNG files where the build has no PNG library (the cross build for Windows):
// every call fails with a message that says so.
#include "images/PngFile.h"

#include "images/PictureReaders.h"

namespace {

constexpr char kUnavailable[] = "PNG images are not supported by this build of kestrix";

}  // namespace

namespace images {

bool DecodePng(Bytes, const PictureLimits&, Picture&, std::string& error) {
    error = kUnavailable;
    return false;
}

}  // namespace images

bool WritePngFile(const std::string& path, const RgbImage&, std::string& error) {
    error = path + ": " + kUnavailable;
    return false;
}

bool ReadPngFile(const std::string& path, RgbImage&, std::string& error) {
    error = path + ": " + kUnavailable;
    return false;
}
