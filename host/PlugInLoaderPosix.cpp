// Plug-in modules on a POSIX system: shared objects named ms*.so, loaded
// with dlopen; the program's own path from /proc/self/exe.
#include "host/PlugInLoader.h"

#include <dlfcn.h>

#include <system_error>

namespace host {

void UnloadModule(void* module) {
    dlclose(module);
}

void* OpenModule(const std::filesystem::path& file, std::string& why) {
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* error = dlerror();
        why = error == nullptr ? "unknown error" : error;
    }
    return module;
}

void* FindCreatePlugIn(void* module) {
    return dlsym(module, "CreatePlugIn");
}

std::filesystem::path ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path();
}

std::filesystem::path DefaultPlugInName() {
    return "msKestrix.so";
}

bool IsPlugInFileName(const std::string& name) {
    return name.starts_with("ms") && name.ends_with(".so");
}

}  // namespace host
