// The pass that fits each picture to a texture page.
#pragma once

#include "base/Diagnostics.h"
#include "prepare/PreparedModel.h"
#include "prepare/Settings.h"

namespace prepare {

// On the console road: each picture that a TIM image is made from, and that
// is larger than settings.textureSize (at most the 256 x 256 that one
// texture page addresses) across or down, is to be made at the size that
// fits, its aspect ratio kept (images/PictureSize.h). A TIM image copied as
// it stands keeps its size.
void FitPictures(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics);

}  // namespace prepare
