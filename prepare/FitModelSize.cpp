/*
 * Measures the model once, before any vertex moves, then scales its positions in place by the one
 * factor. What stops it is reported as an error in diagnostics.
 */
#include "prepare/FitModelSize.h"

#include "prepare/ModelBounds.h"
#include "prepare/NumberText.h"

namespace prepare {

void FitModelSize(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics) {
    if (settings.fit <= 0.0) return;
    const std::optional<ModelBounds> bounds = BoundsOf(model);
    if (!bounds) return;  // no positions: the export says the model is empty
    const std::string option = "--fit " + NumberText(settings.fit);
    const double largest = bounds->LargestSide();
    // Written as a negation so that a NaN side ends here too, not only a zero one.
    if (!(largest > 0.0)) {
        diagnostics.push_back({base::Severity::Error, model.path, 0,
                               option + ": every position of the model is the same point, so it has no size to scale"});
        return;
    }
    // Sides of 2, 4 and 1 with a fit of 8 give the factor 2, so the sides become 4, 8 and 2.
    const double factor = settings.fit / largest;
    for (models::Mesh& mesh : model.meshes) {
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            for (float& value : mesh.positions[i]) {
                value = float(double(value) * factor);
                // Tested after narrowing: a product within double's range can be too large for a
                // float.
                if (!std::isfinite(value)) {
                    diagnostics.push_back({base::Severity::Error, model.path, 0,
                                           "mesh \"" + mesh.name + "\": vertex " + std::to_string(i) +
                                               " is not finite once scaled by " + option});
                    return;
                }
            }
        }
    }
}

}  // namespace prepare
