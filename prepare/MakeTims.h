// The last pass of --make-tims: the TIM images made, and the textures
// pointed at them.
#pragma once

#include "base/Diagnostics.h"
#include "prepare/PreparedModel.h"
#include "prepare/Settings.h"

namespace prepare {

// Scales each picture to the size its TIM image is made at
// (images/ResizePicture.h; across its edges for a texture whose coordinates
// repeat it, else clamped at them), makes the image at its place, checks
// each target, and points every textured material at the folder, so that
// the plug-in probes the images planned there and the .rsd names them.
// Nothing is written: the export writes the images once nothing stops it.
void MakeTims(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics);

}  // namespace prepare
