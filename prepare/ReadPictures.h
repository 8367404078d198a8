// The first pass of --make-tims: the picture of each texture read, or the
// TIM image that stands beside it.
#pragma once

#include "base/Diagnostics.h"
#include "prepare/PreparedModel.h"
#include "prepare/Settings.h"

namespace prepare {

// With settings.timFolder: plans a TIM image in that folder for each
// distinct texture of the model's materials, in their order, reading its
// picture (from the model file's bytes for one held inside it), or the TIM
// image beside it, which is copied as it stands. Adds the pictures' warnings;
// an error when a picture cannot be read or two textures would make one
// file.
void ReadPictures(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics);

}  // namespace prepare
