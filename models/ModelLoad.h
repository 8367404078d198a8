// Reading a model file of any of the formats the host reads into the host's
// model description: the format is chosen by the file's extension and
// checked against its content.
#pragma once

#include "platform/modellib/HostModel.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// An image held inside the model file (a .glb's buffer, a data URI): the
// material's texture path names no file, so its bytes are kept here.
struct EmbeddedImage {
    std::string texturePath;          // as in the material: <folder>/<model>.<image>.<png or jpg>
    std::vector<std::uint8_t> bytes;  // the PNG or JPEG file as stored
};

struct ModelLoadResult {
    ModelDescription description;
    std::string error;                  // empty on success; else one line naming the file
    std::vector<std::string> warnings;  // one line each, naming the file
    std::vector<EmbeddedImage> embeddedImages;
    std::vector<std::string> filesRead;  // beside the model file: its .mtl libraries, its buffers
};

struct ModelLoadOptions {
    double scale = 1.0;  // every position is multiplied by it
};

// The formats read, by extension (any letter case): .ms3d, .obj, .gltf, .glb.
enum class ModelFormat { Unknown, Ms3d, Obj, Gltf, Glb };
ModelFormat FormatOfPath(const std::filesystem::path& path);

// Reads the model file at path in the format its extension names; errors
// and warnings start with the path as given.
ModelLoadResult LoadModel(const std::filesystem::path& path, const ModelLoadOptions& options = {});

// The bytes of the image that an embedded image's texture path names, or
// null when the path names none of the model's embedded images.
const std::vector<std::uint8_t>* FindEmbeddedImage(const ModelLoadResult& model, std::string_view texturePath);

}  // namespace host
