/*
 * Carries out what the earlier passes planned: pictures are scaled to their entries' sizes, the
 * whole set is made into images, and the materials are then pointed at the folder. An error
 * returns before that last step, so the materials keep their old paths.
 */
#include "prepare/MakeTims.h"

#include "images/ResizePicture.h"
#include "prepare/TimSetFindings.h"

#include <algorithm>
#include <filesystem>

namespace prepare {
namespace {

// Whether a mesh with the texture has coordinates outside 0 to 1 along an
// axis that repeats it: then the picture's opposite edges meet on the
// model, and scaling reads across them.
bool RepeatsAcrossEdges(const models::Model& model, const std::string& texture) {
    for (const models::Mesh& mesh : model.meshes) {
        // A mesh whose index names no material has no texture to compare.
        if (mesh.material < 0 || static_cast<std::size_t>(mesh.material) >= model.materials.size()) continue;
        const models::Material& material = model.materials[static_cast<std::size_t>(mesh.material)];
        if (material.diffuseTexture != texture) continue;
        for (int axis = 0; axis < 2; ++axis) {
            if (material.textureWrap[axis] != models::TextureWrap::Repeat) continue;
            // Exactly 0 and 1 still lie on the picture; 1.25 along a repeating axis counts as
            // crossing its edge.
            if (std::any_of(mesh.texcoords.begin(), mesh.texcoords.end(),
                            [axis](const std::array<float, 2>& st) { return st[axis] < 0.0f || st[axis] > 1.0f; }))
                return true;
        }
    }
    return false;
}

}  // namespace

void MakeTims(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics) {
    if (settings.timFolder.empty()) return;
    tim::TimSet& set = prepared.tims;
    for (tim::TimSetEntry& entry : set.entries) {
        if (entry.copied || entry.size == entry.pictureSize) continue;
        // The entry is matched to materials by texture path, so this has to run before the loop
        // below rewrites those paths.
        const images::PictureEdges edges = RepeatsAcrossEdges(prepared.model, entry.texture)
                                               ? images::PictureEdges::Wrap
                                               : images::PictureEdges::Clamp;
        images::Picture resized;
        std::string error;
        if (!images::ResizePicture(entry.picture, entry.size, edges, resized, error)) {
            diagnostics.push_back({base::Severity::Error, "", 0, entry.source + ": " + error});
            return;
        }
        entry.picture = std::move(resized);
    }
    tim::MakeTimSet(set);
    // The images are made: their pictures are not needed any more.
    for (tim::TimSetEntry& entry : set.entries) entry.picture = images::Picture{};
    // Moved before the error is tested, so that the findings reach diagnostics even when the set
    // failed.
    MoveTimSetFindings(set, diagnostics);
    if (!set.error.empty()) return;
    namespace fs = std::filesystem;
    for (models::Material& material : prepared.model.materials) {
        // An empty path means no texture and must stay empty: joined to the folder, it would look
        // like one. Otherwise only the folder changes, and the file name keeps its extension.
        if (!material.diffuseTexture.empty())
            material.diffuseTexture =
                (fs::path(settings.timFolder) / fs::path(material.diffuseTexture).filename()).string();
    }
}

}  // namespace prepare
