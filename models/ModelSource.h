// What a model reader is given: the file's path and bytes, its folder, and a
// way to read the files it names (an .obj's .mtl libraries, a .gltf's
// buffers). Every reader takes it through one signature.
#pragma once

#include "base/Diagnostics.h"
#include "models/Model.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace models {

// Reads a file that a model names, relative to the model's folder and
// already checked; false when there is no such file.
using CompanionReader = std::function<bool(const std::string& relativePath, std::vector<std::uint8_t>& bytes)>;

// Whether a reader gives the model's vertex colours (the export's
// --vertex-colours), or leaves every mesh without colours and warns that a
// file's colours are ignored. Kept, a reader also keeps apart vertices that
// differ in colour alone.
enum class VertexColours { Ignored, Kept };

struct ModelSource {
    std::string path;                     // as given: findings name it
    std::span<const std::uint8_t> bytes;  // the whole file, which outlives the reading
    // The model's folder, absolute: texture paths and companions are taken
    // relative to it. Empty when it cannot be found, and folderError says why.
    std::filesystem::path folder;
    std::string folderError;
    CompanionReader readFile;
    VertexColours vertexColours = VertexColours::Ignored;
};

// Fills model from the source, or refuses it: each finding is added to
// diagnostics naming the source's path; false when the model is refused
// (one error added).
using ModelReader = bool(const ModelSource& source, Model& model, base::Diagnostics& diagnostics);

// Adds an error about the source, naming its path; gives false, for a reader
// to return.
inline bool Refuse(const ModelSource& source, base::Diagnostics& diagnostics, std::string message) {
    diagnostics.push_back({base::Severity::Error, source.path, 0, std::move(message)});
    return false;
}

// The warning of a reader that finds vertex colours and ignores them.
inline constexpr const char* kVertexColoursIgnored = "vertex colours are ignored without --vertex-colours";

inline void Warn(const ModelSource& source, base::Diagnostics& diagnostics, std::string message) {
    diagnostics.push_back({base::Severity::Warning, source.path, 0, std::move(message)});
}

// Whether the source's folder is known; refuses the source when it is not.
inline bool CheckFolder(const ModelSource& source, base::Diagnostics& diagnostics) {
    if (!source.folderError.empty())
        return Refuse(source, diagnostics, "cannot tell its folder: " + source.folderError);
    return true;
}

}  // namespace models
