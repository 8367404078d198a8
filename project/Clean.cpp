/*
 * Removes the files that a project's builds wrote, taking their names from the build state in the
 * output folder instead of looking at what stands there. A state that is missing or damaged ends
 * the work early with a note. Otherwise the names from the images, models, TMD files and project
 * outputs go into one list, and each is removed in turn. A file that cannot be removed becomes a
 * diagnostic and the loop goes on.
 */
#include "project/Clean.h"

#include "project/Build.h"
#include "project/BuildState.h"

#include <algorithm>
#include <filesystem>

namespace project {

CleanResult CleanBuild(const Project& project) {
    namespace fs = std::filesystem;
    CleanResult result;
    const fs::path folder(project.output);
    const fs::path statePath = folder / kStateFile;
    const StateRead read = ReadBuildState(statePath.string());
    if (read.reading == StateReading::Missing) {
        result.notes.push_back("nothing to clean: " + folder.string() + " holds no build state");
        return result;
    }
    if (read.reading == StateReading::Damaged) {
        result.notes.push_back(statePath.string() + " cannot be trusted (" + read.error +
                               "): nothing removed, since what the build made is not known");
        return result;
    }
    std::vector<std::string> made;
    const BuildState& state = read.state;
    for (const TimState& tim : state.tims) made.push_back(tim.name);
    for (const ModelState& model : state.models) {
        for (const FileState& output : model.outputs) made.push_back(output.path);
    }
    for (const TmdState& tmd : state.tmds) {
        for (const FileState& output : tmd.outputs) made.push_back(output.path);
    }
    for (const FileState& file : state.files) made.push_back(file.path);
    // std::unique drops only neighbours that are equal, so the names are sorted first; a name
    // listed by two records is then tried once.
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    made.push_back(std::string(kStateFile));  // last, so that a clean cut short can be run again
    std::error_code code;
    fs::remove_all(folder / kWorkFolder, code);
    for (const std::string& name : made) {
        const fs::path path = folder / name;
        // A file that is already gone gives false with no error code, so it is neither counted nor
        // reported.
        if (fs::remove(path, code)) {
            ++result.removed;
        } else if (code) {
            result.diagnostics.push_back(
                {base::Severity::Error, "", 0, path.string() + ": cannot be removed: " + code.message()});
        }
    }
    // is_empty gives false when it fails, so a folder that cannot be looked into stays, as does
    // one that still holds other files.
    if (state.madeFolder && fs::is_empty(folder, code) && !code) fs::remove(folder, code);
    result.notes.push_back("removed " + std::to_string(result.removed) + (result.removed == 1 ? " file" : " files") +
                           " that the build made in " + folder.string());
    return result;
}

}  // namespace project
