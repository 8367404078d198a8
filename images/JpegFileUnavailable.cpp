// JPEG files where the build has no JPEG library (the cross build for
// Windows): they are refused with a message that says so.
#include "images/PictureReaders.h"

namespace images {

bool DecodeJpeg(Bytes, const PictureLimits&, Picture&, std::string& error) {
    error = "JPEG images are not supported by this build of kestrix";
    return false;
}

}  // namespace images
