#include "models/Ms3dFile.h"
#include "models/Ms3dModel.h"
#include "models/TexturePath.h"
#include "tests/host/Ms3dFixtures.h"
#include "tests/models/ModelFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using namespace testing_support;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

ReadResult Describe(const sample::Model& model, const std::filesystem::path& folder = "/data/ship") {
    const std::vector<std::uint8_t> bytes = sample::EncodeMs3d(model);
    return ReadWith(models::ReadMs3dModel, bytes, "ship.ms3d", folder);
}

TEST(Ms3dReader, SectionsHaveTheirFixedSizes) {
    // Header 14, vertices 15 each, triangles 70 each, a group of n triangles
    // 36 + 2n, materials 361 each, and a 16-bit count before each section.
    sample::Model model = SmallMs3dModel();
    // The small model has three vertices and one each of triangle, group and material, which makes
    // 536 bytes. The offsets in the truncation test rest on the same sizes.
    EXPECT_EQ(sample::EncodeMs3d(model).size(), 14u + 2 + 3 * 15 + 2 + 70 + 2 + (36 + 2) + 2 + 361);
}

// Vertices are shared within a mesh where the file vertex and the corner's
// s and t agree bit for bit, normals where their three floats do; both are
// numbered in the order the group's list first uses them.
TEST(Ms3dReader, BuildsOneMeshPerGroupWithSharedVerticesAndNormals) {
    sample::Model model;
    model.vertices = {{{0, 1, 2}}, {{3, 4, 5}}, {{6, 7, 8}}, {{9, 10, 11}}, {{kNaN, 0, 0}}};  // 4: used by none
    sample::Triangle t0;
    t0.vertices = {0, 1, 2};
    t0.normals = {{{0, 0, 1}, {0, 0, 1}, {1, 0, 0}}};
    t0.s = {0, 1, 0};
    t0.t = {0, 0, 1};
    t0.groupIndex = 7;  // disagrees with the group that lists it
    sample::Triangle t1;
    t1.vertices = {2, 1, 3};
    t1.normals = {{{1, 0, 0}, {0, 0, 1}, {kNaN, 0, 0}}};
    t1.s = {0, 1, 0.5f};
    t1.t = {1, 0, 0.5f};
    sample::Triangle t2;  // one file vertex, three corners that differ in s alone, -0 from 0
    t2.vertices = {0, 0, 0};
    t2.normals = {{{0, 1, 0}, {0, -0.0f, 0}, {0, kInfinity, 0}}};
    t2.s = {0, -0.0f, 0.25f};
    t2.t = {0, 0, 0};
    model.triangles = {t0, t1, t2};
    model.groups = {
        {"hull", {1, 0}, 1, 2},          // hidden, and listing its triangles out of file order
        {std::string(32, 'x'), {}, -1},  // a name that fills its field; no triangles
        {"deck", {2}, 0},
    };
    model.materials = {
        {"paint", {0.5f, 0.25f, 0.125f, 1}, ""},
        {"wood", {1, 1, 1, 0.5f}, ".\\tex\\wood.bmp"},
    };

    const ReadResult result = Describe(model);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(Dump(result.model),
              "mesh \"hull\" material 1\n"
              "  v 6 7 8 uv 0 1\n"
              "  v 3 4 5 uv 1 0\n"
              "  v 9 10 11 uv 0.5 0.5\n"
              "  v 0 1 2 uv 0 0\n"
              "  n 1 0 0\n"
              "  n 0 0 1\n"
              "  n 0 0 0\n"
              "  p 0 1 2 / 0 1 2\n"
              "  p 3 1 0 / 1 1 0\n"
              "mesh \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\" material -1\n"
              "mesh \"deck\" material 0\n"
              "  v 0 1 2 uv 0 0\n"
              "  v 0 1 2 uv -0 0\n"
              "  v 0 1 2 uv 0.25 0\n"
              "  n 0 1 0\n"
              "  n 0 -0 0\n"
              "  n 0 0 0\n"
              "  p 0 1 2 / 0 1 2\n"
              "material \"paint\" diffuse 0.5 0.25 0.125 1 texture \"\"\n"
              "material \"wood\" diffuse 1 1 1 0.5 texture \"/data/ship/tex/wood.bmp\"\n");
}

TEST(Ms3dReader, ModelWithoutGroupsOrMaterialsLoadsEmpty) {
    const ReadResult result = Describe(sample::Model{});
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(result.model.meshes.empty());
    EXPECT_TRUE(result.model.materials.empty());
}

TEST(Ms3dReader, ReadsVersion3AndIgnoresWhatFollowsTheMaterials) {
    sample::Model model = SmallMs3dModel();
    model.version = 3;
    model.trailer = std::string("\x00\x00\xC8\x42\x00\x00\x00\x00", 8) + "joints and comments, any sub-version";
    const ReadResult result = Describe(model);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.model.meshes.size(), 1u);
}

struct BrokenHeader {
    const char* name;
    // A std::string rather than a C string, since the headers hold zero bytes.
    std::string bytes;
    const char* error;
};

TEST(Ms3dReader, RefusesWrongHeadersAndVersions) {
    const auto withVersion = [](std::uint32_t version) {
        std::string bytes = "MS3D000000";
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((version >> (8 * i)) & 0xFF);
        return bytes + std::string(8, '\0');
    };
    const BrokenHeader cases[] = {
        {"empty", "", "not an .ms3d model: shorter than its 14-byte header"},
        {"other magic", "MS3D000001" + std::string(12, '\0'),
         "not an .ms3d model: its header does not start with \"MS3D000000\""},
        {"version 2", withVersion(2), "version 2 is not read (versions 3 and 4 are)"},
        {"version 5", withVersion(5), "version 5 is not read (versions 3 and 4 are)"},
        {"version -1", withVersion(0xFFFFFFFF), "version -1 is not read (versions 3 and 4 are)"},
    };
    for (const BrokenHeader& c : cases) {
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(models::ParseMs3d(bytes).error, c.error) << c.name;
    }
}

// Every prefix of a valid file is refused, naming the element in which the
// bytes end; under the address sanitizer this also shows that no read goes
// past the end.
TEST(Ms3dReader, RefusesEveryTruncatedPrefix) {
    sample::Model model = SmallMs3dModel();
    model.groups.push_back({"empty", {}, -1});
    const std::vector<std::uint8_t> bytes = sample::EncodeMs3d(model);
    ASSERT_EQ(models::ParseMs3d(bytes).error, "");
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        const std::string error = models::ParseMs3d(prefix).error;
        EXPECT_TRUE(error.starts_with(size < 14 ? "not an .ms3d model" : "truncated ")) << size << ": " << error;
    }

    // Where each section and element ends.
    const std::size_t vertices = 14, triangles = vertices + 2 + 3 * 15, groups = triangles + 2 + 70;
    const std::size_t materials = groups + 2 + 38 + 36;
    const std::pair<std::size_t, const char*> named[] = {
        {vertices + 1, "truncated before the vertex count"},
        {vertices + 2, "truncated in vertex 0 of 3"},
        {vertices + 2 + 2 * 15 + 14, "truncated in vertex 2 of 3"},
        {triangles, "truncated before the triangle count"},
        {triangles + 2 + 69, "truncated in triangle 0 of 1"},
        {groups + 1, "truncated before the group count"},
        {groups + 2 + 37, "truncated in group 0 of 2"},  // before its material index
        {groups + 2 + 38 + 35, "truncated in group 1 of 2"},
        {materials, "truncated before the material count"},
        {materials + 2 + 360, "truncated in material 0 of 1"},
    };
    ASSERT_EQ(materials + 2 + 361, bytes.size());
    for (const auto& [size, error] : named) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(models::ParseMs3d(prefix).error, error) << size;
    }
}

struct BrokenModel {
    const char* name;
    // Puts one fault into a fresh small model, so that the cases do not add up. A plain function
    // pointer is enough because the lambdas capture nothing.
    void (*breakIt)(sample::Model& model);
    const char* error;
};

TEST(Ms3dReader, RefusesValuesOutOfRange) {
    // Indices are tried at the first value that is wrong: vertex 3 of 3, triangle 1 of 1, material
    // 1 of 1, and -2 just below the -1 that means no material.
    const BrokenModel cases[] = {
        {"vertex index", [](sample::Model& m) { m.triangles[0].vertices[2] = 3; },
         "triangle 0 corner 2: vertex index 3 out of range (3 vertices)"},
        {"vertex index of a triangle no group lists",
         [](sample::Model& m) {
             // The copy is valid apart from the index set next, and the group does not list it:
             // vertex indices are checked in every triangle, used or not.
             m.triangles.push_back(m.triangles[0]);
             m.triangles[1].vertices[0] = 60000;
         },
         "triangle 1 corner 0: vertex index 60000 out of range (3 vertices)"},
        {"triangle index",
         [](sample::Model& m) {
             m.groups[0].triangles = {0, 1};
         },
         "group 0 \"tri\": triangle index 1 (entry 1) out of range (1 triangles)"},
        {"material index past the end", [](sample::Model& m) { m.groups[0].material = 1; },
         "group 0 \"tri\": material index 1 is neither -1 nor one of the 1 materials"},
        {"material index below -1", [](sample::Model& m) { m.groups[0].material = -2; },
         "group 0 \"tri\": material index -2 is neither -1 nor one of the 1 materials"},
        {"position not finite", [](sample::Model& m) { m.vertices[1].position[2] = kInfinity; },
         "group 0 \"tri\": vertex 1 has a position that is not finite"},
        {"s not finite", [](sample::Model& m) { m.triangles[0].s[2] = kNaN; },
         "group 0 \"tri\": triangle 0 corner 2 has a texture coordinate that is not finite"},
        {"t not finite", [](sample::Model& m) { m.triangles[0].t[0] = -kInfinity; },
         "group 0 \"tri\": triangle 0 corner 0 has a texture coordinate that is not finite"},
        {"tab in a texture path", [](sample::Model& m) { m.materials[0].texture = "wood\t.bmp"; },
         "material 0 \"red\": texture path holds the control character 0x09"},
        {"DEL in a texture path", [](sample::Model& m) { m.materials[0].texture = "wood\x7F.bmp"; },
         "material 0 \"red\": texture path holds the control character 0x7F"},
        {"texture path the plug-in would cut", [](sample::Model& m) { m.materials[0].texture = std::string(120, 't'); },
         "material 0 \"red\": texture path /data/ship/long/folder/names/that/go/on/and/on/and/on/and/on/and/on/and/on/"
         "and/on/and/on/and/on/and/on/and/on/and/on/and/on/and/on/and/on/"
         "tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt"
         "tttttttttttttt is longer than 255 bytes"},
    };
    // The length limit counts the resolved path, not the field in the file. Under /data/ship the
    // name of 120 characters would make only 131 bytes, so the folder has to bring the rest.
    const std::filesystem::path longFolder =
        "/data/ship/long/folder/names/that/go/on/and/on/and/on/and/on/and/on/and/on/and/on/and/on/and/on/and/on/and/"
        "on/and/on/and/on/and/on/and/on";
    for (const BrokenModel& c : cases) {
        sample::Model model = SmallMs3dModel();
        c.breakIt(model);
        EXPECT_EQ(Describe(model, longFolder).error, c.error) << c.name;
    }
}

TEST(Ms3dReader, LoadsWhatTheRefusalsLeaveAlone) {
    sample::Model model = SmallMs3dModel();
    model.vertices.push_back({{kNaN, kNaN, kNaN}});  // used by no triangle
    model.materials[0].texture = "\xC4rmel.bmp";     // a code-page byte, not a control character
    const ReadResult result = Describe(model);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.model.materials[0].diffuseTexture, "/data/ship/\xC4rmel.bmp");
}

// A mesh needs one vertex per distinct corner: 21846 triangles with three
// corners each on one file vertex, differing in s, need 65538.
TEST(Ms3dReader, RefusesMeshesOfMoreThan65535VerticesOrNormals) {
    // Each round varies only one of the two, so the other stays at a single shared entry and
    // cannot reach the limit first. One triangle fewer would need 21845 * 3 = 65535, which just
    // fits.
    for (const bool normals : {false, true}) {
        sample::Model model;
        model.vertices = {{{0, 0, 0}}};
        sample::Group group{"big", {}, -1};
        for (std::uint16_t i = 0; i < 21846; ++i) {
            sample::Triangle triangle;
            for (int corner = 0; corner < 3; ++corner) {
                // The values run from 0 to 65537. A float holds each of these integers exactly, so
                // no two corners fall together by rounding.
                const float value = static_cast<float>(3 * i + corner);
                if (normals) {
                    triangle.normals[static_cast<std::size_t>(corner)] = {value, 0, 0};
                } else {
                    triangle.s[static_cast<std::size_t>(corner)] = value;
                }
            }
            model.triangles.push_back(triangle);
            group.triangles.push_back(i);
        }
        model.groups = {group};
        EXPECT_EQ(Describe(model).error,
                  normals ? "group 0 \"big\": needs 65538 normals, more than the 65535 a mesh can hold"
                          : "group 0 \"big\": needs 65538 vertices, more than the 65535 a mesh can hold");
    }
}

// Numbers the corners of a model of triangles triangles in three groups
// and compares every number with a plain ordered map's.
void NumberManyCorners(int triangles) {
    const float values[] = {0.0f, -0.0f, 0.5f, 1.0f, -1.0f, 0.25f, 1e-30f, 3.0f, kNaN, -kNaN, kInfinity, 0.75f};
    sample::Model model;
    for (int i = 0; i < 40; ++i) model.vertices.push_back({{static_cast<float>(i), 1, 2}});
    std::uint32_t state = 12345;
    const auto next = [&](std::uint32_t count) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % count;
    };
    for (int i = 0; i < triangles; ++i) {
        sample::Triangle triangle;
        for (std::size_t c = 0; c < 3; ++c) {
            triangle.vertices[c] = static_cast<std::uint16_t>(next(40));
            // Mostly distinct vertices for the first half, so that the table
            // grows; few for the second, so that most corners are shared.
            triangle.s[c] = i < triangles / 2 ? static_cast<float>(next(4000)) : values[next(8)];
            triangle.t[c] = values[next(8)];
            for (float& value : triangle.normals[c]) value = values[next(12)];
        }
        model.triangles.push_back(triangle);
    }
    sample::Group forward{"forward", {}, -1}, backward{"backward", {}, -1}, some{"some", {}, -1};
    for (std::uint16_t i = 0; i < triangles; ++i) {
        forward.triangles.push_back(i);
        backward.triangles.push_back(static_cast<std::uint16_t>(triangles - 1 - i));
        if (i % 7 == 3) some.triangles.push_back(static_cast<std::uint16_t>((i * 11) % triangles));
    }
    model.groups = {forward, backward, some};

    const ReadResult result = Describe(model);
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.model.meshes.size(), 3u);
    const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    for (std::size_t g = 0; g < model.groups.size(); ++g) {
        const models::Mesh& mesh = result.model.meshes[g];
        std::map<std::array<std::uint32_t, 3>, std::size_t> vertexNumbers, normalNumbers;
        std::vector<std::array<std::uint32_t, 5>> vertices;  // position, s, t as bits
        std::vector<std::array<std::uint32_t, 3>> normals;
        ASSERT_EQ(mesh.cornerCounts, std::vector<std::uint32_t>(model.groups[g].triangles.size(), 3));
        for (std::size_t i = 0; i < model.groups[g].triangles.size(); ++i) {
            const sample::Triangle& triangle = model.triangles[model.groups[g].triangles[i]];
            for (std::size_t c = 0; c < 3; ++c) {
                const auto& position = model.vertices[triangle.vertices[c]].position;
                const auto [vertex, newVertex] = vertexNumbers.try_emplace(
                    {triangle.vertices[c], bits(triangle.s[c]), bits(triangle.t[c])}, vertices.size());
                if (newVertex) {
                    vertices.push_back({bits(position[0]), bits(position[1]), bits(position[2]), bits(triangle.s[c]),
                                        bits(triangle.t[c])});
                }
                std::array<float, 3> normal = triangle.normals[c];
                if (!std::isfinite(normal[0]) || !std::isfinite(normal[1]) || !std::isfinite(normal[2])) {
                    normal = {0, 0, 0};
                }
                const std::array<std::uint32_t, 3> normalBits{bits(normal[0]), bits(normal[1]), bits(normal[2])};
                const auto [normalAt, newNormal] = normalNumbers.try_emplace(normalBits, normals.size());
                if (newNormal) normals.push_back(normalBits);
                ASSERT_EQ(mesh.corners[3 * i + c].vertex, vertex->second) << "group " << g << " triangle " << i;
                ASSERT_EQ(mesh.corners[3 * i + c].normal, normalAt->second) << "group " << g << " triangle " << i;
            }
        }
        ASSERT_EQ(mesh.positions.size(), vertices.size()) << "group " << g;
        ASSERT_EQ(mesh.normals.size(), normals.size()) << "group " << g;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const auto& p = mesh.positions[i];
            const auto& st = mesh.texcoords[i];
            EXPECT_EQ((std::array{bits(p[0]), bits(p[1]), bits(p[2]), bits(st[0]), bits(st[1])}), vertices[i]);
        }
        for (std::size_t i = 0; i < normals.size(); ++i) {
            const auto& n = mesh.normals[i];
            EXPECT_EQ((std::array{bits(n[0]), bits(n[1]), bits(n[2])}), normals[i]);
        }
    }
}

// Thousands of corners, half of them over a few values each, in groups that
// list the same triangles in other orders: many keys collide in part, the
// numbering's tables and lists grow past the capacity expected for them, and
// each group numbers afresh with the memory the group before it left; and,
// in a larger model, the groups are numbered on threads side by side. The
// numbers are those of a plain ordered map over the same bits.
TEST(Ms3dReader, NumbersManyCornersAsAnOrderedMapWould) {
    for (const int triangles : {9000, 12000}) {
        SCOPED_TRACE(triangles);
        NumberManyCorners(triangles);
    }
}

// Of two broken groups, the first group's fault is reported, though it lies
// in the group's last triangle and the second's in its first.
TEST(Ms3dReader, ReportsTheFirstGroupsFault) {
    // Both groups together have 24000 triangles, which still fits the 16-bit loop counter and
    // triangle indices.
    constexpr std::uint16_t kTriangles = 12000;
    sample::Model model;
    for (int i = 0; i < 3; ++i) model.vertices.push_back({{static_cast<float>(i), 0, 0}});
    sample::Group first{"first", {}, -1}, second{"second", {}, -1};
    for (std::uint16_t i = 0; i < 2 * kTriangles; ++i) {
        sample::Triangle triangle;
        triangle.vertices = {0, 1, 2};
        triangle.s = {static_cast<float>(i), 0, 0};
        model.triangles.push_back(triangle);
        (i < kTriangles ? first : second).triangles.push_back(i);
    }
    model.triangles[kTriangles - 1].t[1] = kNaN;  // the first group's last triangle
    // The two faults lie in neighbouring triangles, 11999 and 12000, but in different corners, so
    // the message shows which one was found. A reader working on both groups at once would meet
    // this one almost at once, the other only after 11999 triangles, and still has to report the
    // other.
    model.triangles[kTriangles].t[2] = kNaN;      // the second group's first
    model.groups = {first, second};
    EXPECT_EQ(Describe(model).error,
              "group 0 \"first\": triangle 11999 corner 1 has a texture coordinate that is not finite");
}

TEST(TexturePath, ResolvesFieldsWrittenOnOtherMachines) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"wood.bmp", "/data/ship/wood.bmp"},
        {".\\wood.jpg", "/data/ship/wood.jpg"},
        {"./wood.bmp", "/data/ship/wood.bmp"},
        {"data/Wood.bmp", "/data/ship/data/Wood.bmp"},
        {"..\\shared\\wood.bmp", "/data/shared/wood.bmp"},
        {"/textures/./a/../wood.bmp", "/textures/wood.bmp"},
        {"\\textures\\wood.bmp", "/textures/wood.bmp"},
        {"C:/models/Zombie.jpg", "/data/ship/Zombie.jpg"},
        {"c:\\models\\sub\\Zombie.jpg", "/data/ship/Zombie.jpg"},
        {"D:Zombie.jpg", "/data/ship/Zombie.jpg"},
        {"1:/not/a/drive.bmp", "/data/ship/1:/not/a/drive.bmp"},
    };
    for (const auto& [field, path] : cases) {
        EXPECT_EQ(models::ResolveTexturePath(field, "/data/ship"), path) << field;
    }
}

TEST(Ms3dModel, LoadNamesTheFileAndTakesTexturesFromItsFolder) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "models");
    sample::Model model = SmallMs3dModel();
    model.materials[0].texture = "..\\tex\\red.bmp";
    const std::vector<std::uint8_t> bytes = sample::EncodeMs3d(model);
    WriteFile(dir.path() / "models/ship.ms3d", std::string(bytes.begin(), bytes.end()));

    const ReadResult loaded = Load(dir.path() / "models/ship.ms3d");
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.model.materials[0].diffuseTexture, (dir.path() / "tex/red.bmp").string());

    const std::string missing = (dir.path() / "none.ms3d").string();
    EXPECT_EQ(Load(missing).error, missing + ": cannot be read: No such file or directory");
    const std::string folder = (dir.path() / "models").string();
    EXPECT_EQ(Load(folder).error, folder + ": cannot be read: Is a directory");
}

#ifndef _WIN32
// A file whose size is not known beforehand, here a pipe, is read on until
// its end, through a buffer that grows past its first 64 KiB, and loads as the
// same bytes in a plain file do.
TEST(Ms3dModel, LoadReadsAFileOfUnknownSizeWhole) {
    TempDir dir;
    sample::Model model = SmallMs3dModel();
    for (int i = 0; i < 3000; ++i) {
        model.triangles.push_back(model.triangles[0]);
        model.triangles.back().s[0] = static_cast<float>(i);
        model.groups[0].triangles.push_back(static_cast<std::uint16_t>(i + 1));
    }
    const std::vector<std::uint8_t> bytes = sample::EncodeMs3d(model);
    ASSERT_GT(bytes.size(), 3u * 65536u);
    WriteFile(dir.path() / "plain.ms3d", std::string(bytes.begin(), bytes.end()));
    const std::filesystem::path pipe = dir.path() / "pipe.ms3d";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] { WriteFile(pipe, std::string(bytes.begin(), bytes.end())); });
    const ReadResult piped = Load(pipe);
    writer.join();

    ASSERT_EQ(piped.error, "");
    const ReadResult plain = Load(dir.path() / "plain.ms3d");
    ASSERT_EQ(plain.error, "");
    ASSERT_EQ(piped.model.meshes.size(), 1u);
    EXPECT_EQ(piped.model.meshes[0].positions.size(), 3002u);
    EXPECT_EQ(Dump(piped.model), Dump(plain.model));

    // Without the extension, the file is read once to find its format by its
    // header and described from those bytes: a pipe gives them only once.
    const std::filesystem::path unnamed = dir.path() / "pipe";
    ASSERT_EQ(mkfifo(unnamed.c_str(), 0600), 0);
    std::thread second([&] { WriteFile(unnamed, std::string(bytes.begin(), bytes.end())); });
    const ReadResult byContent = Load(unnamed);
    second.join();
    ASSERT_EQ(byContent.error, "");
    EXPECT_EQ(Dump(byContent.model), Dump(plain.model));
}
#endif

}  // namespace
