// The picture module on Windows: a DLL beside the program, loaded with
// LoadLibrary, the program's folder from its own module's file name.
#include "images/PictureModule.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

namespace images {

namespace {

std::string SystemMessage(DWORD code) {
    return std::system_category().message(static_cast<int>(code));
}

}  // namespace

// The module is looked for beside the program, never on the search path: a
// file of that name elsewhere is not this build's.
StartPictureModuleFunction OpenPictureModule(std::string& error) {
    wchar_t program[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        error = std::string(kPictureModuleUnloadable) +
                "the program's folder, which holds " KESTRIX_PICTURE_MODULE ", cannot be told: " +
                SystemMessage(length == 0 ? GetLastError() : ERROR_INSUFFICIENT_BUFFER);
        return nullptr;
    }
    const std::filesystem::path file = std::filesystem::path(program).parent_path() / KESTRIX_PICTURE_MODULE;
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        error = kPictureModuleUnloadable + file.string() + ": " + SystemMessage(GetLastError());
        return nullptr;
    }
    const auto start = reinterpret_cast<StartPictureModuleFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, kStartPictureModule)));
    if (start == nullptr) error = kPictureModuleUnloadable + file.string() + " is not the picture module";
    return start;
}

}  // namespace images
