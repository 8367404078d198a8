#pragma once

#include "plugin/ExportOptions.h"
#include "rsd/TextBuffer.h"
#include "rsd/TextureTable.h"

#include <cstdio>
#include <string>
#include <string_view>

// Writes the descriptor: the companions named by the file title, and with
// OPT_TEXTURES the table's TIM images.
void WriteRsdFile(std::FILE* stream, const char* fileTitle, ExportOptions options, const TextureTable& table);
// The same text into out, which the caller flushes.
void WriteRsdText(TextBuffer& out, const char* fileTitle, ExportOptions options, const TextureTable& table);

// The name under which the descriptor lists an entry's TIM image: its TIM path
// without a leading drive.
std::string MakeTexName(std::string_view entryName);
