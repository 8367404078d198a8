#include "check/TmdInput.h"

#include "rsdset/FileLookup.h"

namespace check {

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
    std::string bytes;
    std::string error;
    if (!rsdset::ReadWholeFile(path, bytes, error)) {
        diagnostics.push_back({base::Severity::Error, path, 0, "cannot read: " + error});
    } else if (!consoleformats::ReadTmd(consoleformats::AsBytes(bytes), input.model, error)) {
        diagnostics.push_back({base::Severity::Error, path, 0, error});
    } else {
        input.read = true;
    }
    for (const std::string& timPath : timPaths) {
        GivenTim tim{timPath, {}};
        if (!rsdset::ReadWholeFile(timPath, bytes, error)) {
            diagnostics.push_back({base::Severity::Error, timPath, 0, "cannot read: " + error});
            continue;
        }
        if (!consoleformats::ParseTim(consoleformats::AsBytes(bytes), tim.file, error)) {
            diagnostics.push_back({base::Severity::Error, timPath, 0, error});
            continue;
        }
        input.tims.push_back(std::move(tim));
    }
    return input;
}

}  // namespace check
