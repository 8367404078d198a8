// Reads an RSD file set by the format's grammar, as any tool may write it:
// comments, LF or CR LF, blanks or tabs, hexadecimal flags, polygon numbers
// as single numbers, ranges and lists, numbers with or without exponents.
#pragma once

#include "RsdSet.h"

#include <string>
#include <string_view>

namespace check {

// Reads the descriptor at path and the three companions it names. Every
// fault goes to diagnostics with its file and line; what could be read is
// returned, each companion marked complete when its structure was sound.
// TIM images are not read here.
RsdSet ReadRsdSet(const std::string& path, Diagnostics& diagnostics);

// The readers of the single files, on text already in memory; path is used in
// the diagnostics only.
void ParseRsdText(std::string_view text, RsdSet& set, Diagnostics& diagnostics);
void ParsePlyText(std::string_view text, PlyGeometry& ply, Diagnostics& diagnostics);
void ParseMatText(std::string_view text, MatMaterials& mat, Diagnostics& diagnostics);
void ParseGrpText(std::string_view text, GrpGroups& grp, Diagnostics& diagnostics);

}  // namespace check
