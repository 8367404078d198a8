// Where a texture's TIM image stands, and its size in pixels as the plug-in
// reads it from the file's headers.
#pragma once

#include "rsd/TextureTable.h"

#include <string>
#include <string_view>

// The path of a texture's TIM image: the name with its extension made "tim".
std::string MakeTimPath(std::string_view name);

// Reads the width and height in pixels from the entry's TIM image; a field
// that the file does not hold reads as 0. Fails only when the image cannot be
// opened; the entry is then unchanged.
bool ProbeTimFile(TextureSlot& slot);
