#include "models/ModelLoad.h"

#include "fileio/MappedFile.h"
#include "fileio/WholeFile.h"
#include "models/GltfModel.h"
#include "models/Ms3dModel.h"
#include "models/ObjModel.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace host {
namespace fs = std::filesystem;
namespace {

// Multiplies every position by scale; refuses one that is no longer finite.
std::string Scale(ModelDescription& description, double scale) {
    for (MeshDescription& mesh : description.meshes) {
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            msVertex& vertex = mesh.vertices[i];
            for (float* value : {&vertex.x, &vertex.y, &vertex.z}) {
                *value = float(double(*value) * scale);
                if (!std::isfinite(*value)) {
                    char factor[32];
                    std::snprintf(factor, sizeof factor, "%g", scale);
                    return "mesh \"" + mesh.name + "\": vertex " + std::to_string(i) +
                           " is not finite once scaled by " + factor;
                }
            }
        }
    }
    return {};
}

}  // namespace

ModelFormat FormatOfPath(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".ms3d") return ModelFormat::Ms3d;
    if (extension == ".obj") return ModelFormat::Obj;
    if (extension == ".gltf") return ModelFormat::Gltf;
    if (extension == ".glb") return ModelFormat::Glb;
    return ModelFormat::Unknown;
}

ModelLoadResult LoadModel(const fs::path& path, const ModelLoadOptions& options) {
    const std::string name = path.string();
    const ModelFormat format = FormatOfPath(path);
    ModelLoadResult result;
    fileio::MappedFile file;
    if (format != ModelFormat::Ms3d && !file.Open(name, result.error)) return result;
    const std::span<const std::uint8_t> bytes = file.Bytes();
    // A file of another name is read as .ms3d, as it always was, when its
    // header says it is one.
    constexpr std::string_view kMs3dMagic = "MS3D000000";
    if (format == ModelFormat::Unknown &&
        (bytes.size() < kMs3dMagic.size() || !std::equal(kMs3dMagic.begin(), kMs3dMagic.end(), bytes.begin()))) {
        result.error = name + ": not a model file this program reads (.ms3d, .obj, .gltf or .glb)";
        return result;
    }
    if (format == ModelFormat::Ms3d) {
        result = LoadMs3dModel(path);
    } else if (format == ModelFormat::Unknown) {
        result = LoadMs3dModel(path, bytes);
    } else {
        std::error_code error;
        const fs::path absolute = fs::absolute(path, error);
        if (error) {
            result.error = name + ": cannot tell its folder: " + error.message();
            return result;
        }
        const fs::path folder = absolute.parent_path();
        // The files a model names, within its folder.
        std::vector<std::string> filesRead;
        const ModelFileReader readFile = [&folder, &filesRead](const std::string& relative,
                                                               std::vector<std::uint8_t>& out) {
            out.clear();
            if (std::string why; !fileio::ReadWholeFile((folder / relative).string(), out, why)) return false;
            const std::string read = (folder / relative).lexically_normal().string();
            if (std::find(filesRead.begin(), filesRead.end(), read) == filesRead.end()) filesRead.push_back(read);
            return true;
        };
        if (format == ModelFormat::Obj) {
            const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            result = DescribeObjModel(text, folder, readFile);
        } else {
            result = DescribeGltfModel(bytes, format == ModelFormat::Glb, folder, path.stem().string(), readFile);
        }
        result.filesRead = std::move(filesRead);
        if (!result.error.empty()) result.error = name + ": " + result.error;
        for (std::string& warning : result.warnings) warning = name + ": " + warning;
    }
    if (result.error.empty() && options.scale != 1.0) {
        if (std::string error = Scale(result.description, options.scale); !error.empty()) {
            result.error = name + ": " + error;
        }
    }
    return result;
}

const std::vector<std::uint8_t>* FindEmbeddedImage(const ModelLoadResult& model, std::string_view texturePath) {
    for (const EmbeddedImage& image : model.embeddedImages) {
        if (image.texturePath == texturePath) return &image.bytes;
    }
    return nullptr;
}

}  // namespace host
