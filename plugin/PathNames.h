// Names derived from paths: the companions of the descriptor, the TIM image of
// a texture, and a file's title. The extension of a path is what follows the
// last dot of its last component; folders are separated by '/', and on
// Windows by '\' too.
#pragma once

#include <string>
#include <string_view>

// Replaces the extension of name with ext, or appends "." and ext where the
// name has none: "out/ship.rsd" gives "out/ship.ply", "out/ship" gives
// "out/ship.ply", "out/m.a.b" gives "out/m.a.ply".
std::string ReplaceExtension(std::string_view name, std::string_view ext);

// The extension of path, without its dot; empty where it has none.
std::string_view ExtensionOf(std::string_view path);

// Whether path's extension is "ply", "mat" or "grp", in any letter case: a
// descriptor of that name would be written over by one of its companions.
bool HasCompanionExtension(std::string_view path);

// The last component of path without its extension and the dot before it:
// "out/ship.rsd" gives "ship", "out/.rsd" gives "".
std::string FileTitleOf(std::string_view path);
