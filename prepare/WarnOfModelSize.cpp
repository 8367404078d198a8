/*
 * Measures the model's bounding box and reports at most one warning, with the size checks ordered
 * so that reaching too far from the origin wins over being too small. It must run after the
 * scaling, since each suggested value is the given one times the factor still missing.
 */
#include "prepare/WarnOfModelSize.h"

#include "prepare/ModelBounds.h"
#include "prepare/NumberText.h"

#include <algorithm>

namespace prepare {
namespace {

// "1 unit", "2.5 units", to six significant digits.
std::string Units(double length) {
    // Rounding comes before the comparison so that the singular agrees with the printed number:
    // 0.99999999 gives "1 unit".
    const double rounded = RoundToDigits(length, 6, Rounding::Nearest);
    return NumberText(rounded) + (rounded == 1.0 ? " unit" : " units");
}

}  // namespace

void WarnOfModelSize(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics) {
    if (settings.road != Road::Console) return;
    const std::optional<ModelBounds> bounds = BoundsOf(model);
    if (!bounds) return;
    const double farthest = bounds->FarthestCoordinate();
    const double largest = bounds->LargestSide();
    // The suggestion is for the option the user gave: --fit's size, or
    // --scale's factor (1 without it), times what the model still needs.
    const bool fitted = settings.fit > 0.0;
    const double given = fitted ? settings.fit : settings.scale;
    const std::string option = fitted ? "--fit " : "--scale ";
    std::string message;
    if (farthest > kFarthestPosition) {
        // Rounded down because rounding up could pass the limit again: at scale 1 and 44000 units,
        // 0.7447 becomes 0.744 and reaches 32736, while 0.745 would reach 32780.
        const double within = RoundToDigits(given * kFarthestPosition / farthest, 3, Rounding::Down);
        message = "the model reaches " + Units(farthest) +
                  " from the origin, past the 32767 that the console's 16-bit positions hold; export with " + option +
                  NumberText(within);
    } else if (largest > 0.0 && largest < kSmallestSide) {
        // The largest side is above 0 here, so the division is defined; a model of no extent gets
        // no warning, as no factor would enlarge it.
        double factor = kSuggestedSide / largest;
        Rounding rounding = Rounding::Nearest;
        // A small model far from the origin cannot grow to the suggested side: with side 10 and
        // farthest coordinate 5000, 102.4 would reach 512000, so the factor drops to 6.5534, given
        // as 6.55 at scale 1.
        if (farthest * factor > kFarthestPosition) {
            factor = kFarthestPosition / farthest;
            rounding = Rounding::Down;
        }
        message = "the model's largest side is " + Units(largest) +
                  ", under 64: the console holds positions as 16-bit integers, so its shape would be lost "
                  "to rounding; export with " +
                  option + NumberText(RoundToDigits(given * factor, 3, rounding));
    }
    if (!message.empty()) diagnostics.push_back({base::Severity::Warning, model.path, 0, std::move(message)});
}

}  // namespace prepare
