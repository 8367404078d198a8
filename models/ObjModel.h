// Builds the host's model from a Wavefront OBJ file and its MTL libraries,
// by fixed rules: one mesh per group and material, fans from each face's
// first corner, t = 1 - v.
#pragma once

#include "models/MeshBuilding.h"
#include "models/ModelLoad.h"

#include <filesystem>
#include <string_view>

namespace host {

// Turns the text of an .obj file into a model description. Its .mtl
// libraries are read through readFile; texture paths are taken relative to
// the library's folder within modelFolder (absolute). The error and the
// warnings name the element but not the file.
ModelLoadResult DescribeObjModel(std::string_view text, const std::filesystem::path& modelFolder,
                                 const ModelFileReader& readFile);

}  // namespace host
