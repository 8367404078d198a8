// `kestrix info`: what the plug-in will see of a model, read back through the
// host's model library, and the TIM image of each texture.
#pragma once

#include "prepare/Settings.h"

#include <string>

namespace host {

// Prints the model's meshes, materials and textures; gives the exit code.
int RunModelInfo(const std::string& modelPath, const prepare::Settings& settings = {});

}  // namespace host
