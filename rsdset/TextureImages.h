// The TIM images that an RSD set's TEX lines name, found where the linker
// looks for them, read and decoded into the set.
#pragma once

#include "base/Diagnostics.h"
#include "rsdset/RsdSet.h"

#include <filesystem>
#include <optional>

namespace rsdset {

// Where a TEX line's image was found: by its base name, letter case
// ignored, beside the descriptor or in ../TIM as the linker finds it, or
// only by the path the line holds.
enum class TextureFound { WhereTheLinkerLooks, ByItsPath };
std::optional<std::filesystem::path> FindTextureImage(const RsdSet& set, const TextureReference& texture,
                                                      TextureFound& how);

// Finds, reads and decodes the image of every TEX line below NTEX into the
// set: a missing or unreadable image is an error, one found only by its
// path a warning.
void ReadTextureImages(RsdSet& set, base::Diagnostics& diagnostics);

// The same for a set that is to stand in folder, read before it is moved
// there: each image is found in folder by its file name alone, letter case
// ignored, and a missing one is an error.
void ReadTextureImages(RsdSet& set, const std::filesystem::path& folder, base::Diagnostics& diagnostics);

}  // namespace rsdset
