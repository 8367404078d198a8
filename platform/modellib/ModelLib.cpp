// The host's model library: the sixteen functions that the plug-in calls, and
// the host's own building API, over one in-memory model.
#include "platform/modellib/HostModel.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>
#include <utility>

namespace host {
namespace {

// A mesh handle is the address of its record, which comes first here, so the
// mesh is found from its handle.
struct Mesh {
    // Holds the three counts as the plug-in reads them; BuildModel sets them to the sizes of the
    // vectors below.
    msMesh record;
    int materialIndex;
    std::string name;
    std::vector<msVertex> vertices;
    std::vector<std::array<float, 3>> normals;
    std::vector<msTriangle> triangles;
};
// Standard layout guarantees that the record and the Mesh share one address, which the cast in
// MeshOf depends on. A virtual function added to Mesh, for example, would break that.
static_assert(std::is_standard_layout_v<Mesh>);

// The handle must point to the record inside a Mesh, as those from msModel_GetMeshAt do; a
// free-standing msMesh would not work.
Mesh& MeshOf(msMesh* handle) {
    return *reinterpret_cast<Mesh*>(handle);
}

// Cuts text to fit and ends it with a zero: "wood.bmp" with size 5 becomes "wood", and size 1
// gives an empty string. The cut counts bytes, so it can split a multi-byte character. A null
// buffer or a size of 0 or less writes nothing.
void CopyCut(const std::string& text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

std::string MeshLabel(std::size_t index, const MeshDescription& mesh) {
    return "mesh " + std::to_string(index) + " \"" + mesh.name + "\"";
}

// Gives the first reason to refuse the mesh, or an empty string when it is accepted. The counts
// come first, then the material, then the indices of the triangles.
std::string CheckMesh(std::size_t index, const MeshDescription& mesh, std::size_t materialCount) {
    const auto tooMany = [&](const char* what, std::size_t count) {
        return MeshLabel(index, mesh) + ": " + std::to_string(count) + " " + what +
               ", more than the 65535 a mesh can hold";
    };
    // Exactly 65535 still passes. BuildModel narrows these counts to 16 bits and relies on this
    // limit.
    if (mesh.vertices.size() > kMaxMeshElements) return tooMany("vertices", mesh.vertices.size());
    if (mesh.normals.size() > kMaxMeshElements) return tooMany("normals", mesh.normals.size());
    if (mesh.triangles.size() > kMaxMeshElements) return tooMany("triangles", mesh.triangles.size());
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // 2 materials, -1, 0 and 1 pass.
    if (mesh.materialIndex < -1 ||
        (mesh.materialIndex >= 0 && static_cast<std::size_t>(mesh.materialIndex) >= materialCount)) {
        return MeshLabel(index, mesh) + ": material index " + std::to_string(mesh.materialIndex) + " out of range (" +
               std::to_string(materialCount) + (materialCount == 1 ? " material)" : " materials)");
    }
    // The largest index of each kind first, in a loop without branches: a
    // mesh of a well-formed description passes on that alone, and only one
    // with an index out of range is searched for the first such corner.
    std::uint16_t largestVertex = 0;
    std::uint16_t largestNormal = 0;
    for (const MeshTriangle& triangle : mesh.triangles) {
        for (int corner = 0; corner < 3; ++corner) {
            largestVertex = std::max(largestVertex, triangle.vertexIndices[corner]);
            largestNormal = std::max(largestNormal, triangle.normalIndices[corner]);
        }
    }
    // With 4 vertices a largest index of 3 passes, while 4 goes on to the search. A mesh without
    // triangles uses no index, so it passes even when it has no vertices or normals.
    if (mesh.triangles.empty() || (largestVertex < mesh.vertices.size() && largestNormal < mesh.normals.size())) {
        return {};
    }
    // Some corner holds the index that failed the test above, so this search ends in an error. It
    // goes in triangle order and looks at a corner's vertex before its normal.
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const MeshTriangle& triangle = mesh.triangles[t];
        for (int corner = 0; corner < 3; ++corner) {
            const auto outOfRange = [&](const char* what, unsigned value, std::size_t count) {
                return MeshLabel(index, mesh) + ": triangle " + std::to_string(t) + " corner " +
                       std::to_string(corner) + ": " + what + " index " + std::to_string(value) + " out of range (" +
                       std::to_string(count) + ")";
            };
            if (triangle.vertexIndices[corner] >= mesh.vertices.size())
                return outOfRange("vertex", triangle.vertexIndices[corner], mesh.vertices.size());
            if (triangle.normalIndices[corner] >= mesh.normals.size())
                return outOfRange("normal", triangle.normalIndices[corner], mesh.normals.size());
        }
    }
    return {};
}

}  // namespace

struct Material {
    std::string name;
    std::array<float, 4> diffuse;
    std::string diffuseTexture;
};

// Meshes and materials are held by pointer because their addresses serve as handles and must not
// change when the vectors grow. The flag outlives the content, so the host can still ask after
// msModel_Destroy.
class Model {
public:
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<std::unique_ptr<Material>> materials;
    bool destroyed = false;
};

// Defined here, where Model is complete; users of the header see a mere declaration and could not
// delete one correctly.
void ModelDeleter::operator()(Model* model) const {
    delete model;
}

// Checks all meshes before it builds anything, so a refused description leaves no partial model.
// The description is taken by value and emptied by moves, so a caller that moves it in avoids
// copying the vertex and triangle data.
BuildResult BuildModel(ModelDescription description) {
    for (std::size_t i = 0; i < description.meshes.size(); ++i) {
        std::string error = CheckMesh(i, description.meshes[i], description.materials.size());
        if (!error.empty()) return {nullptr, std::move(error)};
    }
    ModelPointer model(new Model);
    for (MeshDescription& source : description.meshes) {
        auto mesh = std::make_unique<Mesh>();
        // The sizes are read before the vectors are moved out below, which would leave nothing to
        // count. CheckMesh has made sure that they fit.
        mesh->record = {static_cast<std::uint16_t>(source.vertices.size()),
                        static_cast<std::uint16_t>(source.normals.size()),
                        static_cast<std::uint16_t>(source.triangles.size())};
        mesh->materialIndex = source.materialIndex;
        mesh->name = std::move(source.name);
        mesh->vertices = std::move(source.vertices);
        mesh->normals = std::move(source.normals);
        mesh->triangles = std::move(source.triangles);
        model->meshes.push_back(std::move(mesh));
    }
    for (MaterialDescription& source : description.materials) {
        model->materials.push_back(std::make_unique<Material>(
            Material{std::move(source.name), source.diffuse, std::move(source.diffuseTexture)}));
    }
    return {std::move(model), {}};
}

// The handle is the model's own address under another type; ModelOf turns it back. Ownership stays
// with the ModelPointer.
msModel* GetHandle(Model& model) {
    return reinterpret_cast<msModel*>(&model);
}

// Reads the flag directly, since ModelOf asserts that the model has not ended.
bool IsDestroyed(const Model& model) {
    return model.destroyed;
}

}  // namespace host

using host::Material;
using host::Mesh;
using host::MeshOf;
using host::Model;

namespace {

// The way in for the msModel functions. The handle must not be null and the model must not have
// been ended; where assertions are enabled, both are checked.
Model& ModelOf(msModel* handle) {
    assert(handle != nullptr);
    Model& model = *reinterpret_cast<Model*>(handle);
    assert(!model.destroyed && "the model is used after msModel_Destroy");
    return model;
}

Material& MaterialOf(msMaterial* handle) {
    assert(handle != nullptr);
    return *reinterpret_cast<Material*>(handle);
}

}  // namespace

extern "C" {

int msModel_GetMeshCount(msModel* model) {
    return static_cast<int>(ModelOf(model).meshes.size());
}

// An index out of range gives null. A handle stays valid until msModel_Destroy, which frees the
// mesh behind it.
msMesh* msModel_GetMeshAt(msModel* model, int index) {
    Model& m = ModelOf(model);
    if (index < 0 || static_cast<std::size_t>(index) >= m.meshes.size()) return nullptr;
    return &m.meshes[static_cast<std::size_t>(index)]->record;
}

int msModel_GetMaterialCount(msModel* model) {
    return static_cast<int>(ModelOf(model).materials.size());
}

msMaterial* msModel_GetMaterialAt(msModel* model, int index) {
    Model& m = ModelOf(model);
    if (index < 0 || static_cast<std::size_t>(index) >= m.materials.size()) return nullptr;
    // The handle is the address of the Material itself, as MaterialOf expects.
    return reinterpret_cast<msMaterial*>(m.materials[static_cast<std::size_t>(index)].get());
}

// Frees the meshes and materials, so handles and pointers obtained from them must not be used
// afterwards. The Model object remains for IsDestroyed until the host's ModelPointer deletes it. A
// second call breaks the condition that ModelOf asserts.
void msModel_Destroy(msModel* model) {
    Model& m = ModelOf(model);
    m.meshes.clear();
    m.materials.clear();
    m.destroyed = true;
}

// A path longer than size - 1 bytes arrives cut, without notice to the caller; a material without
// a texture gives an empty string.
void msMaterial_GetDiffuseTexture(msMaterial* material, char* texture, int size) {
    host::CopyCut(MaterialOf(material).diffuseTexture, texture, size);
}

void msMaterial_GetDiffuse(msMaterial* material, float diffuse[4]) {
    const Material& m = MaterialOf(material);
    for (int i = 0; i < 4; ++i) diffuse[i] = m.diffuse[static_cast<std::size_t>(i)];
}

// Is -1 for a mesh without a material; otherwise CheckMesh has made sure that it is an index into
// the model's materials.
int msMesh_GetMaterialIndex(msMesh* mesh) {
    return MeshOf(mesh).materialIndex;
}

// Read from the record rather than from the vector; the two agree as BuildModel leaves them.
int msMesh_GetVertexCount(msMesh* mesh) {
    return mesh->vertexCount;
}

// Points into the mesh's own storage, not to a copy, so a write through it changes the model. Null
// when the index is out of range.
msVertex* msMesh_GetVertexAt(msMesh* mesh, int index) {
    Mesh& m = MeshOf(mesh);
    if (index < 0 || static_cast<std::size_t>(index) >= m.vertices.size()) return nullptr;
    return &m.vertices[static_cast<std::size_t>(index)];
}

int msMesh_GetVertexNormalCount(msMesh* mesh) {
    return mesh->normalCount;
}

void msMesh_GetVertexNormalAt(msMesh* mesh, int index, float normal[3]) {
    const Mesh& m = MeshOf(mesh);
    // Out of range leaves the caller's array as it was, so its contents tell nothing about
    // failure.
    if (index < 0 || static_cast<std::size_t>(index) >= m.normals.size()) return;
    for (int i = 0; i < 3; ++i) normal[i] = m.normals[static_cast<std::size_t>(index)][static_cast<std::size_t>(i)];
}

int msMesh_GetTriangleCount(msMesh* mesh) {
    return mesh->triangleCount;
}

// Gives the stored record itself, which is also the handle that msTriangle_GetVertexIndices takes.
// Null when the index is out of range.
msTriangle* msMesh_GetTriangleAt(msMesh* mesh, int index) {
    Mesh& m = MeshOf(mesh);
    if (index < 0 || static_cast<std::size_t>(index) >= m.triangles.size()) return nullptr;
    return &m.triangles[static_cast<std::size_t>(index)];
}

void msMesh_GetName(msMesh* mesh, char* name, int size) {
    host::CopyCut(MeshOf(mesh).name, name, size);
}

// The triangle must not be null, so a result of msMesh_GetTriangleAt for an index out of range
// cannot be passed on. The indices count within the triangle's own mesh.
void msTriangle_GetVertexIndices(msTriangle* triangle, std::uint16_t indices[3]) {
    for (int i = 0; i < 3; ++i) indices[i] = triangle->vertexIndices[i];
}

}  // extern "C"
