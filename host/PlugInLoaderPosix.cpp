// Plug-in modules on a POSIX system: shared objects named ms*.so, loaded
// with dlopen; the program's own path from /proc/self/exe.
#include "PlugInLoader.h"

#include <dlfcn.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace host {

LoadedPlugIn::LoadedPlugIn(LoadedPlugIn&& other) noexcept
    : m_module(std::exchange(other.m_module, nullptr)), m_plugIn(std::exchange(other.m_plugIn, nullptr)) {}

LoadedPlugIn& LoadedPlugIn::operator=(LoadedPlugIn&& other) noexcept {
    if (this != &other) {
        Release();
        m_module = std::exchange(other.m_module, nullptr);
        m_plugIn = std::exchange(other.m_plugIn, nullptr);
    }
    return *this;
}

LoadedPlugIn::~LoadedPlugIn() {
    Release();
}

void LoadedPlugIn::Release() {
    // The object first: its destructor lives in the module.
    delete std::exchange(m_plugIn, nullptr);
    if (void* module = std::exchange(m_module, nullptr)) dlclose(module);
}

PlugInLoadResult LoadPlugIn(const std::filesystem::path& path) {
    PlugInLoadResult result;
    // dlopen searches the library path for a bare name; a plug-in is always
    // a file named by its path.
    std::filesystem::path file = path;
    if (!file.has_parent_path()) file = std::filesystem::path(".") / file;
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        result.error = path.string() + ": cannot load the plug-in: " + (why == nullptr ? "unknown error" : why);
        return result;
    }
    void* symbol = dlsym(module, "CreatePlugIn");
    if (symbol == nullptr) {
        dlclose(module);
        result.error = path.string() + ": not a plug-in: it has no CreatePlugIn";
        return result;
    }
    const auto create = reinterpret_cast<CreatePlugInFunction>(symbol);
    CPlugInBase* plugIn = create();
    if (plugIn == nullptr) {
        dlclose(module);
        result.error = path.string() + ": the plug-in made no plug-in object";
        return result;
    }
    result.plugIn = LoadedPlugIn(module, plugIn);
    result.loaded = true;
    return result;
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

std::vector<std::filesystem::path> PlugInCandidates(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code typeError;
        if (name.starts_with("ms") && name.ends_with(".so") && entry->is_regular_file(typeError)) {
            candidates.push_back(entry->path());
        }
    }
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

}  // namespace host
