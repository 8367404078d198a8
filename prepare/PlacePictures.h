// The pass that places the TIM images to be made in video memory.
#pragma once

#include "base/Diagnostics.h"
#include "prepare/PreparedModel.h"
#include "prepare/Settings.h"

namespace prepare {

// Places each TIM image to be made at its size, around the copied ones
// (vram/Placement.h). On the console road, when they do not all fit, the
// largest (the most pixels; of equal ones, the first) is halved in turn
// until they do, never below 16 x 16, and each keeps its count of halvings
// for the table; an error names every picture and the units left when even
// that does not fit. Off the road, the first that does not fit is the
// error.
void PlacePictures(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics);

}  // namespace prepare
