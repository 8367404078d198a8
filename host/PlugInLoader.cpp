// What every platform's loader shares: loading a plug-in through the
// platform's module functions, owning it, and finding candidates.
#include "host/PlugInLoader.h"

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
    if (void* module = std::exchange(m_module, nullptr)) UnloadModule(module);
}

PlugInLoadResult LoadPlugIn(const std::filesystem::path& path) {
    PlugInLoadResult result;
    // A bare name would be searched for in the system's folders; a plug-in
    // is always a file named by its path.
    std::filesystem::path file = path;
    if (!file.has_parent_path()) file = std::filesystem::path(".") / file;
    std::string why;
    void* module = OpenModule(file, why);
    if (module == nullptr) {
        result.error = path.string() + ": cannot load the plug-in: " + why;
        return result;
    }
    void* symbol = FindCreatePlugIn(module);
    if (symbol == nullptr) {
        UnloadModule(module);
        result.error = path.string() + ": not a plug-in: it has no CreatePlugIn";
        return result;
    }
    const auto create = reinterpret_cast<CreatePlugInFunction>(symbol);
    CPlugInBase* plugIn = create();
    if (plugIn == nullptr) {
        UnloadModule(module);
        result.error = path.string() + ": the plug-in made no plug-in object";
        return result;
    }
    result.plugIn = LoadedPlugIn(module, plugIn);
    result.loaded = true;
    return result;
}

std::vector<std::filesystem::path> PlugInCandidates(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::error_code typeError;
        if (IsPlugInFileName(entry->path().filename().string()) && entry->is_regular_file(typeError)) {
            candidates.push_back(entry->path());
        }
    }
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

}  // namespace host
