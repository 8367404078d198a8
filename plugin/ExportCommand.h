// The export command: one export of a model, from the model check to the
// last closed file.
#pragma once

#include "plugin/msLib.h"

#include <string>

// Runs one export of a model that is not null: the dialog, the textures, then
// the four files one after the other. Gives 0 when the export is complete or
// the user left the dialog without a file name, -1 when it failed. May throw
// what the framework throws.
int RunExportCommand(msModel* model);

// Gives the path of a companion of the descriptor at path, in place: its
// extension replaced by ext, or ext appended where it has none.
void MakeCompanionPath(std::string& path, const char* ext);
