// The model as the passes before the export leave it, with what the export
// takes from them besides: the TIM images planned for it, and how many
// polygons were cut where their texture repeats.
#pragma once

#include "models/Model.h"
#include "tim/TimSet.h"

#include <map>
#include <string>

namespace prepare {

struct RepeatSplits {
    long long polygons = 0;  // polygons cut
    long long pieces = 0;    // the pieces they became
};

struct PreparedModel {
    models::Model model;
    // TIM images found for textures away from their paths with .tim (their
    // names in another letter case, or in a --textures folder): copied.
    std::map<std::string, std::string> timsFound;
    tim::TimSet tims;  // --make-tims: the images planned; the export writes them before the plug-in runs
    RepeatSplits splits;
};

}  // namespace prepare
