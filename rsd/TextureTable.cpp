/*
 * Collects distinct texture names into a fixed table, using a linear search both to drop repeats
 * and to look up an index.
 */
#include "rsd/TextureTable.h"

namespace {

constexpr int kNameBufferSize = 256;

}  // namespace

bool HasTextureName(const char* name) {
    return name != nullptr && name[0] != '\0';
}

std::string ReadTextureName(msMaterial* material) {
    char name[kNameBufferSize] = {};
    msMaterial_GetDiffuseTexture(material, name, kNameBufferSize);
    // Ends the text even if the call filled all 256 bytes, so at most 255 characters are kept.
    name[kNameBufferSize - 1] = '\0';
    return name;
}

GatherResult GatherTextures(msModel* model, TextureTable& table) {
    for (int m = 0; m < msModel_GetMaterialCount(model); ++m) {
        msMaterial* material = msModel_GetMaterialAt(model, m);
        const std::string name = ReadTextureName(material);
        if (!HasTextureName(name.c_str()) || FindTexture(table, name.c_str()) >= 0) continue;
        // Tested after the search, so with eight entries a repeated name still passes; a ninth
        // distinct one stops here, leaving the first eight in place.
        if (table.count == kMaxTextures) return GatherResult::TooManyTextures;
        table.slots[static_cast<std::size_t>(table.count)].name = name;
        ++table.count;
    }
    return GatherResult::Complete;
}

int FindTexture(const TextureTable& table, const char* name) {
    for (int i = 0; i < table.count; ++i) {
        if (table.slots[static_cast<std::size_t>(i)].name == name) return i;
    }
    return -1;
}
