// A TIM image with the name that messages give it: its path, or the
// texture number that names it in a set.
#pragma once

#include "consoleformats/Tim.h"

#include <string>

namespace vram {

// The image is the caller's and outlives the list it stands in.
struct NamedTim {
    std::string name;
    const consoleformats::TimFile* file = nullptr;
};

}  // namespace vram
