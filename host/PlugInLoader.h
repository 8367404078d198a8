// Finding and loading plug-in modules: the one place that knows how this
// platform loads a shared module and where the program itself stands, so a
// build for another platform swaps this file's implementation alone.
#pragma once

#include "plugin/PlugInBase.h"

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// A loaded module and the plug-in object it made; ending it deletes the
// object through its virtual destructor, then unloads the module.
class LoadedPlugIn {
public:
    LoadedPlugIn() = default;
    LoadedPlugIn(void* module, CPlugInBase* plugIn) : m_module(module), m_plugIn(plugIn) {}
    LoadedPlugIn(LoadedPlugIn&& other) noexcept;
    LoadedPlugIn& operator=(LoadedPlugIn&& other) noexcept;
    ~LoadedPlugIn();

    CPlugInBase* operator->() const { return m_plugIn; }
    CPlugInBase& Get() const { return *m_plugIn; }

private:
    void Release();

    void* m_module = nullptr;
    CPlugInBase* m_plugIn = nullptr;
};

struct PlugInLoadResult {
    LoadedPlugIn plugIn;
    bool loaded = false;
    std::string error;  // why not, naming the path
};

// Each platform's loader provides these: open a module (null, and why, when
// it cannot), find its CreatePlugIn, end it, and give a plug-in's file name.
void* OpenModule(const std::filesystem::path& file, std::string& why);
void* FindCreatePlugIn(void* module);
void UnloadModule(void* module);
bool IsPlugInFileName(const std::string& name);

// Loads the module at path, looks up CreatePlugIn and calls it.
PlugInLoadResult LoadPlugIn(const std::filesystem::path& path);

// The folder that holds the running program, or empty when it cannot be found.
std::filesystem::path ProgramFolder();

// The file name of the plug-in that the program exports with.
std::filesystem::path DefaultPlugInName();

// The files in folder that may be plug-in modules, sorted by name.
std::vector<std::filesystem::path> PlugInCandidates(const std::filesystem::path& folder);

}  // namespace host
