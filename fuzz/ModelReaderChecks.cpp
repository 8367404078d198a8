// The OBJ and glTF readers on arbitrary bytes, up to the built model.
#include "fuzz/FuzzChecks.h"

#include "host/HostModelBuilding.h"
#include "models/GltfModel.h"
#include "models/MeshBuilding.h"
#include "models/ObjModel.h"

#include <cmath>

namespace {

// What follows the separator: the content of every file that the model
// names (an .mtl library, an external buffer).
std::pair<std::string_view, std::string_view> Split(FuzzInput input, std::string_view separator) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    // Only the first separator cuts; later ones belong to the companion content. Both parts are
    // views of the input, which must outlive them.
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + separator.size())};
}

// Gives the same bytes for each name that CheckRelativeReference finds no fault with, and fails
// for the others, without touching the disk. The function returned holds a view of the content,
// not a copy, so the input must outlive it.
models::CompanionReader EveryFileIs(std::string_view content) {
    return [content](const std::string& name, std::vector<std::uint8_t>& bytes) {
        if (!models::CheckRelativeReference(name).empty()) return false;
        bytes.assign(content.begin(), content.end());
        return true;
    };
}

models::ModelSource SourceOf(std::string_view bytes, const std::string& name, std::string_view companion,
                             models::VertexColours colours) {
    // The path lies in the scratch folder, but no file is written there: the model's bytes are
    // handed over as a view of the input.
    return {(ScratchFolder() / name).string(),
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            ScratchFolder(),
            {},
            EveryFileIs(companion),
            colours};
}

// Each input is read as the export reads it without --vertex-colours and
// with.
constexpr models::VertexColours kColourReadings[] = {models::VertexColours::Ignored, models::VertexColours::Kept};

// A model a reader accepts: each mesh's polygons take its corners, three or
// more each, and its corners number its vertices and normals; finite
// positions and texture coordinates, texture paths without control
// characters, the pictures' paths among the materials', and the model
// library builds it.
std::string CheckRead(models::Model& model) {
    for (const models::Mesh& mesh : model.meshes) {
        const std::string label = "mesh \"" + mesh.name + "\"";
        std::size_t corners = 0;
        for (const std::uint32_t count : mesh.cornerCounts) {
            if (count < 3) return label + " has a polygon of fewer than 3 corners";
            corners += count;
        }
        // Corner counts of 3 and 4 call for exactly 7 corners; the sum must match because the
        // polygons take their corners one after another from a single list.
        if (corners != mesh.corners.size()) return label + ": its polygons take other corners than it holds";
        // The loop over positions below also looks up texcoords by the same number, so the sizes
        // must be known to agree first.
        if (mesh.texcoords.size() != mesh.positions.size()) return label + ": other counts of texcoords and positions";
        if (!mesh.colours.empty() && mesh.colours.size() != mesh.positions.size()) {
            return label + ": other counts of colours and positions";
        }
        for (const models::Corner& corner : mesh.corners) {
            if (corner.vertex >= mesh.positions.size() || corner.normal >= mesh.normals.size()) {
                return label + " has a corner out of range";
            }
        }
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            const std::array<float, 3>& p = mesh.positions[i];
            const std::array<float, 2>& st = mesh.texcoords[i];
            for (float value : {p[0], p[1], p[2], st[0], st[1]}) {
                if (!std::isfinite(value)) return label + " holds a value that is not finite";
            }
        }
    }
    for (const models::Material& material : model.materials) {
        // Where char is signed, bytes from 0x80 up are negative; c > 0 keeps the bytes of UTF-8
        // letters from passing for control characters.
        for (char c : material.diffuseTexture) {
            if ((c > 0 && c < 0x20) || c == 0x7f) return "a texture path with a control character";
        }
    }
    // A picture is tied to its material by the path alone, so the two strings must be equal to the
    // letter.
    for (const models::Picture& picture : model.pictures) {
        bool named = false;
        for (const models::Material& material : model.materials)
            named |= material.diffuseTexture == picture.texturePath;
        if (!named) return "an embedded image that no material names: " + picture.texturePath;
    }
    // This comes last because the model is moved away here; the caller must not use it afterwards.
    const host::BuildResult built = host::BuildModel(host::DescribeHostModel(std::move(model)));
    if (!built.model) return "the model library refuses what the reader accepted: " + built.error;
    return {};
}

}  // namespace

std::string CheckObjReader(FuzzInput input) {
    const auto [obj, library] = Split(input, kLibrarySeparator);
    for (const models::VertexColours colours : kColourReadings) {
        // Each reading starts with a fresh model, since CheckRead leaves the one before emptied by
        // the move.
        models::Model model;
        base::Diagnostics diagnostics;
        // A refusal is a sound outcome and ends the check at once, without trying the remaining
        // colour setting.
        if (!models::ReadObjModel(SourceOf(obj, "model.obj", library, colours), model, diagnostics)) return {};
        if (std::string fault = CheckRead(model); !fault.empty()) return fault;
    }
    return {};
}

std::string CheckGltfReader(FuzzInput input) {
    const auto [json, buffer] = Split(input, kBufferSeparator);
    // A binary glTF file opens with the four letters "glTF". Anything else, an input shorter than
    // that included, goes to the reader of the JSON form.
    const bool binary = json.starts_with("glTF");
    for (const models::VertexColours colours : kColourReadings) {
        const models::ModelSource source = SourceOf(json, binary ? "model.glb" : "model.gltf", buffer, colours);
        models::Model model;
        base::Diagnostics diagnostics;
        if (!(binary ? models::ReadGlbModel : models::ReadGltfModel)(source, model, diagnostics)) return {};
        if (std::string fault = CheckRead(model); !fault.empty()) return fault;
    }
    return {};
}
