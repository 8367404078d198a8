/*
 * Boils the program's file and the modules in its folder down to one short text that changes when
 * their bytes do. Each file is hashed, the hashes are listed as lines of text, and that list is
 * hashed in turn.
 */
#include "host/ProgramIdentity.h"

#include "host/ChildProcess.h"
#include "project/ContentHash.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace host {
namespace {

namespace fs = std::filesystem;

// A module's file name on this system: the plug-in, the platform libraries
// and the picture module all stand beside the program (cmake/Install.cmake).
bool IsModuleName(std::string name) {
    // Lowers only this by-value copy, so "A.DLL" counts as a module yet is listed as spelled on
    // disk.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return name.ends_with(".so") || name.ends_with(".dll");
}

}  // namespace

std::string IdentifyProgram(const std::string& version) {
    const fs::path program = ProgramFile();
    if (program.empty()) return version;
    const std::optional<project::ContentHash> own = project::HashFile(program.string());
    if (!own) return version;
    std::vector<std::string> modules;
    std::error_code code;
    // A folder that cannot be opened gives no entries, leaving the program's own hash alone.
    for (const fs::directory_entry& entry : fs::directory_iterator(program.parent_path(), code)) {
        const std::string name = entry.path().filename().string();
        if (IsModuleName(name) && entry.is_regular_file(code)) modules.push_back(name);
    }
    // Directory order is unspecified; unsorted, the same files could give different hashes.
    std::sort(modules.begin(), modules.end());
    std::string hashes = project::HashToText(*own) + "\n";
    for (const std::string& name : modules) {
        const std::optional<project::ContentHash> hash = project::HashFile((program.parent_path() / name).string());
        // An unreadable module still counts, by name and "-".
        hashes += name + " " + (hash ? project::HashToText(*hash) : "-") + "\n";
    }
    return version + "+" + project::HashToText(project::HashText(hashes));
}

}  // namespace host
