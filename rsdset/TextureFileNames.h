// A pass on a set's descriptor for a set that is to stand beside its TIM
// images: each TEX line names its image by its file name alone, as the
// console's linker finds it beside the .rsd.
#pragma once

#include <string>

namespace rsdset {

// Rewrites the TEX lines of the descriptor at path, each line end and every
// other line kept as they stand; the file is written whole or not at all,
// and only when a line changed. False, with error, when it cannot be read
// or written.
bool NameTexturesByFileName(const std::string& path, std::string& error);

}  // namespace rsdset
