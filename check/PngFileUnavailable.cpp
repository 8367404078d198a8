// PNG files where the build has no PNG library (the cross build for Windows):
// every call fails with a message that says so.
#include "PngFile.h"

namespace check {
namespace {

constexpr char kUnavailable[] = ": PNG images are not supported by this build of kestrix";

}  // namespace

bool WritePngFile(const std::string& path, const RgbImage&, std::string& error) {
    error = path + kUnavailable;
    return false;
}

bool ReadPngFile(const std::string& path, RgbImage&, std::string& error) {
    error = path + kUnavailable;
    return false;
}

}  // namespace check
