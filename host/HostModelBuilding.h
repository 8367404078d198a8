// The host's description of a model, from which its model library builds
// the model that the plug-in reads.
#pragma once

#include "models/Model.h"
#include "platform/modellib/HostModel.h"
#include "rsdset/VertexColours.h"

#include <vector>

namespace host {

// One host mesh per mesh, in order, with the mesh's vertices and normals as
// numbered; each polygon becomes the triangles of its fan from its first
// corner (corners 0 1 2, 0 2 3, ...). The model is taken apart: its normals
// are moved, not copied. A mesh of more than kMaxMeshElements vertices,
// normals or triangles is described as it is, for BuildModel to refuse.
ModelDescription DescribeHostModel(models::Model&& model);

// The colours of the corners of each triangle that DescribeHostModel makes of
// a mesh with colours, numbered as the plug-in numbers its polygons: the
// triangles of the meshes in turn. Red, green and blue; alpha is not kept.
std::vector<rsdset::PolygonColours> ListPolygonColours(const models::Model& model);

}  // namespace host
