// The pass that warns, on the console road, of a model whose size the
// console's positions do not hold well.
#pragma once

#include "base/Diagnostics.h"
#include "models/Model.h"
#include "prepare/Settings.h"

namespace prepare {

// The console holds positions as 16-bit integers. On the console road, once
// the model is scaled: one warning when a coordinate lies past 32767 from 0
// (the link would refuse it), or else when the largest side of the bounding
// box is under kSmallestSide units (its shape would be lost to rounding). The
// warning names --fit (when it was given) or --scale, and the value that
// would fit: the largest that keeps every coordinate within, or the one
// that makes the largest side kSuggestedSide.
void WarnOfModelSize(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics);

inline constexpr double kSmallestSide = 64.0;
inline constexpr double kSuggestedSide = 1024.0;
inline constexpr double kFarthestPosition = 32767.0;

}  // namespace prepare
