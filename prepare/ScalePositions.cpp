/*
 * Scales the model's positions in place, stopping with an error at the first coordinate that is
 * not finite.
 */
#include "prepare/ScalePositions.h"

#include <cmath>
#include <cstdio>

namespace prepare {

void ScalePositions(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics) {
    const double scale = settings.scale;
    // A scale of exactly 1 also skips the finite check.
    if (scale == 1.0) return;
    for (models::Mesh& mesh : model.meshes) {
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            for (float& value : mesh.positions[i]) {
                value = float(double(value) * scale);
                if (!std::isfinite(value)) {
                    char factor[32];
                    std::snprintf(factor, sizeof factor, "%g", scale);
                    diagnostics.push_back({base::Severity::Error, model.path, 0,
                                           "mesh \"" + mesh.name + "\": vertex " + std::to_string(i) +
                                               " is not finite once scaled by " + factor});
                    // Earlier coordinates are already scaled here and later ones are not, so the
                    // model is unusable after this error.
                    return;
                }
            }
        }
    }
}

}  // namespace prepare
