/*
 * Reads a TMD model and its TIM images into one TmdInput, turning failures into diagnostics
 * instead of stopping at the first.
 */
#include "check/TmdInput.h"

#include "rsdset/FileLookup.h"

namespace check {

// Looks at the name alone, not at the file's contents.
bool IsTmdPath(std::string_view path) {
    if (path.size() < 4) return false;
    std::string extension(path.substr(path.size() - 4));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension == ".tmd";
}

TmdInput ReadTmdInput(const std::string& path, const std::vector<std::string>& timPaths,
                      base::Diagnostics& diagnostics) {
    TmdInput input;
    input.path = path;
    std::string error;
    fileio::MappedFile model;
    if (!rsdset::MapWholeFile(path, model, error)) {
        diagnostics.push_back({base::Severity::Error, path, 0, "cannot read: " + error});
    } else if (!consoleformats::ReadTmd(model.Bytes(), input.model, error)) {
        diagnostics.push_back({base::Severity::Error, path, 0, error});
    } else {
        // Set only when both mapping and parsing succeeded; callers must test it before they use
        // the model. The images are read either way, so one run reports the trouble in all the
        // files.
        input.read = true;
    }
    for (const std::string& timPath : timPaths) {
        GivenTim tim{timPath, {}};
        fileio::MappedFile image;
        if (!rsdset::MapWholeFile(timPath, image, error)) {
            diagnostics.push_back({base::Severity::Error, timPath, 0, "cannot read: " + error});
            continue;
        }
        if (!consoleformats::ParseTim(image.Bytes(), tim.file, error)) {
            diagnostics.push_back({base::Severity::Error, timPath, 0, error});
            continue;
        }
        // Unreadable images are left out, so an index here need not match one in timPaths.
        input.tims.push_back(std::move(tim));
    }
    return input;
}

}  // namespace check
