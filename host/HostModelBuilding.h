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
// are moved, not copied. A mesh that needs more than kMaxMeshElements
// triangles, vertices or normals becomes consecutive host meshes of whole
// polygons in their order, each with the mesh's material and its own
// vertices and normals, numbered in order of first use, named "NAME",
// "NAME 2", "NAME 3", ... (the name cut so that the number stays within the
// 31 characters the plug-in reads). A polygon that alone needs more is a
// host mesh of its own, described as it is, for BuildModel to refuse.
ModelDescription DescribeHostModel(models::Model&& model);

// The colours of the corners of each triangle that DescribeHostModel makes of
// a mesh with colours, numbered as the plug-in numbers its polygons: the
// triangles of the meshes in turn. Red, green and blue; alpha is not kept.
std::vector<rsdset::PolygonColours> ListPolygonColours(const models::Model& model);

}  // namespace host
