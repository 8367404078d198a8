// The program's side of the picture module: loads it from the program's
// folder on first use and calls its readers and writers through the table.
// A missing or broken module fails the call that needs it, with a message
// that says what cannot be loaded.
#include "images/PictureModule.h"

#include <dlfcn.h>

#include <filesystem>

namespace images {

namespace {

struct LoadedPictureModule {
    const PictureModuleFunctions* functions = nullptr;
    std::string error;  // why not, when functions is null
};

constexpr char kUnloadable[] = "cannot load the picture libraries: ";

// The module is looked for beside the program, never on the library path:
// a file of that name elsewhere is not this build's.
LoadedPictureModule LoadPictureModule() {
    LoadedPictureModule loaded;
    std::error_code code;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", code);
    if (code) {
        loaded.error =
            std::string(kUnloadable) +
            "the program's folder, which holds " KESTRIX_PICTURE_MODULE ", cannot be told: " + code.message();
        return loaded;
    }
    const std::filesystem::path file = program.parent_path() / KESTRIX_PICTURE_MODULE;
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        loaded.error = kUnloadable + (why != nullptr ? std::string(why) : file.string() + ": unknown error");
        return loaded;
    }
    const auto start = reinterpret_cast<StartPictureModuleFunction>(dlsym(module, kStartPictureModule));
    if (start == nullptr) {
        loaded.error = kUnloadable + file.string() + " is not the picture module";
        return loaded;
    }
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
