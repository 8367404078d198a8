// Where a material's texture file is, from the texture field of a model file:
// the field's bytes are a path written on some other machine, most often on
// Windows, that the host turns into a path on this one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace models {

// The first control character (0x01 to 0x1F, or 0x7F) in text, or npos.
std::size_t FindControlCharacter(std::string_view text);

// Turns a texture field into an absolute, lexically normal path: backslashes
// become slashes; a path that starts with a drive ("C:") keeps only its file
// name, since the drive's folders are not on this machine; an absolute path
// stays, and any other is taken relative to modelFolder, which must be
// absolute. An empty field gives an empty path.
std::string ResolveTexturePath(std::string_view field, const std::filesystem::path& modelFolder);

}  // namespace models
