/*
 * Changes only the size planned for each picture; its pixels are scaled later, by MakeTims.
 */
#include "prepare/FitPictures.h"

namespace prepare {

void FitPictures(PreparedModel& prepared, const Settings& settings, base::Diagnostics&) {
    if (settings.road != Road::Console) return;
    for (tim::TimSetEntry& entry : prepared.tims.entries) {
        if (!entry.copied) entry.size = images::FitPictureSize(entry.pictureSize, settings.textureSize);
    }
}

}  // namespace prepare
