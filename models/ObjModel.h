// Reads a Wavefront OBJ file and its MTL libraries into a model, by fixed
// rules: one mesh per group and material, each face one polygon, t = 1 - v.
#pragma once

#include "models/ModelSource.h"

namespace models {

// The .obj reader. Its .mtl libraries are read through the source's
// reader; texture paths are taken relative to the library's folder within
// the model's folder.
bool ReadObjModel(const ModelSource& source, Model& model, base::Diagnostics& diagnostics);

}  // namespace models
