// The OBJ and glTF readers on arbitrary bytes, up to the built model.
#include "fuzz/FuzzChecks.h"

#include "models/GltfModel.h"
#include "models/ObjModel.h"

#include <cmath>

namespace {

// What follows the separator: the content of every file that the model
// names (an .mtl library, an external buffer).
std::pair<std::string_view, std::string_view> Split(FuzzInput input, std::string_view separator) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + separator.size())};
}

host::ModelFileReader EveryFileIs(std::string_view content) {
    return [content](const std::string& name, std::vector<std::uint8_t>& bytes) {
        if (!host::CheckRelativeReference(name).empty()) return false;
        bytes.assign(content.begin(), content.end());
        return true;
    };
}

// A model a reader accepts: finite positions and texture coordinates,
// texture paths without control characters, the embedded images' paths
// among the materials', and the model library builds it.
std::string CheckLoaded(host::ModelLoadResult& loaded) {
    const host::ModelDescription& model = loaded.description;
    for (const host::MeshDescription& mesh : model.meshes) {
        for (const msVertex& vertex : mesh.vertices) {
            for (float value : {vertex.x, vertex.y, vertex.z, vertex.u, vertex.v}) {
                if (!std::isfinite(value)) return "mesh \"" + mesh.name + "\" holds a value that is not finite";
            }
        }
    }
    for (const host::MaterialDescription& material : model.materials) {
        for (char c : material.diffuseTexture) {
            if ((c > 0 && c < 0x20) || c == 0x7f) return "a texture path with a control character";
        }
    }
    for (const host::EmbeddedImage& image : loaded.embeddedImages) {
        bool named = false;
        for (const host::MaterialDescription& material : model.materials)
            named |= material.diffuseTexture == image.texturePath;
        if (!named) return "an embedded image that no material names: " + image.texturePath;
    }
    const host::BuildResult built = host::BuildModel(std::move(loaded.description));
    if (!built.model) return "the model library refuses what the reader accepted: " + built.error;
    return {};
}

}  // namespace

std::string CheckObjReader(FuzzInput input) {
    const auto [obj, library] = Split(input, kLibrarySeparator);
    host::ModelLoadResult loaded = host::DescribeObjModel(obj, ScratchFolder(), EveryFileIs(library));
    if (!loaded.error.empty()) return {};
    return CheckLoaded(loaded);
}

std::string CheckGltfReader(FuzzInput input) {
    const auto [model, buffer] = Split(input, kBufferSeparator);
    const bool binary = model.starts_with("glTF");
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(model.data()), model.size());
    host::ModelLoadResult loaded =
        host::DescribeGltfModel(bytes, binary, ScratchFolder(), "model", EveryFileIs(buffer));
    if (!loaded.error.empty()) return {};
    return CheckLoaded(loaded);
}
