/*
 * Gathers the distinct diffuse textures of the model's materials, pairs each with its embedded
 * bytes or found TIM image, and replaces prepared.tims with the set read from them.
 */
#include "prepare/ReadPictures.h"

#include "prepare/TimSetFindings.h"

#include <algorithm>

namespace prepare {

void ReadPictures(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics) {
    if (settings.timFolder.empty()) return;
    const models::Model& model = prepared.model;
    std::vector<tim::TextureInput> textures;
    for (const models::Material& material : model.materials) {
        const std::string& texture = material.diffuseTexture;
        // Two materials that share one texture give one entry, at the place of the first.
        if (texture.empty() ||
            std::any_of(textures.begin(), textures.end(),
                        [&texture](const tim::TextureInput& input) { return input.path == texture; }))
            continue;
        // A picture held inside the model file is decoded from its bytes.
        const std::vector<std::uint8_t>* embedded = models::FindPicture(model, texture);
        const auto found = prepared.timsFound.find(texture);
        // The span only borrows the picture's bytes, so they must stay in place until ReadTimSet
        // returns.
        textures.push_back({texture,
                            embedded ? std::span<const std::uint8_t>(*embedded) : std::span<const std::uint8_t>(),
                            found != prepared.timsFound.end() ? found->second : std::string()});
    }
    prepared.tims = tim::ReadTimSet(textures, settings.timFolder, settings.timSet);
    MoveTimSetFindings(prepared.tims, diagnostics);
}

}  // namespace prepare
