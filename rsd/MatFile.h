#pragma once

#include "ExportOptions.h"
#include "TextBuffer.h"
#include "TextureTable.h"
#include "msLib.h"

#include <cstdio>

// Writes one material line per polygon: grey, coloured, textured, or both.
void WriteMatFile(std::FILE* stream, msModel* model, ExportOptions options, const TextureTable& table);
// The same text into out, which the caller flushes.
void WriteMatText(TextBuffer& out, msModel* model, ExportOptions options, const TextureTable& table);
