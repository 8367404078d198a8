// `kestrix info MODEL.tmd`: the objects of a TMD model, their counts, and a
// table of the kinds of primitive each holds.
#pragma once

#include "consoleformats/Tmd.h"

#include <string>

namespace check {

// The text that info prints for a model read whole.
std::string DescribeTmdModel(const std::string& path, const consoleformats::TmdModel& model);

// Prints the description on stdout; a model that cannot be read is one line
// on stderr. Returns 0, or 2 for an unreadable model.
int RunTmdInfo(const std::string& path);

}  // namespace check
