// Checks a written RSD file set for what its readers rely on: every file has
// its header and format line, every count equals the lines it counts, and
// every index and polygon number lies inside the list it points into. The
// fuzz targets and the size-limit tests share it; it knows nothing of the
// model, so it holds for any export.
#pragma once

#include "plugin/ExportOptions.h"

#include <filesystem>
#include <string>

// Checks the .rsd at rsdPath and its three companions beside it, written
// with options. Gives an empty string when the set is consistent, else what
// is wrong, naming the file and line.
std::string CheckFileSet(const std::filesystem::path& rsdPath, ExportOptions options);
