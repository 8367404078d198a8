// The distinct texture names of a model's materials, each with the size in
// pixels of its TIM image. An entry's index is its texture number in the
// .mat file and the k of its TEX[k] line in the .rsd file.
#pragma once

#include "plugin/msLib.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kMaxTextures = 8;

struct TextureSlot {
    std::string name;  // the texture's image path as the host gives it; empty while unused
    std::int16_t width = 0;
    std::int16_t height = 0;
};

struct TextureTable {
    std::array<TextureSlot, kMaxTextures> slots;
    std::int32_t count = 0;  // entries are slots 0 to count - 1
};

enum class GatherResult { Complete, TooManyTextures };

// True when the name is not empty.
bool HasTextureName(const char* name);

// The material's diffuse texture name as the host gives it, read into the
// plug-in's 256-byte buffer: a longer name arrives cut short.
std::string ReadTextureName(msMaterial* material);

// Fills the table with the distinct non-empty diffuse texture names of all the
// model's materials, in order of first use, compared byte for byte. Stops with
// TooManyTextures when the model names more than kMaxTextures.
GatherResult GatherTextures(msModel* model, TextureTable& table);

// The index of the entry with exactly this name, or -1.
int FindTexture(const TextureTable& table, const char* name);
