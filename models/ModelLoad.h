// Reading a model file of any of the formats in the table of ModelFormats:
// the format is chosen by the file's extension and checked against its
// content.
#pragma once

#include "base/Diagnostics.h"
#include "models/Model.h"
#include "models/ModelSource.h"

#include <string>
#include <vector>

namespace models {

// Reads the model file at path with the reader of its format; every finding
// names the path as given. filesRead gets the files beside the model that it
// names (its .mtl libraries, its buffers). False when the model is refused.
bool LoadModel(const std::string& path, Model& model, base::Diagnostics& diagnostics,
               std::vector<std::string>& filesRead, VertexColours vertexColours = VertexColours::Ignored);

}  // namespace models
