// The pass of --fit: the model scaled uniformly to a size.
#pragma once

#include "base/Diagnostics.h"
#include "models/Model.h"
#include "prepare/Settings.h"

namespace prepare {

// With settings.fit, multiplies every position by the one factor that makes
// the largest side of the model's bounding box settings.fit units, in
// double precision rounded to float. Refuses a model whose positions are all
// one point (it has no size to scale), and one where a position is no
// longer finite.
void FitModelSize(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics);

}  // namespace prepare
