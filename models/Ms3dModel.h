// Reads an .ms3d file into a model, by fixed rules so that the same file
// always gives the same export: one mesh per group, each triangle one
// polygon, vertices and normals shared within a mesh where the file's
// corners agree bit for bit.
#pragma once

#include "models/ModelSource.h"

namespace models {

// The .ms3d reader. Texture paths are taken relative to the model's folder.
bool ReadMs3dModel(const ModelSource& source, Model& model, base::Diagnostics& diagnostics);

}  // namespace models
