// The passes that change a model before the export, run in a fixed order.
#pragma once

#include "base/Diagnostics.h"
#include "models/Model.h"
#include "prepare/Settings.h"

namespace prepare {

// Runs every pass on the model in turn, each adding its findings to
// diagnostics; stops after the first pass that refuses the model (adds an
// error). Gives whether the model is whole.
bool RunPasses(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics);

}  // namespace prepare
