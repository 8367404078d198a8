// Plug-in modules on Windows: DLLs named ms*.dll, loaded with LoadLibrary;
// the program's own path from its module handle.
#include "PlugInLoader.h"

#include <windows.h>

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
    if (void* module = std::exchange(m_module, nullptr)) FreeLibrary(static_cast<HMODULE>(module));
}

namespace {

std::string SystemMessage(DWORD code) {
    return std::system_category().message(static_cast<int>(code));
}

}  // namespace

PlugInLoadResult LoadPlugIn(const std::filesystem::path& path) {
    PlugInLoadResult result;
    // LoadLibrary searches the system's folders for a bare name; a plug-in is
    // always a file named by its path.
    std::filesystem::path file = path;
    if (!file.has_parent_path()) file = std::filesystem::path(".") / file;
    // The DLLs the plug-in imports are looked for beside it first.
    HMODULE module =
        LoadLibraryExA(std::filesystem::absolute(file).string().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        result.error = path.string() + ": cannot load the plug-in: " + SystemMessage(GetLastError());
        return result;
    }
    FARPROC symbol = GetProcAddress(module, "CreatePlugIn");
    if (symbol == nullptr) {
        FreeLibrary(module);
        result.error = path.string() + ": not a plug-in: it has no CreatePlugIn";
        return result;
    }
    const auto create = reinterpret_cast<CreatePlugInFunction>(reinterpret_cast<void*>(symbol));
    CPlugInBase* plugIn = create();
    if (plugIn == nullptr) {
        FreeLibrary(module);
        result.error = path.string() + ": the plug-in made no plug-in object";
        return result;
    }
    result.plugIn = LoadedPlugIn(module, plugIn);
    result.loaded = true;
    return result;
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

std::vector<std::filesystem::path> PlugInCandidates(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> candidates;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::string name = entry->path().filename().string();
        // File names on Windows match without regard to letter case.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
        std::error_code typeError;
        if (name.starts_with("ms") && name.ends_with(".dll") && entry->is_regular_file(typeError)) {
            candidates.push_back(entry->path());
        }
    }
    std::sort(candidates.begin(), candidates.end());
    return candidates;
}

}  // namespace host
