/*
 * Tries sizes until the set can be placed. Each attempt writes its sizes into the entries
 * themselves, so after a success they already hold the final ones, and only placements and halving
 * counts remain to be stored.
 */
#include "prepare/PlacePictures.h"

namespace prepare {

void PlacePictures(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics) {
    tim::TimSet& set = prepared.tims;
    if (settings.timFolder.empty()) return;
    // Maps a position in sizes, fitted and placements to its entry: with entry 1 of three copied,
    // made holds 0 and 2.
    std::vector<std::size_t> made;
    std::vector<images::PictureSize> sizes;
    for (std::size_t i = 0; i < set.entries.size(); ++i) {
        if (set.entries[i].copied) continue;
        made.push_back(i);
        sizes.push_back(set.entries[i].size);
    }
    // Kept apart from sizes, which the search works on, as the starting point for counting
    // halvings.
    const std::vector<images::PictureSize> fitted = sizes;

    base::Diagnostics errors;
    std::vector<vram::Placement> placements;
    const auto fits = [&](const std::vector<images::PictureSize>& tried) {
        for (std::size_t k = 0; k < made.size(); ++k) set.entries[made[k]].size = tried[k];
        // Each attempt starts afresh, so the message reported below comes from the last one.
        errors.clear();
        placements = tim::PlaceTimSet(set, settings.timSet, errors);
        return !base::HasErrors(errors);
    };
    const bool placed = settings.road == Road::Console ? images::HalveLargestUntilTheyFit(sizes, fits) : fits(sizes);
    if (!placed) {
        std::string message = errors.front().message;
        if (settings.road == Road::Console && !made.empty()) {
            std::string pictures;
            for (std::size_t i : made) pictures += (pictures.empty() ? "" : ", ") + set.entries[i].source;
            message =
                "the pictures do not fit in video memory even halved down to 16 x 16 (" + pictures + "): " + message;
        }
        diagnostics.push_back({base::Severity::Error, "", 0, std::move(message)});
        return;
    }
    for (std::size_t k = 0; k < made.size(); ++k) {
        tim::TimSetEntry& entry = set.entries[made[k]];
        entry.placement = placements[k];
        // Repeats the halving from the fitted size until it meets the final one, counting the
        // steps; an unchanged size adds none.
        for (images::PictureSize size = fitted[k]; !(size == entry.size); ++entry.halvings) {
            size = *images::HalvePictureSize(size);
        }
    }
}

}  // namespace prepare
