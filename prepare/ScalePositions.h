// The pass of --scale: every position multiplied by the scale.
#pragma once

#include "base/Diagnostics.h"
#include "models/Model.h"
#include "prepare/Settings.h"

namespace prepare {

// Multiplies every position by settings.scale, in double precision rounded
// to float; refuses the model where a position is no longer finite.
void ScalePositions(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics);

}  // namespace prepare
