// The host's description of a model: each polygon as the triangles of its
// fan from its first corner, the vertices and normals as the mesh numbers
// them, one host mesh per mesh (a mesh the model library cannot hold whole
// in consecutive pieces), the materials as they are.
#include "host/HostModelBuilding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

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

// What the model library takes; a polygon that alone needs more triangles
// than a mesh holds is a mesh of its own, described as it is, and the
// library refuses it by its count.
TEST(HostModelBuilding, GivesWhatTheModelLibraryBuildsOrRefusesByCount) {
    EXPECT_NE(host::BuildModel(host::DescribeHostModel(Polygons())).model, nullptr);

    models::Model large = Polygons();
    models::Mesh& mesh = large.meshes[0];
    const std::uint32_t corners = host::kMaxMeshElements + 3;
    for (std::uint32_t i = 0; i < corners; ++i) mesh.corners.push_back({i % 5, 0});
    mesh.cornerCounts.push_back(corners);
    const host::BuildResult built = host::BuildModel(host::DescribeHostModel(std::move(large)));
    EXPECT_EQ(built.model, nullptr);
    EXPECT_EQ(built.error, "mesh 1 \"hull 2\": 65536 triangles, more than the 65535 a mesh can hold");
}

// A mesh "hull" of material 0 whose triangle i takes vertex vertexOf(i, k)
// and normal normalOf(i, k) at its corner k: vertex v at (v, 0, 0), normal n
// (n, 0, 0), so that a host mesh's vertices and normals show which they are.
template <typename VertexOf, typename NormalOf>
models::Model Triangles(std::uint32_t count, const VertexOf& vertexOf, const NormalOf& normalOf) {
    models::Mesh mesh;
    mesh.name = "hull";
    mesh.material = 0;
    std::uint32_t vertices = 0, normals = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        for (std::uint32_t k = 0; k < 3; ++k) {
            mesh.corners.push_back({vertexOf(i, k), normalOf(i, k)});
            vertices = std::max(vertices, mesh.corners.back().vertex + 1);
            normals = std::max(normals, mesh.corners.back().normal + 1);
        }
        mesh.cornerCounts.push_back(3);
    }
    for (std::uint32_t v = 0; v < vertices; ++v) mesh.positions.push_back({float(v), 0, 0});
    mesh.texcoords.resize(vertices, {0, 0});
    for (std::uint32_t n = 0; n < normals; ++n) mesh.normals.push_back({float(n), 0, 0});
    models::Model model;
    model.meshes = {std::move(mesh)};
    model.materials.push_back({"paint", {1, 1, 1, 1}, "", {}});
    return model;
}

// Triangle i over vertices i, i + 1, i + 2 of a ring of 1000, one normal.
std::uint32_t OnRing(std::uint32_t i, std::uint32_t k) {
    return (i + k) % 1000;
}
std::uint32_t First(std::uint32_t, std::uint32_t) {
    return 0;
}

// Where a host triangle's corners stand: the mesh's vertex and normal
// numbers, as the positions and normals carry them.
std::string Corners(const host::MeshDescription& mesh, std::size_t triangle) {
    std::ostringstream out;
    const host::MeshTriangle& t = mesh.triangles[triangle];
    for (int k = 0; k < 3; ++k) {
        out << (k ? " " : "") << mesh.vertices[t.vertexIndices[k]].x << "/" << mesh.normals[t.normalIndices[k]][0];
    }
    return out.str();
}

TEST(HostModelBuilding, KeepsAMeshOf65535TrianglesWhole) {
    const host::ModelDescription described = host::DescribeHostModel(Triangles(65535, OnRing, First));
    ASSERT_EQ(described.meshes.size(), 1u);
    EXPECT_EQ(described.meshes[0].name, "hull");
    EXPECT_EQ(described.meshes[0].triangles.size(), 65535u);
    EXPECT_EQ(described.meshes[0].vertices.size(), 1000u);
    EXPECT_NE(host::BuildModel(described).model, nullptr);
}

// Past 65535 triangles the mesh goes on in a second, which numbers its own
// vertices and normals from 0 in order of first use.
TEST(HostModelBuilding, SplitsTrianglesPastTheLimitInPolygonOrder) {
    const host::ModelDescription described = host::DescribeHostModel(Triangles(65537, OnRing, First));
    ASSERT_EQ(described.meshes.size(), 2u);
    const host::MeshDescription& first = described.meshes[0];
    const host::MeshDescription& second = described.meshes[1];
    EXPECT_EQ(first.name, "hull");
    EXPECT_EQ(first.triangles.size(), 65535u);
    EXPECT_EQ(first.vertices.size(), 1000u);
    EXPECT_EQ(Corners(first, 0), "0/0 1/0 2/0");
    EXPECT_EQ(Corners(first, 65534), "534/0 535/0 536/0");
    EXPECT_EQ(second.name, "hull 2");
    EXPECT_EQ(second.materialIndex, 0);
    EXPECT_EQ(Dump({{second}, {}}),
              "mesh \"hull 2\" material 0\n"
              "  v 535 0 0 uv 0 0\n"
              "  v 536 0 0 uv 0 0\n"
              "  v 537 0 0 uv 0 0\n"
              "  v 538 0 0 uv 0 0\n"
              "  n 0 0 0\n"
              "  t 0 1 2 / 0 0 0\n"
              "  t 1 2 3 / 0 0 0\n");
    EXPECT_NE(host::BuildModel(described).model, nullptr);
}

// Triangles of three vertices (or normals) each, fewer than 65535: a mesh
// ends before the triangle whose vertices (or normals) would pass 65535. The
// pieces' names keep their number within the 31 characters the plug-in
// reads, cutting no UTF-8 character.
TEST(HostModelBuilding, SplitsWhereVerticesOrNormalsWouldPassTheLimit) {
    const auto own = [](std::uint32_t i, std::uint32_t k) { return 3 * i + k; };
    const auto shared = [](std::uint32_t i, std::uint32_t k) { return (i + k) % 1000; };
    struct Case {
        const char* what;
        bool ownVertices;
        std::string name;
        std::string names[3];
    };
    const Case cases[] = {
        {"vertices", true, "hull", {"hull", "hull 2", "hull 3"}},
        {"normals",
         false,
         "a_name_of_exactly_31_charact\xC3\xA9s",
         {"a_name_of_exactly_31_charact\xC3\xA9s", "a_name_of_exactly_31_charact 2", "a_name_of_exactly_31_charact 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        models::Model model =
            c.ownVertices ? Triangles(2 * 21845 + 1, own, First) : Triangles(2 * 21845 + 1, shared, own);
        model.meshes[0].name = c.name;
        const host::ModelDescription described = host::DescribeHostModel(std::move(model));
        ASSERT_EQ(described.meshes.size(), 3u);
        for (std::size_t piece = 0; piece < 3; ++piece) {
            const host::MeshDescription& mesh = described.meshes[piece];
            EXPECT_EQ(mesh.name, c.names[piece]);
            EXPECT_EQ(mesh.triangles.size(), piece < 2 ? 21845u : 1u);
            EXPECT_EQ(c.ownVertices ? mesh.vertices.size() : mesh.normals.size(), piece < 2 ? 65535u : 3u);
        }
        const std::uint32_t at = 2 * 21845;  // the last triangle, alone in the third mesh
        EXPECT_EQ(Corners(described.meshes[2], 0), c.ownVertices
                                                       ? std::to_string(3 * at) + "/0 " + std::to_string(3 * at + 1) +
                                                             "/0 " + std::to_string(3 * at + 2) + "/0"
                                                       : "690/131070 691/131071 692/131072");
        EXPECT_EQ(described.meshes[1].triangles[0].vertexIndices[0], 0);
        EXPECT_NE(host::BuildModel(described).model, nullptr);
    }
}

// A polygon whose fan would pass the limit goes whole into the next mesh.
TEST(HostModelBuilding, NeverCutsAPolygon) {
    models::Model model = Triangles(65534, OnRing, First);
    models::Mesh& mesh = model.meshes[0];
    // A quadrangle over new vertices 1000 to 1003, then a triangle.
    for (std::uint32_t v = 1000; v < 1004; ++v) {
        mesh.positions.push_back({float(v), 0, 0});
        mesh.texcoords.push_back({0, 0});
    }
    mesh.corners.insert(mesh.corners.end(), {{1003, 0}, {1002, 0}, {1001, 0}, {1000, 0}, {5, 0}, {1000, 0}, {1002, 0}});
    mesh.cornerCounts.insert(mesh.cornerCounts.end(), {4, 3});
    const host::ModelDescription described = host::DescribeHostModel(std::move(model));
    ASSERT_EQ(described.meshes.size(), 2u);
    EXPECT_EQ(described.meshes[0].triangles.size(), 65534u);
    EXPECT_EQ(Dump({{described.meshes[1]}, {}}),
              "mesh \"hull 2\" material 0\n"
              "  v 1003 0 0 uv 0 0\n"
              "  v 1002 0 0 uv 0 0\n"
              "  v 1001 0 0 uv 0 0\n"
              "  v 1000 0 0 uv 0 0\n"
              "  v 5 0 0 uv 0 0\n"
              "  n 0 0 0\n"
              "  t 0 1 2 / 0 0 0\n"
              "  t 0 2 3 / 0 0 0\n"
              "  t 4 3 1 / 0 0 0\n");
}

}  // namespace
