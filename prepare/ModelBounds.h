// The bounding box of a model's positions, for the passes that size it.
#pragma once

#include "models/Model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace prepare {

struct ModelBounds {
    std::array<double, 3> low{};
    std::array<double, 3> high{};

    double LargestSide() const { return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}); }
    // The largest distance of a coordinate from 0, in any axis.
    double FarthestCoordinate() const {
        double farthest = 0.0;
        for (int i = 0; i < 3; ++i) farthest = std::max({farthest, std::abs(low[i]), std::abs(high[i])});
        return farthest;
    }
};

// The box around every position of every mesh; none for a model without
// positions.
inline std::optional<ModelBounds> BoundsOf(const models::Model& model) {
    std::optional<ModelBounds> bounds;
    for (const models::Mesh& mesh : model.meshes) {
        for (const std::array<float, 3>& position : mesh.positions) {
            if (!bounds) {
                bounds = ModelBounds{{position[0], position[1], position[2]}, {position[0], position[1], position[2]}};
                continue;
            }
            for (int i = 0; i < 3; ++i) {
                bounds->low[i] = std::min(bounds->low[i], double(position[i]));
                bounds->high[i] = std::max(bounds->high[i], double(position[i]));
            }
        }
    }
    return bounds;
}

}  // namespace prepare
