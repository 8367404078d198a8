#pragma once

#include "ExportOptions.h"
#include "TextBuffer.h"
#include "msLib.h"

#include <cstdio>

// Writes the groups: with OPT_MAINTAIN_GROUPS one per mesh, else none.
void WriteGrpFile(std::FILE* stream, msModel* model, ExportOptions options);
// The same text into out, which the caller flushes.
void WriteGrpText(TextBuffer& out, msModel* model, ExportOptions options);
