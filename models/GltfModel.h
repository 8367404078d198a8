// Reads a glTF 2.0 file (.gltf text or .glb binary) into a model by fixed
// rules: one mesh per primitive of each mesh the scene reaches, carried
// through its node's world matrix.
#pragma once

#include "models/ModelSource.h"

namespace models {

// The .gltf and .glb readers. External buffers are read through the
// source's reader; image URIs become texture paths relative to the model's
// folder, and an image held in a buffer the path
// <folder>/<file name without extension>.<image>.<png or jpg>, whose bytes
// the model keeps as a picture.
bool ReadGltfModel(const ModelSource& source, Model& model, base::Diagnostics& diagnostics);
bool ReadGlbModel(const ModelSource& source, Model& model, base::Diagnostics& diagnostics);

}  // namespace models
