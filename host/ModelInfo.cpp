/*
 * Prints a report on a model by building it in the host's model library and asking that library
 * for the meshes, materials and textures. A TMD file is handed to its own report at once. Any
 * other model is read, its textures are found and prepared, and only then is it built, since
 * building takes the model apart. The texture list is gathered from the built model, and each
 * entry is matched with its TIM image.
 */
#include "host/ModelInfo.h"

#include "check/TmdInfo.h"
#include "check/TmdInput.h"
#include "host/ExitCodes.h"
#include "host/ModelReading.h"
#include "host/Report.h"
#include "host/TextureFinding.h"
#include "rsd/TimProbe.h"

#include <cstdio>

namespace host {

int RunModelInfo(const std::string& modelPath, const prepare::Settings& settings) {
    if (check::IsTmdPath(modelPath)) return check::RunTmdInfo(modelPath);
    prepare::PreparedModel prepared;
    std::vector<std::string> filesRead;
    // A model refused here or at building ends with kExitUsage, while a texture pass that stops
    // ends with kExitFailed. The called functions report the reason, so nothing more is printed.
    if (!ReadPreparedModel(modelPath, settings, prepared.model, filesRead)) return kExitUsage;
    // The TIM images as the export finds them.
    FindTextures(prepared.model, TextureSearch{});
    if (!PrepareTextures(prepared, settings)) return kExitFailed;
    // Material names are the host's own: the plug-in has no call for them.
    std::vector<std::string> materialNames;
    // Copied before the build moves the names away, and kept in material order, so that a
    // material's index also finds its name.
    for (const models::Material& material : prepared.model.materials) materialNames.push_back(material.name);
    const std::optional<ModelPointer> built = BuildHostModel(std::move(prepared.model));
    if (!built) return kExitUsage;
    // The handle is borrowed from built, which has to stay in scope until the last msModel, msMesh
    // or msMaterial call below.
    msModel* model = GetHandle(**built);

    const int meshCount = msModel_GetMeshCount(model);
    const int materialCount = msModel_GetMaterialCount(model);
    std::printf("%s: %s, %s\n", modelPath.c_str(), Counted(meshCount, "mesh", "meshes").c_str(),
                Counted(materialCount, "material", "materials").c_str());
    for (int i = 0; i < meshCount; ++i) {
        msMesh* mesh = msModel_GetMeshAt(model, i);
        char name[32] = "";
        msMesh_GetName(mesh, name, sizeof name);
        std::printf("mesh %d \"%s\": %s, %s, %s, ", i, name,
                    Counted(msMesh_GetVertexCount(mesh), "vertex", "vertices").c_str(),
                    Counted(msMesh_GetVertexNormalCount(mesh), "normal", "normals").c_str(),
                    Counted(msMesh_GetTriangleCount(mesh), "triangle", "triangles").c_str());
        const int material = msMesh_GetMaterialIndex(mesh);
        // Tested before the cast: -1 turned into a size_t would be a huge index into
        // materialNames.
        if (material < 0) {
            std::printf("no material\n");
        } else {
            std::printf("material %d \"%s\"\n", material, materialNames[static_cast<std::size_t>(material)].c_str());
        }
    }
    for (int i = 0; i < materialCount; ++i) {
        msMaterial* material = msModel_GetMaterialAt(model, i);
        float diffuse[4] = {};
        msMaterial_GetDiffuse(material, diffuse);
        char texture[256] = "";
        msMaterial_GetDiffuseTexture(material, texture, sizeof texture);
        std::printf("material %d \"%s\": diffuse %g %g %g, ", i, materialNames[static_cast<std::size_t>(i)].c_str(),
                    static_cast<double>(diffuse[0]), static_cast<double>(diffuse[1]), static_cast<double>(diffuse[2]));
        if (HasTextureName(texture)) {
            std::printf("texture %s\n", texture);
        } else {
            std::printf("no texture\n");
        }
    }

    TextureTable table;
    // Too many textures is only a notice here: the loop below still lists the slots that the table
    // holds.
    if (GatherTextures(model, table) == GatherResult::TooManyTextures) {
        std::printf("more than %d different textures: the export with textures will refuse the model\n", kMaxTextures);
    }
    for (int i = 0; i < table.count; ++i) {
        TextureSlot& slot = table.slots[static_cast<std::size_t>(i)];
        const std::string timPath = MakeTimPath(slot.name);
        // The probe comes first because the slot's width and height are printed only when it
        // succeeds. A missing TIM image gets its line but leaves the exit code at kExitDone.
        if (ProbeTimFile(slot)) {
            std::printf("texture %d %s: TIM %s, %d x %d pixels\n", i, slot.name.c_str(), timPath.c_str(), slot.width,
                        slot.height);
        } else {
            std::printf("texture %d %s: TIM %s, missing\n", i, slot.name.c_str(), timPath.c_str());
        }
    }
    // Building took only prepared.model; the split counts beside it are untouched and can still be
    // read.
    if (prepared.splits.polygons > 0) std::printf("%s\n", DescribeRepeatSplits(prepared.splits).c_str());
    return kExitDone;
}

}  // namespace host
