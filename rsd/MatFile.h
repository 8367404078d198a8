#pragma once

#include "plugin/ExportOptions.h"
#include "plugin/msLib.h"
#include "rsd/TextBuffer.h"
#include "rsd/TextureTable.h"

#include <cstdio>

// Writes one material line per polygon: grey, coloured, textured, or both.
void WriteMatFile(std::FILE* stream, msModel* model, ExportOptions options, const TextureTable& table);
// The same text into out, which the caller flushes.
void WriteMatText(TextBuffer& out, msModel* model, ExportOptions options, const TextureTable& table);
