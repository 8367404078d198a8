// The program's side of the picture module: loads it from the program's
// folder on first use (through this platform's OpenPictureModule) and calls
// its readers and writers through the table. A missing or broken module
// fails the call that needs it, with a message that says what cannot be
// loaded.
#include "images/PictureModule.h"

namespace images {

namespace {

struct LoadedPictureModule {
    const PictureModuleFunctions* functions = nullptr;
    std::string error;  // why not, when functions is null
};

LoadedPictureModule LoadPictureModule() {
    LoadedPictureModule loaded;
    const StartPictureModuleFunction start = OpenPictureModule(loaded.error);
    if (start == nullptr) return loaded;
    static constexpr PictureModuleHost kHost{CheckPictureSize, StartPicture, GrowPicture, PaintFromPalette};
    loaded.functions = start(&kHost);
    return loaded;
}

}  // namespace

const PictureModuleFunctions* PictureModule(std::string& error) {
    static const LoadedPictureModule loaded = LoadPictureModule();
    if (loaded.functions == nullptr) error = loaded.error;
    return loaded.functions;
}

bool DecodePng(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error) {
    const PictureModuleFunctions* module = PictureModule(error);
    return module != nullptr && module->decodePng(bytes, limits, picture, error);
}

bool DecodeJpeg(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error) {
    const PictureModuleFunctions* module = PictureModule(error);
    return module != nullptr && module->decodeJpeg(bytes, limits, picture, error);
}

}  // namespace images

// The writer's and the reader's messages name the file, as the module's own do.
bool WritePngFile(const std::string& path, const RgbImage& image, std::string& error) {
    std::string why;
    const images::PictureModuleFunctions* module = images::PictureModule(why);
    if (module == nullptr) {
        error = path + ": cannot write: " + why;
        return false;
    }
    return module->writePngFile(path, image, error);
}

bool ReadPngFile(const std::string& path, RgbImage& image, std::string& error) {
    std::string why;
    const images::PictureModuleFunctions* module = images::PictureModule(why);
    if (module == nullptr) {
        error = path + ": " + why;
        return false;
    }
    return module->readPngFile(path, image, error);
}
