// The host's own side of its model library: how the host builds a model that
// the plug-in then reads through the sixteen functions of msLib.h, and how it
// learns afterwards whether the plug-in ended the model.
#pragma once

#include "plugin/msLib.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// The most vertices, normals or triangles one mesh may hold: its record
// counts them in 16 bits.
inline constexpr std::size_t kMaxMeshElements = 65535;

// A triangle is described in the record the plug-in reads, so that the
// model takes a description's triangles as they are, without a copy.
using MeshTriangle = msTriangle;

struct MeshDescription {
    std::string name;
    int materialIndex = -1;  // -1: no material
    std::vector<msVertex> vertices;
    std::vector<std::array<float, 3>> normals;
    std::vector<MeshTriangle> triangles;
};

struct MaterialDescription {
    std::string name;
    std::array<float, 4> diffuse{0.0f, 0.0f, 0.0f, 1.0f};
    std::string diffuseTexture;  // empty: none
};

struct ModelDescription {
    std::vector<MeshDescription> meshes;
    std::vector<MaterialDescription> materials;
};

class Model;

struct ModelDeleter {
    MSMODELLIB_API void operator()(Model* model) const;
};

// The host owns its models; the plug-in ends one with msModel_Destroy, which
// frees its content and marks it ended, while the handle itself stays with
// the host until it lets go of the pointer.
using ModelPointer = std::unique_ptr<Model, ModelDeleter>;

struct BuildResult {
    ModelPointer model;  // null when the description was refused
    std::string error;   // what was refused, naming the mesh and element
};

// Checks and builds a model. Refused: a mesh of more than kMaxMeshElements
// vertices, normals or triangles; a vertex or normal index out of range; a
// material index other than -1 or one of the materials.
MSMODELLIB_API BuildResult BuildModel(ModelDescription description);

MSMODELLIB_API msModel* GetHandle(Model& model);
// Whether msModel_Destroy has been called on the model.
MSMODELLIB_API bool IsDestroyed(const Model& model);

}  // namespace host
