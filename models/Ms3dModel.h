// Builds the host's model from an .ms3d file, by fixed rules so that the
// same file always gives the same export: one mesh per group, vertices and
// normals shared within a mesh where the file's corners agree bit for bit.
#pragma once

#include "models/ModelLoad.h"
#include "models/Ms3dFile.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace host {

// Turns parsed sections into a model description. Texture paths are taken
// relative to modelFolder (absolute). The error names the element at fault
// but not the file.
ModelLoadResult DescribeMs3dModel(const Ms3dFile& file, const std::filesystem::path& modelFolder);

// Reads, parses and describes the model file at path; the error starts with
// the path as given.
ModelLoadResult LoadMs3dModel(const std::filesystem::path& path);

// The same for the file's bytes, already read.
ModelLoadResult LoadMs3dModel(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace host
