// The host's description of a model: each polygon as the triangles of its
// fan from its first corner, the vertices and normals as the mesh numbers
// them, one host mesh per mesh, the materials as they are.
#include "host/HostModelBuilding.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::string Dump(const host::ModelDescription& description) {
    std::ostringstream out;
    for (const host::MeshDescription& mesh : description.meshes) {
        out << "mesh \"" << mesh.name << "\" material " << mesh.materialIndex << "\n";
        for (const msVertex& v : mesh.vertices) {
            out << "  v " << v.x << " " << v.y << " " << v.z << " uv " << v.u << " " << v.v << "\n";
        }
        for (const auto& n : mesh.normals) out << "  n " << n[0] << " " << n[1] << " " << n[2] << "\n";
        for (const host::MeshTriangle& t : mesh.triangles) {
            out << "  t " << t.vertexIndices[0] << " " << t.vertexIndices[1] << " " << t.vertexIndices[2] << " / "
                << t.normalIndices[0] << " " << t.normalIndices[1] << " " << t.normalIndices[2] << "\n";
        }
    }
    for (const host::MaterialDescription& material : description.materials) {
        out << "material \"" << material.name << "\" diffuse " << material.diffuse[0] << " " << material.diffuse[1]
            << " " << material.diffuse[2] << " " << material.diffuse[3] << " texture \"" << material.diffuseTexture
            << "\"\n";
    }
    return out.str();
}

// A pentagon, then a triangle, then a quadrangle over five vertices; a mesh
// without polygons after it.
models::Model Polygons() {
    models::Mesh mesh;
    mesh.name = "hull";
    mesh.material = 0;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}};
    mesh.texcoords = {{0, 0}, {0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}};
    mesh.normals = {{0, 0, 1}, {0, 0, -1}};
    mesh.corners = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {3, 1}, {2, 1}, {1, 0}, {3, 1}, {4, 0}, {0, 1}};
    mesh.cornerCounts = {5, 3, 4};
    models::Model model;
    model.path = "ship.obj";
    model.meshes = {mesh, models::Mesh{}};
    model.meshes[1].name = "empty";
    model.materials.push_back({"paint", {0.5f, 0.25f, 1, 1}, "/m/wood.bmp", {}});
    return model;
}

TEST(HostModelBuilding, MakesAFanOfEachPolygonFromItsFirstCorner) {
    EXPECT_EQ(Dump(host::DescribeHostModel(Polygons())),
              "mesh \"hull\" material 0\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 1 0 0 uv 0.5 0\n"
              "  v 2 1 0 uv 1 0.5\n"
              "  v 1 2 0 uv 0.5 1\n"
              "  v 0 1 0 uv 0 0.5\n"
              "  n 0 0 1\n"
              "  n 0 0 -1\n"
              "  t 0 1 2 / 0 0 0\n"
              "  t 0 2 3 / 0 0 0\n"
              "  t 0 3 4 / 0 0 0\n"
              "  t 4 3 2 / 1 1 1\n"
              "  t 1 3 4 / 0 1 0\n"
              "  t 1 4 0 / 0 0 1\n"
              "mesh \"empty\" material -1\n"
              "material \"paint\" diffuse 0.5 0.25 1 1 texture \"/m/wood.bmp\"\n");
}

// What the model library takes; a mesh past its 16-bit counts is described
// as it is, and the library refuses it by its count.
TEST(HostModelBuilding, GivesWhatTheModelLibraryBuildsOrRefusesByCount) {
    EXPECT_NE(host::BuildModel(host::DescribeHostModel(Polygons())).model, nullptr);

    models::Model large = Polygons();
    models::Mesh& mesh = large.meshes[0];
    mesh.positions.resize(host::kMaxMeshElements + 1, {0, 0, 0});
    mesh.texcoords.resize(host::kMaxMeshElements + 1, {0, 0});
    mesh.corners.push_back({std::uint32_t(host::kMaxMeshElements), 0});
    mesh.corners.push_back({0, 0});
    mesh.corners.push_back({1, 0});
    mesh.cornerCounts.push_back(3);
    const host::BuildResult built = host::BuildModel(host::DescribeHostModel(std::move(large)));
    EXPECT_EQ(built.model, nullptr);
    EXPECT_EQ(built.error, "mesh 0 \"hull\": 65536 vertices, more than the 65535 a mesh can hold");
}

}  // namespace
