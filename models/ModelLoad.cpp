#include "models/ModelLoad.h"

#include "fileio/MappedFile.h"
#include "fileio/WholeFile.h"
#include "models/ModelFormats.h"

#include <algorithm>
#include <filesystem>

namespace models {
namespace fs = std::filesystem;

bool LoadModel(const std::string& path, Model& model, base::Diagnostics& diagnostics,
               std::vector<std::string>& filesRead, VertexColours vertexColours) {
    model.path = path;
    ModelSource source;
    source.path = path;
    source.vertexColours = vertexColours;
    // The bytes live until the model is read: the .ms3d reader reads its
    // triangles in place.
    fileio::MappedFile file;
    if (std::string error; !file.Open(path, error)) {
        // The error starts with the path, which the finding names.
        return Refuse(source, diagnostics, error.substr(std::min(error.size(), path.size() + 2)));
    }
    source.bytes = file.Bytes();
    const ModelFormat* format = FindModelFormat(path, source.bytes);
    if (format == nullptr) {
        return Refuse(source, diagnostics, "not a model file this program reads (" + ListModelExtensions() + ")");
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) {
        source.folderError = error.message();
    } else {
        source.folder = absolute.parent_path();
    }
    // The files a model names, within its folder.
    source.readFile = [&source, &filesRead](const std::string& relative, std::vector<std::uint8_t>& out) {
        out.clear();
        const fs::path companion = source.folder / relative;
        if (std::string why; !fileio::ReadWholeFile(companion.string(), out, why)) return false;
        const std::string read = companion.lexically_normal().string();
        if (std::find(filesRead.begin(), filesRead.end(), read) == filesRead.end()) filesRead.push_back(read);
        return true;
    };
    return format->read(source, model, diagnostics);
}

}  // namespace models
