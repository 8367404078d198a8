#pragma once

#include "plugin/ExportOptions.h"
#include "plugin/msLib.h"
#include "rsd/TextBuffer.h"

#include <cstdio>

// Writes the geometry: every vertex, the vertex normals (OPT_SMOOTH_SHADED) or
// one face normal per triangle, and one polygon line per triangle.
void WritePlyFile(std::FILE* stream, msModel* model, ExportOptions options);
// The same text into out, which the caller flushes.
void WritePlyText(TextBuffer& out, msModel* model, ExportOptions options);
