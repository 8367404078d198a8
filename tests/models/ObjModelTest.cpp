// The OBJ reader's rules, each on a small file written here.
#include "models/MeshBuilding.h"
#include "models/ObjModel.h"
#include "tests/models/ModelFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;

ReadResult Read(const std::string& obj, const MemoryFiles& files = {}) {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(obj.data()), obj.size());
    return ReadWith(models::ReadObjModel, bytes, "/m/model.obj", "/m", files);
}

std::string DumpOf(const std::string& obj, const MemoryFiles& files = {}) {
    const ReadResult result = Read(obj, files);
    EXPECT_EQ(result.error, "");
    return Dump(result.model);
}

// A face of four corners stays one polygon, its corners in order (the
// host's description makes its triangles); t = 1 - v.
TEST(ObjModel, KeepsEachFaceAsOnePolygonAndFlipsT) {
    EXPECT_EQ(DumpOf("v 0 0 0\nv 2 0 0\nv 3 2 0\nv 1 3 0\n"
                     "vt 0 0\nvt 1 0.25\nvt 1 1\nvn 0 0 1\n"
                     "f 1/1/1 2/2/1 3/3/1 4/3/1\n"),
              "mesh \"default\" material -1\n"
              "  v 0 0 0 uv 0 1\n"
              "  v 2 0 0 uv 1 0.75\n"
              "  v 3 2 0 uv 1 0\n"
              "  v 1 3 0 uv 1 0\n"
              "  n 0 0 1\n"
              "  p 0 1 2 3 / 0 0 0 0\n");
}

// One mesh per group and material in order of first appearance, the
// material's name appended where a group has several; o is ignored where
// there are groups; the material stays across g; materials in order of use,
// textures relative to the library's folder.
TEST(ObjModel, SplitsByGroupAndMaterial) {
    MemoryFiles files;
    files.files["lib/m.mtl"] = "newmtl blue\nKd 0 0 1\n\nnewmtl red\nKd 1 0 0\nmap_Kd tex\\red.bmp\n";
    EXPECT_EQ(DumpOf("mtllib lib/m.mtl\n"
                     "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 1\nvn 0 0 1\n"
                     "o ignored\ng hull\nusemtl red\nf 1/1/1 2/1/1 3/1/1\n"
                     "usemtl blue\nf 2/2/1 4/2/1 3/2/1\n"
                     "g deck\nf 1/1/1 2/1/1 4/2/1\n"
                     "g hull\nusemtl red\nf 3/1/1 2/1/1 4/1/1\n",
                     files),
              "mesh \"hull_red\" material 0\n"
              "  v 0 0 0 uv 0 1\n"
              "  v 1 0 0 uv 0 1\n"
              "  v 0 1 0 uv 0 1\n"
              "  v 1 1 0 uv 0 1\n"
              "  n 0 0 1\n"
              "  p 0 1 2 / 0 0 0\n"
              "  p 2 1 3 / 0 0 0\n"
              "mesh \"hull_blue\" material 1\n"
              "  v 1 0 0 uv 1 0\n"
              "  v 1 1 0 uv 1 0\n"
              "  v 0 1 0 uv 1 0\n"
              "  n 0 0 1\n"
              "  p 0 1 2 / 0 0 0\n"
              "mesh \"deck\" material 1\n"
              "  v 0 0 0 uv 0 1\n"
              "  v 1 0 0 uv 0 1\n"
              "  v 1 1 0 uv 1 0\n"
              "  n 0 0 1\n"
              "  p 0 1 2 / 0 0 0\n"
              "material \"red\" diffuse 1 0 0 1 texture \"/m/lib/tex/red.bmp\"\n"
              "material \"blue\" diffuse 0 0 1 1 texture \"\"\n");
}

// Without groups, objects name the meshes; faces before any are "default".
// Negative indices count back from the last element read.
TEST(ObjModel, NamesMeshesAfterObjectsWhereThereAreNoGroups) {
    EXPECT_EQ(DumpOf("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n"
                     "o wing\nf -3//-1 -1//-1 -2//-1\n"),
              "mesh \"default\" material -1\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 1 0 0 uv 0 0\n"
              "  v 0 1 0 uv 0 0\n"
              "  n 0 0 1\n"
              "  p 0 1 2 / 0 0 0\n"
              "mesh \"wing\" material -1\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 0 1 0 uv 0 0\n"
              "  v 1 0 0 uv 0 0\n"
              "  n 0 0 1\n"
              "  p 0 1 2 / 0 0 0\n");
}

// Corners without normals: the normalized sum of the area-weighted normals
// of the triangles at the position, one normal per position. Triangle A
// (area 1/2, facing +z) and B (area 1, facing +y) share positions 1 and 2.
TEST(ObjModel, MakesNormalsWhereTheFileHasNone) {
    EXPECT_EQ(DumpOf("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 2\nf 1 2 3\nf 1 4 2\n"),
              "mesh \"default\" material -1\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 1 0 0 uv 0 0\n"
              "  v 0 1 0 uv 0 0\n"
              "  v 0 0 2 uv 0 0\n"
              "  n 0 0.894427 0.447214\n"
              "  n 0 0.894427 0.447214\n"
              "  n 0 0 1\n"
              "  n 0 1 0\n"
              "  p 0 1 2 / 0 1 2\n"
              "  p 0 3 1 / 0 3 1\n");
}

// A library that is not there: the materials keep their names, in grey,
// with one warning; so are materials no library describes.
TEST(ObjModel, WarnsOnceOfAMissingLibraryAndOfWhatItIgnores) {
    const ReadResult missing =
        Read("mtllib none.mtl\nv 0 0 0 1 0 0\nv 1 0 0\nv 0 1 0\nusemtl wood\nf 1 2 3\nusemtl iron\nf 1 3 2\n");
    ASSERT_EQ(missing.error, "");
    EXPECT_EQ(missing.model.materials.size(), 2u);
    EXPECT_EQ(DumpMaterials(missing.model.materials),
              "material \"wood\" diffuse 0.8 0.8 0.8 1 texture \"\"\n"
              "material \"iron\" diffuse 0.8 0.8 0.8 1 texture \"\"\n");
    EXPECT_EQ(missing.warnings,
              (std::vector<std::string>{
                  "material library none.mtl not found: its materials keep their names, in default grey",
                  "vertex colours are ignored without --vertex-colours"}));

    MemoryFiles files;
    files.files["m.mtl"] = "newmtl wood\nKd 0.5 0.25 0\nmap_Kd -s 2 2 1 -o 0.5 0 0 wood.png\n";
    const ReadResult options =
        Read("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl wood\nf 1 2 3\nusemtl iron\nf 1 3 2\n", files);
    ASSERT_EQ(options.error, "");
    EXPECT_EQ(DumpMaterials(options.model.materials),
              "material \"wood\" diffuse 0.5 0.25 0 1 texture \"/m/wood.png\"\n"
              "material \"iron\" diffuse 0.8 0.8 0.8 1 texture \"\"\n");
    EXPECT_EQ(options.warnings, (std::vector<std::string>{"no material library describes \"iron\": default grey",
                                                          "map_Kd options (such as -s, -o) are ignored"}));
}

// A file of many library names (100000 lines of two words) and materials:
// one warning line of a few names each, read in time linear in the file.
TEST(ObjModel, KeepsWarningsShortForManyMissingNames) {
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int i = 0; i < 100000; ++i) obj += "mtllib m" + std::to_string(i) + ".mtl x\n";
    for (int i = 0; i < 5; ++i) obj += "usemtl u" + std::to_string(i) + "\nf 1 2 3\n";
    const ReadResult missing = Read(obj);
    ASSERT_EQ(missing.error, "");
    EXPECT_EQ(missing.warnings, std::vector<std::string>{"material library m0.mtl, m1.mtl, m10.mtl and 99998 more "
                                                         "not found: its materials keep their names, in default grey"});
    MemoryFiles files;
    files.files["m.mtl"] = "newmtl wood\n";
    const ReadResult some = Read("mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n" + obj.substr(obj.find("usemtl")), files);
    ASSERT_EQ(some.error, "");
    EXPECT_EQ(some.warnings, std::vector<std::string>{
                                 "no material library describes \"u0\", \"u1\", \"u2\" and 2 more: default grey"});
}

// With --vertex-colours, a v line's r g b after x y z colour its vertices,
// in the order the lines stand, whatever ends them (LF, CR LF, CR); a vertex
// of a mesh with colours whose line gives none is white, and a mesh none of
// whose lines give one has no colours.
TEST(ObjModel, ReadsVertexColoursWhereAsked) {
    const std::string obj =
        "# v 9 9 9 9 9 9\nv 0 0 0 1 0 0\r\nv 1 0 0 0 0.5 +1\rv 0 1 0\nv 0 0 1\nv 1 0 1\nv 0 1 1 0.25 x 0\nv 1 1 0\n"
        "g painted\nf 1 2 3\ng plain\nf 4 5 7\ng half\nf 4 5 6 1\n";
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(obj.data()), obj.size());
    const ReadResult result =
        ReadWith(models::ReadObjModel, bytes, "/m/model.obj", "/m", {}, models::VertexColours::Kept);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.warnings, std::vector<std::string>{});
    EXPECT_EQ(Dump(result.model),
              "mesh \"painted\" material -1\n"
              "  v 0 0 0 uv 0 0 colour 1 0 0 1\n"
              "  v 1 0 0 uv 0 0 colour 0 0.5 1 1\n"
              "  v 0 1 0 uv 0 0 colour 1 1 1 1\n"
              "  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n"
              "  p 0 1 2 / 0 1 2\n"
              "mesh \"plain\" material -1\n"
              "  v 0 0 1 uv 0 0\n"
              "  v 1 0 1 uv 0 0\n"
              "  v 1 1 0 uv 0 0\n"
              "  n 0 0.707107 0.707107\n  n 0 0.707107 0.707107\n  n 0 0.707107 0.707107\n"
              "  p 0 1 2 / 0 1 2\n"
              "mesh \"half\" material -1\n"
              "  v 0 0 1 uv 0 0 colour 1 1 1 1\n"
              "  v 1 0 1 uv 0 0 colour 1 1 1 1\n"
              "  v 0 1 1 uv 0 0 colour 0.25 0 0 1\n"
              "  v 0 0 0 uv 0 0 colour 1 0 0 1\n"
              "  n -0.707107 0 0.707107\n  n 0 0 1\n  n -0.707107 0 0.707107\n  n -1 0 0\n"
              "  p 0 1 2 3 / 0 1 2 3\n");
}

// A library whose name holds a space is read whole, as modellers write it.
TEST(ObjModel, ReadsALibraryWhoseNameHoldsSpaces) {
    MemoryFiles files;
    files.files["my ship.mtl"] = "newmtl wood\nKd 0.5 0.25 0\n";
    const ReadResult result = Read("mtllib my ship.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl wood\nf 1 2 3\n", files);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.warnings, std::vector<std::string>{});
    EXPECT_EQ(DumpMaterials(result.model.materials), "material \"wood\" diffuse 0.5 0.25 0 1 texture \"\"\n");
}

// A line ending in a backslash goes on over the next: a face over two
// lines (and three, with CRLF line ends) is one face; a comment ending in a
// Windows folder does not swallow the line after it; the faces after a
// continued one keep their numbers.
TEST(ObjModel, JoinsLinesContinuedWithABackslash) {
    const std::string square =
        "# from C:\\models\\\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
        "f 1 2 \\\n3 4\n";
    EXPECT_EQ(DumpOf(square),
              "mesh \"default\" material -1\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 1 0 0 uv 0 0\n"
              "  v 1 1 0 uv 0 0\n"
              "  v 0 1 0 uv 0 0\n"
              "  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n"
              "  p 0 1 2 3 / 0 1 2 3\n");
    EXPECT_EQ(DumpOf("v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nv 0 1 0\r\nf 1 \\\r\n2 \\\r\n3 4\r\n"),
              Dump(Read(square).model));
    EXPECT_EQ(Read(square + "f 1 2 \\\n3\nf 1 2 9\n").error, "face 3: vertex index 9 out of range (4 vertices)");
}

TEST(ObjModel, RefusesMalformedFilesNamingTheElement) {
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::pair<std::string, std::string> cases[] = {
        {triangle + "f 1 2 4\n", "face 1: vertex index 4 out of range (3 vertices)"},
        {triangle + "f 1 2 3\nf 0 1 2\n", "face 2: vertex index 0 out of range (3 vertices)"},
        {triangle + "f 1 2 -4\n", "face 1: vertex index -4 out of range (3 vertices)"},
        {triangle + "f 1 2\n", "face 1: has 2 corners; a face needs 3 or more"},
        {triangle + "vt 0 0\nf 1/2 2/1 3/1\n", "face 1: texture coordinate index 2 out of range (1 coordinates)"},
        {triangle + "f 1//1 2//1 3//1\n", "face 1: normal index 1 out of range (0 normals)"},
        {"v 1e999 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "mesh \"default\": position 0 is not finite"},
        {triangle + "vt 0 -1e999\nf 1/1 2/1 3/1\n", "mesh \"default\": texture coordinate 0 is not finite"},
        {std::string("v 0 0 0\0\n", 9), "not an OBJ model: it holds a NUL byte, as binary files do"},
        {"mtllib /etc/m.mtl\n", "mtllib \"/etc/m.mtl\": is an absolute path: only relative paths are read"},
        {"mtllib sub/../../m.mtl\n", "mtllib \"sub/../../m.mtl\": leaves the model's folder"},
        {"mtllib http://host/m.mtl\n",
         "mtllib \"http://host/m.mtl\": names a scheme or a drive: only relative paths are read"},
        {"mtllib C:m.mtl\n", "mtllib \"C:m.mtl\": names a scheme or a drive: only relative paths are read"},
    };
    for (const auto& [obj, error] : cases) {
        const ReadResult result = Read(obj);
        EXPECT_EQ(result.error, error) << obj;
    }
}

// A mesh over 65535 vertices is refused by name; one of exactly 65535 is not.
TEST(ObjModel, RefusesMeshesLargerThanAMeshHolds) {
    for (const int vertices : {65535, 65536}) {
        std::string obj = "g big\n";
        for (int i = 0; i < vertices; ++i) obj += "v " + std::to_string(i) + " 0 0\n";
        for (int i = 1; i + 2 <= vertices; i += 3) {
            obj += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " + std::to_string(i + 2) + "\n";
        }
        if (vertices % 3 != 0) obj += "f " + std::to_string(vertices) + " 1 2\n";
        const ReadResult result = Read(obj);
        EXPECT_EQ(result.error, vertices == 65535
                                    ? ""
                                    : "mesh \"big\": needs 65536 vertices, more than the 65535 a mesh can "
                                      "hold");
    }
}

TEST(RelativeReference, AcceptsOnlyPathsWithinTheFolder) {
    for (const char* good : {"a.bin", "sub/a.bin", "sub/../a.bin", "./a.bin", "sub\\a.bin"}) {
        EXPECT_EQ(models::CheckRelativeReference(good), "") << good;
    }
    const std::pair<const char*, const char*> bad[] = {
        {"", "is empty"},
        {"/a.bin", "is an absolute path: only relative paths are read"},
        {"\\\\server\\a.bin", "is an absolute path: only relative paths are read"},
        {"..", "leaves the model's folder"},
        {"a/../../b", "leaves the model's folder"},
        {"file:a.bin", "names a scheme or a drive: only relative paths are read"},
        {"d:a.bin", "names a scheme or a drive: only relative paths are read"},
    };
    for (const auto& [reference, error] : bad) EXPECT_EQ(models::CheckRelativeReference(reference), error) << reference;
}

}  // namespace
