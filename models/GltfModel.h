// Builds the host's model from a glTF 2.0 file (.gltf text or .glb binary)
// by fixed rules: one mesh per primitive of each mesh the scene reaches,
// carried through its node's world matrix.
#pragma once

#include "models/MeshBuilding.h"
#include "models/ModelLoad.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace host {

// Turns the bytes of a .gltf (binary false) or .glb file into a model
// description. External buffers are read through readFile; image URIs
// become texture paths relative to modelFolder (absolute), and an image
// held in a buffer the path <modelFolder>/<modelName>.<image>.<png or jpg>,
// whose bytes the result keeps. The error and the warnings name the element
// but not the file.
ModelLoadResult DescribeGltfModel(std::span<const std::uint8_t> bytes, bool binary,
                                  const std::filesystem::path& modelFolder, const std::string& modelName,
                                  const ModelFileReader& readFile);

}  // namespace host
