// The pass of --max-polygons: the model's meshes simplified with
// meshoptimizer until the model holds at most the budget's triangles, or
// until the simplifier can go no further without tearing the model. The one
// file that talks to meshoptimizer.
#pragma once

#include "base/Diagnostics.h"
#include "models/Model.h"
#include "prepare/Settings.h"

#include <cstddef>
#include <string>

namespace prepare {

// What SimplifyModel did to a model.
struct SimplifyReport {
    std::size_t before = 0;  // triangles, counting each polygon as the triangles of its fan
    std::size_t after = 0;
    // The largest distance by which the simplifier moved a mesh's surface,
    // as it measures it (meshopt_simplify's result error, made absolute by
    // the mesh's scale), relative to the model's size: the longest side of
    // its bounding box.
    double error = 0.0;
    double size = 0.0;    // the model's size, in its own units
    std::string failure;  // empty, or why the model was not simplified (the library could not be loaded)
};

// Simplifies the model's meshes until it holds at most maxTriangles
// triangles. The budget goes to the meshes in proportion to their triangle
// counts (the largest remainders, then the first meshes, take what is left
// over); a mesh that the simplifier cannot bring down to its share keeps
// what it reached, and the meshes that could go further share what remains.
// Each mesh is simplified whole from the model as read: its borders (where
// it meets another material, or nothing) and its seams (positions where
// texture coordinates, colours or normals differ between corners) stay
// where they are, so that neither cracks nor texture jumps appear; only its
// inner vertices are collapsed. A mesh that the budget touches becomes
// triangles, the fans of its polygons; the others are left as they are.
SimplifyReport SimplifyModel(models::Model& model, std::size_t maxTriangles);

// Runs SimplifyModel with settings.maxPolygons, where it is not 0, and
// reports the counts before and after and the error, or that the budget was
// not reached and the count that was.
void Simplify(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics);

}  // namespace prepare
