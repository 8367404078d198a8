// The host's description of a model, from which its model library builds
// the model that the plug-in reads.
#pragma once

#include "models/Model.h"
#include "platform/modellib/HostModel.h"

namespace host {

// One host mesh per mesh, in order, with the mesh's vertices and normals as
// numbered; each polygon becomes the triangles of its fan from its first
// corner (corners 0 1 2, 0 2 3, ...). The model is taken apart: its normals
// are moved, not copied. A mesh of more than kMaxMeshElements vertices,
// normals or triangles is described as it is, for BuildModel to refuse.
ModelDescription DescribeHostModel(models::Model&& model);

}  // namespace host
