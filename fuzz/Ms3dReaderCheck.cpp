#include "FuzzChecks.h"

#include "Ms3dFile.h"
#include "Ms3dModel.h"

std::string CheckMs3dReader(FuzzInput input) {
    const host::Ms3dParseResult parsed = host::ParseMs3d(input);
    if (!parsed.error.empty()) return {};
    host::ModelLoadResult loaded = host::DescribeMs3dModel(parsed.file, ScratchFolder());
    if (!loaded.error.empty()) return {};

    // A model the reader accepts keeps the file's groups and materials, and
    // the model library builds it.
    const host::ModelDescription& model = loaded.description;
    if (model.meshes.size() != parsed.file.groups.size()) return "a mesh count other than the group count";
    if (model.materials.size() != parsed.file.materials.size()) return "a material count other than the file's";
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        if (model.meshes[i].triangles.size() != parsed.file.groups[i].triangleIndices.size()) {
            return "mesh " + std::to_string(i) + " holds other triangles than its group";
        }
    }
    for (const host::MaterialDescription& material : model.materials) {
        for (char c : material.diffuseTexture) {
            if ((c > 0 && c < 0x20) || c == 0x7f) return "a texture path with a control character";
        }
    }
    const host::BuildResult built = host::BuildModel(std::move(loaded.description));
    if (!built.model) return "the model library refuses what the reader accepted: " + built.error;
    return {};
}
