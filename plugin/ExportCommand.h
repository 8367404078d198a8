#pragma once

#include <string>

// Gives the path of a companion of the descriptor at path, in place: its
// extension replaced by ext, or ext appended where it has none.
void MakeCompanionPath(std::string& path, const char* ext);
