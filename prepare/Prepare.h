// The passes that change a model before the export, run in a fixed order.
#pragma once

#include "base/Diagnostics.h"
#include "models/Model.h"
#include "prepare/PreparedModel.h"
#include "prepare/Settings.h"

namespace prepare {

// Runs every pass on the model in turn, each adding its findings to
// diagnostics; stops after the first pass that refuses the model (adds an
// error). Gives whether the model is whole.
bool RunPasses(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics);

// Then the passes on the model's textures, in turn: the TIM images of
// --make-tims read, fitted, placed and made (not written), and on the
// console road polygons cut where their texture repeats. Stops after the
// first pass that adds an error: the export cannot go on. Gives whether it
// can.
bool RunTexturePasses(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics);

}  // namespace prepare
