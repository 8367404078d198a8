// The picture module on POSIX systems: a shared module beside the program,
// loaded with dlopen, the program's folder read from /proc/self/exe.
#include "images/PictureModule.h"

#include <dlfcn.h>

#include <filesystem>

namespace images {

// The module is looked for beside the program, never on the library path:
// a file of that name elsewhere is not this build's.
StartPictureModuleFunction OpenPictureModule(std::string& error) {
    std::error_code code;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", code);
    if (code) {
        error = std::string(kPictureModuleUnloadable) +
                "the program's folder, which holds " KESTRIX_PICTURE_MODULE ", cannot be told: " + code.message();
        return nullptr;
    }
    const std::filesystem::path file = program.parent_path() / KESTRIX_PICTURE_MODULE;
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        error = kPictureModuleUnloadable + (why != nullptr ? std::string(why) : file.string() + ": unknown error");
        return nullptr;
    }
    const auto start = reinterpret_cast<StartPictureModuleFunction>(dlsym(module, kStartPictureModule));
    if (start == nullptr) error = kPictureModuleUnloadable + file.string() + " is not the picture module";
    return start;
}

}  // namespace images
