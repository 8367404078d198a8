// A TMD model file and the TIM images given with it, as check, preview and
// info read them.
#pragma once

#include "base/Diagnostics.h"
#include "consoleformats/Tim.h"
#include "consoleformats/Tmd.h"

#include <string>
#include <string_view>
#include <vector>

namespace check {

struct GivenTim {
    std::string path;
    consoleformats::TimFile file;
};

struct TmdInput {
    std::string path;
    bool read = false;  // the model was read whole and checked by the reader
    consoleformats::TmdModel model;
    std::vector<GivenTim> tims;  // those that could be read, in the order given
};

// True for a name that ends in .tmd, in any letter case.
bool IsTmdPath(std::string_view path);

// Reads the model and each TIM image; a file that cannot be read or is not
// sound is an error in diagnostics, naming it.
TmdInput ReadTmdInput(const std::string& path, const std::vector<std::string>& timPaths,
                      base::Diagnostics& diagnostics);

}  // namespace check
