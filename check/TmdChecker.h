// Checks a TMD model from any tool against the console and the TIM images
// given with it: what the reader refuses, then every textured primitive's
// texture page and palette against the images' places in video memory.
#pragma once

#include "check/TmdInput.h"

namespace check {

// Findings about a model that was read whole go to diagnostics.
void CheckTmdInput(const TmdInput& input, base::Diagnostics& diagnostics);

}  // namespace check
