#pragma once

#include "plugin/ExportOptions.h"
#include "plugin/msLib.h"
#include "rsd/TextBuffer.h"

#include <cstdio>

// Writes the groups: with OPT_MAINTAIN_GROUPS one per mesh, else none.
void WriteGrpFile(std::FILE* stream, msModel* model, ExportOptions options);
// The same text into out, which the caller flushes.
void WriteGrpText(TextBuffer& out, msModel* model, ExportOptions options);
