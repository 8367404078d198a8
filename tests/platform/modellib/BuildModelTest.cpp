/*
 * Checks that host::BuildModel turns a description into a model whose counts can be read back
 * through the msModel and msMesh functions, and that it refuses a broken one with a null model and
 * an exact error text. Each test starts from the same valid triangle and changes only what it
 * examines, so a refusal points at that change. The refusals are rows of a parameter table, each
 * run as a test of its own on a fresh description.
 */
#include "platform/modellib/HostModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

// One mesh of one triangle over three vertices and one normal, with the
// model's one material.
host::ModelDescription OneTriangle() {
    host::MeshDescription mesh;
    mesh.name = "hull";
    mesh.materialIndex = 0;
    mesh.vertices.resize(3);
    mesh.normals = {{0.0f, 0.0f, 1.0f}};
    // Vertex indices first, then normal indices: the corners take vertices 0, 1 and 2 and share
    // normal 0.
    mesh.triangles = {{{0, 1, 2}, {0, 0, 0}}};
    host::ModelDescription model;
    model.meshes.push_back(mesh);
    model.materials.push_back({"paint", {1.0f, 1.0f, 1.0f, 1.0f}, ""});
    return model;
}

TEST(BuildModel, BuildsAWellFormedMesh) {
    const host::BuildResult result = host::BuildModel(OneTriangle());
    // An assertion, not an expectation, because the lines below dereference the model.
    ASSERT_NE(result.model, nullptr) << result.error;
    msModel* handle = host::GetHandle(*result.model);
    EXPECT_EQ(msModel_GetMeshCount(handle), 1);
    EXPECT_EQ(msMesh_GetTriangleCount(msModel_GetMeshAt(handle, 0)), 1);
}

// As much as a mesh's 16-bit counts hold, and no material.
TEST(BuildModel, TakesAFullMeshWithoutMaterial) {
    host::ModelDescription model = OneTriangle();
    host::MeshDescription& mesh = model.meshes[0];
    mesh.materialIndex = -1;
    mesh.vertices.resize(host::kMaxMeshElements);
    mesh.normals.resize(host::kMaxMeshElements);
    // The resize keeps the triangle already there and fills up with this one, whose index 65534 is
    // the last valid one among 65535 vertices and normals.
    mesh.triangles.resize(host::kMaxMeshElements, {{0, 1, 65534}, {65534, 0, 0}});
    // The reference mesh points into model, so it is not used after this move.
    const host::BuildResult result = host::BuildModel(std::move(model));
    ASSERT_NE(result.model, nullptr) << result.error;
    msMesh* built = msModel_GetMeshAt(host::GetHandle(*result.model), 0);
    EXPECT_EQ(msMesh_GetVertexCount(built), 65535);
    EXPECT_EQ(msMesh_GetVertexNormalCount(built), 65535);
    EXPECT_EQ(msMesh_GetTriangleCount(built), 65535);
    EXPECT_EQ(msMesh_GetMaterialIndex(built), -1);
}

// One way to break the valid mesh, with the whole message expected. The name becomes part of the
// test's name, so it must be unique and hold only letters, digits and underscores.
struct Refusal {
    const char* name;
    std::function<void(host::MeshDescription&)> spoil;
    const char* error;
};

// GoogleTest finds this by the argument's namespace and prints the name in place of the struct's
// bytes.
void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class BuildModelRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(BuildModelRefuses, NamesTheMeshAndTheElement) {
    host::ModelDescription model = OneTriangle();
    GetParam().spoil(model.meshes[0]);
    const host::BuildResult result = host::BuildModel(model);
    EXPECT_EQ(result.model, nullptr);
    EXPECT_EQ(result.error, GetParam().error);
}

// Each row goes just past a limit: index 3 of three vertices, 1 of one normal, 1 of one material,
// -2 where -1 means none, and 65536 elements where 65535 fit. The extra triangles copy the valid
// one, so that only their number is wrong.
INSTANTIATE_TEST_SUITE_P(
    MeshChecks, BuildModelRefuses,
    testing::Values(
        Refusal{"VertexIndexOutOfRange", [](host::MeshDescription& mesh) { mesh.triangles[0].vertexIndices[2] = 3; },
                "mesh 0 \"hull\": triangle 0 corner 2: vertex index 3 out of range (3)"},
        Refusal{"NormalIndexOutOfRange", [](host::MeshDescription& mesh) { mesh.triangles[0].normalIndices[1] = 1; },
                "mesh 0 \"hull\": triangle 0 corner 1: normal index 1 out of range (1)"},
        Refusal{"MaterialIndexOutOfRange", [](host::MeshDescription& mesh) { mesh.materialIndex = 1; },
                "mesh 0 \"hull\": material index 1 out of range (1 material)"},
        Refusal{"MaterialIndexBelowNone", [](host::MeshDescription& mesh) { mesh.materialIndex = -2; },
                "mesh 0 \"hull\": material index -2 out of range (1 material)"},
        Refusal{"TooManyVertices",
                [](host::MeshDescription& mesh) { mesh.vertices.resize(host::kMaxMeshElements + 1); },
                "mesh 0 \"hull\": 65536 vertices, more than the 65535 a mesh can hold"},
        Refusal{"TooManyNormals", [](host::MeshDescription& mesh) { mesh.normals.resize(host::kMaxMeshElements + 1); },
                "mesh 0 \"hull\": 65536 normals, more than the 65535 a mesh can hold"},
        Refusal{
            "TooManyTriangles",
            [](host::MeshDescription& mesh) { mesh.triangles.resize(host::kMaxMeshElements + 1, mesh.triangles[0]); },
            "mesh 0 \"hull\": 65536 triangles, more than the 65535 a mesh can hold"}),
    [](const testing::TestParamInfo<Refusal>& test) { return std::string(test.param.name); });

}  // namespace
