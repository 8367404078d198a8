// Plug-in modules on Windows: DLLs named ms*.dll, loaded with LoadLibrary;
// the program's own path from its module handle.
#include "host/PlugInLoader.h"

#include <windows.h>

#include <algorithm>
#include <system_error>

namespace host {

void UnloadModule(void* module) {
    FreeLibrary(static_cast<HMODULE>(module));
}

namespace {

std::string SystemMessage(DWORD code) {
    return std::system_category().message(static_cast<int>(code));
}

}  // namespace

void* OpenModule(const std::filesystem::path& file, std::string& why) {
    // The DLLs the plug-in imports are looked for beside it first.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) absolute = file;
    HMODULE module = LoadLibraryExA(absolute.string().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) why = SystemMessage(GetLastError());
    return module;
}

void* FindCreatePlugIn(void* module) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), "CreatePlugIn"));
}

std::filesystem::path ProgramFolder() {
    char program[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::filesystem::path(program).parent_path();
}

std::filesystem::path DefaultPlugInName() {
    return "msKestrix.dll";
}

bool IsPlugInFileName(const std::string& name) {
    // File names on Windows match without regard to letter case.
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return lower.starts_with("ms") && lower.ends_with(".dll");
}

}  // namespace host
