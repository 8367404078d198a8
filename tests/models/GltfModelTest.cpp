// The glTF reader's rules, each on a small file written here: JSON text
// with its buffer in a data URI, or .glb bytes built in code.
#include "models/GltfModel.h"
#include "samples/ModelWriters.h"
#include "tests/models/ModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

using namespace testing_support;

// Changes the first occurrence only, so a pattern must be long enough to meet the intended place
// first. A pattern that is not found fails the test and leaves the text as it was; without that
// check, a case whose fixture had been reworded would silently test the unchanged file.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The model is given the path /m/model.gltf and the folder /m, which is where the /m/ in the
// expected texture paths comes from. Nothing has to exist on disk: a file that a test wants found
// is handed over in files.
ReadResult Read(const std::string& json, const MemoryFiles& files = {}) {
    const std::vector<std::uint8_t> bytes(json.begin(), json.end());
    return ReadWith(models::ReadGltfModel, bytes, "/m/model.gltf", "/m", files);
}

ReadResult ReadGlb(const std::vector<std::uint8_t>& bytes) {
    return ReadWith(models::ReadGlbModel, bytes, "/m/model.glb", "/m");
}

// Reports an error without stopping, so the caller's comparison of the dump still runs and shows
// how much of the model was read.
std::string DumpOf(const std::string& json) {
    const ReadResult result = Read(json);
    EXPECT_EQ(result.error, "");
    return Dump(result.model);
}

// One triangle with normals and indices: positions, normals, indices.
Buffer TriangleBuffer() {
    Buffer buffer;
    buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    // The normals are (1, 1, 0) scaled to length 1, while the triangle's own face normal is (0, 0,
    // 1). A reader that made normals from the face instead of taking these would therefore be
    // noticed.
    buffer.Floats({0.70710678f, 0.70710678f, 0, 0.70710678f, 0.70710678f, 0, 0.70710678f, 0.70710678f, 0});
    buffer.Shorts({0, 1, 2});
    return buffer;  // 78 bytes
}

// The triangle under a node "child" that a mirroring parent holds.
std::string MirroredTriangle(const Buffer& buffer = TriangleBuffer()) {
    // The buffer's byteLength follows the buffer passed in, but the bufferViews keep the offsets
    // of the full 78 bytes, so a shortened buffer gives a file that contradicts itself. Other
    // tests edit this text by exact match, line breaks and spaces included, so a change of its
    // layout must be carried over to their patterns.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"name":"parent","matrix":[-2,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1],"children":[1]},
         {"name":"child","translation":[0,0,5],"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
             {"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},
             {"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},
               {"buffer":0,"byteOffset":72,"byteLength":6}],
"buffers":[{"byteLength":)" +
           std::to_string(buffer.bytes.size()) + R"(,"uri":")" + buffer.DataUri() + R"("}]})";
}

// Positions through the world matrix (parent's mirror and stretch, then the
// child's translation); the normal (1, 1, 0) through its inverse transpose
// diag(-1/2, 1, 1), normalized; the corners' order reversed by the mirror.
TEST(GltfModel, CarriesMeshesThroughTheNodeTreeAndReversesMirroredWinding) {
    // Vertices are listed in the order the corners first use them. The mirror turns corners 0 1 2
    // into 0 2 1, so (0, 1, 0) comes second, as (0, 1, 5), and (1, 0, 0) last, as (-2, 0, 5). The
    // normal becomes (-0.5, 1, 0), divided by its length 1.118. All three corners carry the same
    // normal, so one is stored and each refers to it.
    EXPECT_EQ(DumpOf(MirroredTriangle()),
              "mesh \"child\" material -1\n"
              "  v 0 0 5 uv 0 0\n"
              "  v 0 1 5 uv 0 0\n"
              "  v -2 0 5 uv 0 0\n"
              "  n -0.447214 0.894427 0\n"
              "  p 0 1 2 / 0 0 0\n");
}

// A strip's odd triangles turned to keep the winding; a fan around its
// first vertex; points skipped with a warning. No normals: they are made
// from the faces, one per position.
TEST(GltfModel, TurnsStripsAndFansIntoTriangles) {
    Buffer buffer;
    buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});  // the strip's square
    buffer.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});  // the fan's, around it
    // Only the fan uses these indices; the strip has none and takes its positions in order.
    buffer.Shorts({0, 1, 2, 3});
    const std::string json = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"sheet","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"mode":5},{"attributes":{"POSITION":1},"indices":2,"mode":6},
                         {"attributes":{"POSITION":0},"mode":0}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"},
             {"bufferView":1,"componentType":5126,"count":4,"type":"VEC3"},
             {"bufferView":2,"componentType":5123,"count":4,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":48},
               {"buffer":0,"byteOffset":96,"byteLength":8}],
"buffers":[{"byteLength":104,"uri":")" +
                             buffer.DataUri() + R"("}]})";
    // The strip's second triangle, 1 2 3, is turned into 1 3 2. The fan's triangles name the
    // shared first vertex last, 1 2 0 and 2 3 0, so its position (0, 0, 0) is third in the second
    // mesh's list. Both meshes come out with the same face lines although their vertices differ in
    // order.
    const ReadResult result = Read(json);
    ASSERT_EQ(result.error, "");
    // The suffix of a mesh name is the primitive's index within the glTF mesh. Normals made from
    // the faces are kept one per position even where they are equal, unlike normals read from a
    // file, which are merged.
    EXPECT_EQ(Dump(result.model),
              "mesh \"sheet_0\" material -1\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 1 0 0 uv 0 0\n"
              "  v 0 1 0 uv 0 0\n"
              "  v 1 1 0 uv 0 0\n"
              "  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n"
              "  p 0 1 2 / 0 1 2\n"
              "  p 1 3 2 / 1 3 2\n"
              "mesh \"sheet_1\" material -1\n"
              "  v 1 0 0 uv 0 0\n"
              "  v 1 1 0 uv 0 0\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 0 1 0 uv 0 0\n"
              "  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n"
              "  p 0 1 2 / 0 1 2\n"
              "  p 1 3 2 / 1 3 2\n");
    // The skipped primitive still has its number, 2, in the warning but adds no mesh to the dump.
    EXPECT_EQ(result.warnings, std::vector<std::string>{"mesh \"sheet_2\": points and lines are skipped"});
}

// Two primitives, each with a material: materials in order of first use;
// an image file by its URI, decoded, beside the model; an image in a data
// URI by the path <folder>/<model>.<image>.png, its bytes kept.
std::string TexturedJson() {
    Buffer buffer;
    buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    buffer.Floats({0, 0, 1, 0, 0, 1});
    // The first primitive uses material 1 and the second material 0, so order of use and order in
    // the file differ. COLOR_0 borrows the positions' accessor, which is enough to bring up the
    // warning about colours. The line of textures is replaced by exact match in the test of
    // texture wraps.
    return R"({"asset":{"version":"2.0"},"extensionsUsed":["KHR_materials_unlit"],"scenes":[{"nodes":[0]}],
"nodes":[{"mesh":0}],"animations":[{"channels":[],"samplers":[]}],
"meshes":[{"name":"plate","primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"material":1},
                                        {"attributes":{"POSITION":0,"COLOR_0":0},"material":0}]}],
"materials":[{"name":"wood","pbrMetallicRoughness":{"baseColorFactor":[1,0.5,0.25,1],"baseColorTexture":{"index":0}}},
             {"pbrMetallicRoughness":{"baseColorTexture":{"index":1}}}],
"textures":[{"source":0},{"source":1}],
"images":[{"uri":"tex/wood%20grain.png"},{"uri":"data:image/png;base64,iVBORw0KGgo="}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
             {"bufferView":1,"componentType":5126,"count":3,"type":"VEC2"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24}],
"buffers":[{"byteLength":60,"uri":")" +
           buffer.DataUri() + R"("}]})";
}

TEST(GltfModel, TakesImagesByUriOrKeepsTheBytesOfEmbeddedOnes) {
    // No files are passed, and still no error or warning speaks of the wood image: the reader
    // records its path without needing the file.
    const ReadResult result = Read(TexturedJson());
    ASSERT_EQ(result.error, "");
    // The node has no name, so the mesh's name is used. The nameless material is called after its
    // index in the file, 1, while the mesh refers to it by its place in the model, 0. The %20 in
    // the image's URI has become a space.
    EXPECT_EQ(Dump(result.model),
              "mesh \"plate_0\" material 0\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 1 0 0 uv 1 0\n"
              "  v 0 1 0 uv 0 1\n"
              "  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n"
              "  p 0 1 2 / 0 1 2\n"
              "mesh \"plate_1\" material 1\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 1 0 0 uv 0 0\n"
              "  v 0 1 0 uv 0 0\n"
              "  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n"
              "  p 0 1 2 / 0 1 2\n"
              "material \"material 1\" diffuse 1 1 1 1 texture \"/m/model.1.png\"\n"
              "material \"wood\" diffuse 1 0.5 0.25 1 texture \"/m/tex/wood grain.png\"\n");
    // The eight bytes that the data URI's base64 encodes. They are no complete picture, so the
    // test also shows that embedded images are kept without being decoded.
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const std::vector<std::uint8_t>* picture = models::FindPicture(result.model, "/m/model.1.png");
    // The pointer is dereferenced on the next line, so a missing picture must end the test here.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(*picture, png);
    // An image named by a relative URI is known by its path alone; only embedded bytes are held in
    // the model.
    EXPECT_EQ(models::FindPicture(result.model, "/m/tex/wood grain.png"), nullptr);
    EXPECT_EQ(result.warnings, (std::vector<std::string>{"vertex colours are ignored without --vertex-colours",
                                                         "ignored: animations, extension KHR_materials_unlit"}));
}

// Two triangles over four vertices, the fourth at the first's position
// with the same texture coordinate, and COLOR_0 in the given component type
// and type, its values in the buffer after the positions and indices; then,
// where asked, TEXCOORD_0 as normalized bytes.
std::string ColouredTriangles(int componentType, const char* type, const Buffer& colours, bool texcoords) {
    // Positions take 48 bytes and indices 12, so the colours start at 60, the fixed offset of
    // bufferView 2. The fourth vertex repeats the first one's position. The second triangle, 3 2
    // 1, is the first seen from behind, and it refers to vertex 3 where the first refers to vertex
    // 0.
    Buffer buffer;
    buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    buffer.Shorts({0, 1, 2, 3, 2, 1});
    buffer.bytes.insert(buffer.bytes.end(), colours.bytes.begin(), colours.bytes.end());
    // Taken before the texture coordinates are appended, since they start where the colours end:
    // at 108 for twelve floats, at 76 for sixteen bytes.
    const std::string texcoordOffset = std::to_string(buffer.bytes.size());
    // These bytes, their bufferView and their accessor are in the file either way; texcoords only
    // decides whether the primitive refers to them. Normalized, 255 reads as 1, and the first and
    // fourth vertices both get (0, 0).
    buffer.Bytes({0, 0, 255, 0, 0, 255, 0, 0});
    return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"n","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"COLOR_0":2)" +
           std::string(texcoords ? R"(,"TEXCOORD_0":3)" : "") + R"(},"indices":1}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"},
             {"bufferView":1,"componentType":5123,"count":6,"type":"SCALAR"},
             {"bufferView":2,"componentType":)" +
           std::to_string(componentType) + R"(,"normalized":true,"count":4,"type":")" + type + R"("},
             {"bufferView":3,"componentType":5121,"normalized":true,"count":4,"type":"VEC2"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":12},
               {"buffer":0,"byteOffset":60,"byteLength":)" +
           std::to_string(colours.bytes.size()) + R"(},{"buffer":0,"byteOffset":)" + texcoordOffset +
           R"(,"byteLength":8}],
"buffers":[{"byteLength":)" +
           std::to_string(buffer.bytes.size()) + R"(,"uri":")" + buffer.DataUri() + R"("}]})";
}

// With --vertex-colours, COLOR_0 of floats, normalized bytes or shorts, VEC3
// (alpha 1) or VEC4, colours the vertices, and a vertex that differs from
// another in its colour alone is a vertex of its own. Without, the colours
// are ignored, with a warning, and the two are one vertex as before.
TEST(GltfModel, ReadsColoursWhereAsked) {
    // Does what Read does but passes the choice about colours, which Read leaves at its default.
    const auto read = [](const std::string& json, models::VertexColours colours) {
        const std::vector<std::uint8_t> bytes(json.begin(), json.end());
        return ReadWith(models::ReadGltfModel, bytes, "/m/model.gltf", "/m", {}, colours);
    };
    // In floats3 and floats4 the fourth colour differs from the first, in floats4 by its alpha
    // alone (0.25 against 0.5), so those vertices must stay apart. In bytes4 and shorts3 the two
    // colours are equal, so the vertices must merge.
    Buffer floats3, floats4, bytes4, shorts3;
    floats3.Floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, 0.5f, 0.5f});
    floats4.Floats({1, 0, 0, 0.5f, 0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 0.25f});
    bytes4.Bytes({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0, 255, 0, 0, 255});
    shorts3.Shorts({65535, 0, 0, 0, 65535, 0, 0, 0, 65535, 65535, 0, 0});
    // Each case holds the file, whether the first and fourth vertices become one, and the vertex
    // lines expected when colours are kept.
    const std::tuple<std::string, bool, std::string> cases[] = {
        {ColouredTriangles(5126, "VEC3", floats3, false), false,
         "  v 0 0 0 uv 0 0 colour 1 0 0 1\n"
         "  v 1 0 0 uv 0 0 colour 0 1 0 1\n"
         "  v 0 1 0 uv 0 0 colour 0 0 1 1\n"
         "  v 0 0 0 uv 0 0 colour 0.5 0.5 0.5 1\n"},
        {ColouredTriangles(5126, "VEC4", floats4, false), false,
         "  v 0 0 0 uv 0 0 colour 1 0 0 0.5\n"
         "  v 1 0 0 uv 0 0 colour 0 1 0 1\n"
         "  v 0 1 0 uv 0 0 colour 0 0 1 1\n"
         "  v 0 0 0 uv 0 0 colour 1 0 0 0.25\n"},
        // Alike in colour and texture coordinate, the first and fourth
        // vertices are one.
        {ColouredTriangles(5121, "VEC4", bytes4, true), true,
         "  v 0 0 0 uv 0 0 colour 1 0 0 1\n"
         "  v 1 0 0 uv 1 0 colour 0 1 0 1\n"
         "  v 0 1 0 uv 0 1 colour 0 0 1 0\n"},
        {ColouredTriangles(5123, "VEC3", shorts3, false), true,
         "  v 0 0 0 uv 0 0 colour 1 0 0 1\n"
         "  v 1 0 0 uv 0 0 colour 0 1 0 1\n"
         "  v 0 1 0 uv 0 0 colour 0 0 1 1\n"},
    };
    for (const auto& [json, shared, vertices] : cases) {
        const ReadResult kept = read(json, models::VertexColours::Kept);
        ASSERT_EQ(kept.error, "");
        EXPECT_EQ(kept.warnings, std::vector<std::string>{});
        ASSERT_EQ(kept.model.meshes.size(), 1u);
        const std::string dump = DumpMesh(kept.model.meshes[0]);
        // The dump lists vertices, normals and faces in that order. This compares what precedes
        // the first normal and the next check what starts at the first face, so the normals
        // between them are not compared.
        EXPECT_EQ(dump.substr(0, dump.find("  n ")), "mesh \"n\" material -1\n" + vertices);
        // When the vertices stay apart, the second triangle names vertex 3 but normal 0: made
        // normals belong to a position, and vertices 0 and 3 share one.
        EXPECT_EQ(dump.substr(dump.find("  p ")),
                  shared ? "  p 0 1 2 / 0 1 2\n  p 0 2 1 / 0 2 1\n" : "  p 0 1 2 / 0 1 2\n  p 3 2 1 / 0 2 1\n");

        // The same file with colours ignored: the fourth vertex now equals the first in all that
        // is left, so three positions remain in every case, whatever the colours were.
        const ReadResult ignored = read(json, models::VertexColours::Ignored);
        ASSERT_EQ(ignored.error, "");
        EXPECT_EQ(ignored.warnings, std::vector<std::string>{"vertex colours are ignored without --vertex-colours"});
        EXPECT_TRUE(ignored.model.meshes[0].colours.empty());
        EXPECT_EQ(ignored.model.meshes[0].positions.size(), 3u);
        EXPECT_NE(DumpMesh(ignored.model.meshes[0]).find("  p 0 1 2 / 0 1 2\n  p 0 2 1 / 0 2 1\n"), std::string::npos);
    }
    // The pattern runs on into the next accessor's line because the positions' accessor also says
    // VEC3 and comes first; the shorter text would have changed that one. A COLOR_0 of two
    // components is refused, and the message names VEC3 as the type wanted.
    EXPECT_EQ(read(Replace(ColouredTriangles(5126, "VEC3", floats3, false), R"("type":"VEC3"},
             {"bufferView":3)",
                           R"("type":"VEC2"},
             {"bufferView":3)"),
                   models::VertexColours::Kept)
                  .error,
              "mesh \"n\" COLOR_0: accessor 2: is VEC2 where VEC3 is read");
}

// Each texture's sampler gives its material's wrap in s and t; a texture
// without one, or with one the file does not hold, repeats. The first
// material read ("material 1") takes texture 1, "wood" texture 0.
TEST(GltfModel, TakesTheWrapOfEachTexturesSampler) {
    using models::TextureWrap;
    using Wrap = std::array<TextureWrap, 2>;
    // The member first is the wrap expected of the first material read, and wood that of the
    // second, each as s then t.
    struct WrapCase {
        const char* textures;
        Wrap first, wood;
    };
    // In the first case sampler 0 gives wood a mirrored s and a clamped t, while sampler 1 sets
    // only wrapT, so the other material's s falls back to repeat. In the last case sampler 7 does
    // not exist, and that is no error. An empty Wrap is zero-initialized, so those cases expect
    // the enumerator with value zero in both directions.
    const WrapCase cases[] = {
        {R"("textures":[{"source":0,"sampler":0},{"source":1,"sampler":1}],
"samplers":[{"wrapS":33648,"wrapT":33071},{"wrapT":33648}],)",
         {TextureWrap::Repeat, TextureWrap::MirroredRepeat},
         {TextureWrap::MirroredRepeat, TextureWrap::ClampToEdge}},
        {R"("textures":[{"source":0},{"source":1}],)", {}, {}},
        {R"("textures":[{"source":0,"sampler":7},{"source":1}],"samplers":[{"wrapS":33071}],)", {}, {}},
    };
    for (const WrapCase& c : cases) {
        std::string json = TexturedJson();
        const std::string plain = R"("textures":[{"source":0},{"source":1}],)";
        // The text in plain must match TexturedJson letter for letter: if it were not found,
        // replace would throw std::out_of_range and the test would fail with that exception.
        json.replace(json.find(plain), plain.size(), c.textures);
        const ReadResult result = Read(json);
        ASSERT_EQ(result.error, "") << c.textures;
        ASSERT_EQ(result.model.materials.size(), 2u);
        EXPECT_EQ(result.model.materials[0].textureWrap, c.first) << c.textures;
        EXPECT_EQ(result.model.materials[1].textureWrap, c.wood) << c.textures;
    }
}

// A .glb: the buffer in its BIN chunk, the image in a bufferView of it.
std::vector<std::uint8_t> TexturedGlb() {
    // The positions fill 36 bytes and the picture 4, which makes the 40 bytes the JSON declares.
    // That total is a multiple of 4, as a .glb chunk's length must be. The buffer has no uri,
    // which is how glTF refers to the BIN chunk.
    Buffer bin;
    bin.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    bin.bytes.insert(bin.bytes.end(), {0xFF, 0xD8, 0xFF, 0xE0});
    const std::string json = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"n","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"material":0}]}],
"materials":[{"name":"m","pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],
"textures":[{"source":0}],"images":[{"bufferView":1,"mimeType":"image/jpeg"}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":4}],
"buffers":[{"byteLength":40}]})";
    return sample::EncodeGlb(json, bin.bytes);
}

TEST(GltfModel, ReadsGlbWithItsImagesInTheBinaryChunk) {
    // The picture's made-up path takes the 0 from the image's index and the .jpg from its
    // mimeType, since an image in a bufferView has no file name of its own.
    const ReadResult result = ReadGlb(TexturedGlb());
    ASSERT_EQ(result.error, "");
    ASSERT_EQ(result.model.materials.size(), 1u);
    EXPECT_EQ(result.model.materials[0].diffuseTexture, "/m/model.0.jpg");
    const std::vector<std::uint8_t>* picture = models::FindPicture(result.model, "/m/model.0.jpg");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(*picture, (std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xE0}));
}

// Buffers and images only by relative paths within the model's folder, or
// data URIs; the files are read through the reader, never directly.
TEST(GltfModel, RefusesUrisThatLeaveTheModelsFolder) {
    // The third path goes down one folder and up two, so counting levels matters, not just looking
    // at how the path begins. The fourth hides its dots as %2E, so the check has to come after
    // decoding. A drive letter is refused by the same rule as a scheme, as both put a name and a
    // colon in front.
    const std::pair<std::string, std::string> uris[] = {
        {"/etc/model.bin", "is an absolute path: only relative paths are read"},
        {"../model.bin", "leaves the model's folder"},
        {"sub/../../model.bin", "leaves the model's folder"},
        {"%2E%2E/model.bin", "leaves the model's folder"},
        {"http://host/model.bin", "names a scheme or a drive: only relative paths are read"},
        {"file:///etc/model.bin", "names a scheme or a drive: only relative paths are read"},
        {"C:/model.bin", "names a scheme or a drive: only relative paths are read"},
    };
    // Every URI is tried for a buffer and for an image, since both must keep to the same rule. No
    // files are passed, yet the errors speak of the path and not of a missing file, so the refusal
    // comes before any attempt to read. The message quotes the URI as written, with its %2E still
    // encoded.
    for (const auto& [uri, why] : uris) {
        const std::string buffer = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":")" + uri + R"("}]})";
        EXPECT_EQ(Read(buffer).error, "buffer 0 uri \"" + uri + "\": " + why);
        const std::string image = R"({"asset":{"version":"2.0"},"images":[{"uri":")" + uri + R"("}]})";
        EXPECT_EQ(Read(image).error, "image 0 uri \"" + uri + "\": " + why);
    }
    MemoryFiles files;
    // The file is stored under its path relative to the model's folder, and its four bytes match
    // the byteLength asked for. This shows that a subfolder within the model's folder is allowed.
    files.files["sub/model.bin"] = "abcd";
    const std::string within = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":"sub/model.bin"}]})";
    EXPECT_EQ(Read(within, files).error, "");
}

TEST(GltfModel, RefusesMalformedFilesNamingTheElement) {
    // A file that reads without error is the base of most cases, each of which spoils one thing in
    // it. The error can then come from that change alone.
    const std::string mirrored = MirroredTriangle();
    Buffer shortBuffer = TriangleBuffer();
    // Two bytes short of the 78 that the bufferViews need. The case below also sets the declared
    // length back to 78, so that the data in the URI is what falls short.
    shortBuffer.bytes.resize(76);
    // The numbers are chosen just past a limit where there is one. Four positions need 48 bytes in
    // a view of 36, and a view of 8 bytes at offset 72 ends at 80 in a buffer of 78. Node 0 listed
    // among its own children is reached twice, and a matrix that loses its first four numbers has
    // 12. The hundred nested brackets are valid JSON, so only the depth limit of 64 can refuse
    // them.
    const std::pair<std::string, std::string> cases[] = {
        {Replace(mirrored, R"("count":3,"type":"VEC3"},
             {"bufferView":1)",
                 R"("count":4,"type":"VEC3"},
             {"bufferView":1)"),
         "mesh \"child\" POSITION: accessor 0: its 4 elements run past the end of bufferView 0"},
        {Replace(mirrored, R"({"bufferView":2,"componentType":5123)", R"({"bufferView":2,"componentType":5126)"),
         "mesh \"child\" indices: accessor 2: component type 5126 is not read here"},
        {Replace(mirrored, R"("indices":2)", R"("indices":7)"), "primitive indices accessor out of bounds"},
        {Replace(mirrored, R"("POSITION":0,"NORMAL":1)", R"("POSITION":2,"NORMAL":1)"),
         "mesh \"child\" POSITION: accessor 2: is SCALAR where VEC3 is read"},
        {Replace(mirrored, R"("byteOffset":72,"byteLength":6)", R"("byteOffset":72,"byteLength":8)"),
         "bufferView 2: runs past the end of buffer 0 (78 bytes)"},
        {Replace(MirroredTriangle(shortBuffer), R"("byteLength":76)", R"("byteLength":78)"),
         "Failed to decode 'uri' : data:application/octet-stream;base64,... in Buffer"},
        {Replace(mirrored, R"("children":[1])", R"("children":[1,0])"),
         "node 0: reached twice; the nodes must form a tree"},
        {Replace(mirrored, R"("scene":0)", R"("scene":3)"), "scene 3 out of range (1 scenes)"},
        {Replace(mirrored, R"("mesh":0)", R"("mesh":4)"), "node 1: mesh 4 out of range (1 meshes)"},
        {Replace(mirrored, R"("matrix":[-2,0,0,0, )", R"("matrix":[)"), "node 0: matrix has 12 numbers, not 16"},
        {Replace(mirrored, R"("scene":0)", R"("extensionsRequired":["KHR_draco_mesh_compression"],"scene":0)"),
         "requires the extension KHR_draco_mesh_compression, which is not read"},
        {Replace(mirrored, R"("version":"2.0")", R"("version":"1.0")"),
         "asset version \"1.0\" is not read (glTF 2.0 is)"},
        {"{\"asset\":", "not a glTF model: its JSON cannot be parsed as an object"},
        {std::string(100, '[') + std::string(100, ']'), "its JSON nests deeper than 64 levels"},
        {R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":"gone.bin"}]})",
         "File read error : gone.bin : not found"},
    };
    for (const auto& [json, error] : cases) {
        // The start of the JSON tells the cases apart in a failure message without printing the
        // whole file.
        EXPECT_EQ(Read(json).error, error) << json.substr(0, 300);
    }
}

// A square of two triangles whose positions are a sparse accessor over
// zeros (positions 1 to 3 given, 0 stays at the origin) and whose indices
// are one over a bufferView (entries 4 and 5 replaced).
std::string SparseSquare() {
    // The base indices end in 9 9, far beyond the four positions, so the file can only be read if
    // both are replaced: 0 1 2 0 9 9 becomes 0 1 2 0 2 3. The zeros after each list of sparse
    // indices fill it up to 4 bytes, so that the values start at offset 4 of the view, as the JSON
    // says.
    Buffer buffer;
    buffer.Shorts({0, 1, 2, 0, 9, 9});                      // 0: the base indices
    buffer.bytes.insert(buffer.bytes.end(), {1, 2, 3, 0});  // 12: position indices, unsigned bytes
    buffer.Floats({1, 0, 0, 1, 1, 0, 0, 1, 0});             // 16: their values
    buffer.bytes.insert(buffer.bytes.end(), {4, 5, 0, 0});  // 52: index indices
    buffer.Shorts({2, 3});                                  // 56: their values
    return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"square","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
"accessors":[{"componentType":5126,"count":4,"type":"VEC3",
              "sparse":{"count":3,"indices":{"bufferView":1,"componentType":5121},"values":{"bufferView":1,"byteOffset":4}}},
             {"bufferView":0,"componentType":5123,"count":6,"type":"SCALAR",
              "sparse":{"count":2,"indices":{"bufferView":2,"componentType":5121},"values":{"bufferView":2,"byteOffset":4}}}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":12},{"buffer":0,"byteOffset":12,"byteLength":40},
               {"buffer":0,"byteOffset":52,"byteLength":8}],
"buffers":[{"byteLength":60,"uri":")" +
           buffer.DataUri() + R"("}]})";
}

TEST(GltfModel, AppliesSparseAccessorsOverTheirViewOrZeros) {
    // Position 0 is not in the sparse list and keeps the zeros of an accessor without a
    // bufferView. The other three come from the sparse values.
    EXPECT_EQ(DumpOf(SparseSquare()),
              "mesh \"square\" material -1\n"
              "  v 0 0 0 uv 0 0\n"
              "  v 1 0 0 uv 0 0\n"
              "  v 1 1 0 uv 0 0\n"
              "  v 0 1 0 uv 0 0\n"
              "  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n  n 0 0 1\n"
              "  p 0 1 2 / 0 1 2\n"
              "  p 0 2 3 / 0 2 3\n");

    // Every count and offset checked, as a bufferView's are.
    const std::string square = SparseSquare();
    // View 1 holds 40 bytes, so three index bytes at offset 38 end at 41, and three positions at
    // offset 8 end at 44. An accessor without a bufferView has no view to bound its count, so the
    // size of the buffers does: 61 elements are more than 60 bytes. With the index count cut to 5,
    // the second sparse entry, index 5, points just past the end.
    const std::pair<std::string, std::string> cases[] = {
        {Replace(square, R"("count":3,"indices")", R"("count":5,"indices")"),
         "mesh \"square\" POSITION: accessor 0: sparse count 5 is not from 1 to the accessor's count (4)"},
        {Replace(square, R"("indices":{"bufferView":1,"componentType":5121})",
                 R"("indices":{"bufferView":1,"componentType":5121,"byteOffset":38})"),
         "mesh \"square\" POSITION: accessor 0: its 3 sparse indices run past the end of bufferView 1"},
        {Replace(square, R"("values":{"bufferView":1,"byteOffset":4})", R"("values":{"bufferView":1,"byteOffset":8})"),
         "mesh \"square\" POSITION: accessor 0: its 3 sparse values run past the end of bufferView 1"},
        {Replace(square, R"({"componentType":5126,"count":4,)", R"({"componentType":5126,"count":61,)"),
         "mesh \"square\" POSITION: accessor 0: its 61 elements have no bufferView, more than the 60 bytes of the "
         "model's buffers"},
        {Replace(square, R"("values":{"bufferView":2,"byteOffset":4})", R"("values":{"bufferView":5,"byteOffset":4})"),
         "mesh \"square\" indices: accessor 1: its sparse values have no bufferView in range"},
        {Replace(square, R"("indices":{"bufferView":2,"componentType":5121})",
                 R"("indices":{"bufferView":2,"componentType":5126})"),
         "mesh \"square\" indices: accessor 1: sparse indices' component type 5126 is not read here"},
        {Replace(square, R"("count":6,"type":"SCALAR")", R"("count":5,"type":"SCALAR")"),
         "mesh \"square\" indices: accessor 1: sparse index 5 (entry 1) out of range (5 elements)"},
    };
    for (const auto& [json, error] : cases) {
        EXPECT_EQ(Read(json).error, error) << json.substr(0, 400);
    }
}

// One small mesh held by many nodes counts for each: past 2^20 triangles in
// all, the file is refused rather than read into memory.
TEST(GltfModel, RefusesScenesThatHoldMoreTrianglesThanAModelCan) {
    Buffer buffer;
    buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    // The mesh has 1024 triangles of three indices each: 3072 indices, or 6144 bytes after the 36
    // of the positions.
    for (int i = 0; i < 1024; ++i) buffer.Shorts({0, 1, 2});
    // 1024 nodes times 1024 triangles is exactly 1048576, which is still accepted; one node more
    // is refused. The pair pins the limit from both sides.
    for (const int nodes : {1024, 1025}) {
        std::string json = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[)";
        for (int i = 0; i < nodes; ++i) json += (i == 0 ? "" : ",") + std::to_string(i);
        json += "]}],\"nodes\":[";
        // The separator is made a std::string because two string literals cannot be added; in the
        // loop above, to_string already supplies one.
        for (int i = 0; i < nodes; ++i) json += std::string(i == 0 ? "" : ",") + R"({"mesh":0})";
        json += R"(],"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
             {"bufferView":1,"componentType":5123,"count":3072,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":6144}],
"buffers":[{"byteLength":6180,"uri":")" +
                buffer.DataUri() + R"("}]})";
        // Neither the nodes nor the mesh has a name, so the message calls the mesh after its node.
        // That node is number 1024, the first whose triangles go past the limit.
        EXPECT_EQ(Read(json).error,
                  nodes == 1024 ? "" : "mesh \"node 1024\": the scene's nodes hold more than 1048576 triangles in all");
    }
}

// Two strips of four triangles, meshes "a" and "b": a zigzag of positions,
// one of them (position 5) not finite in the strips asked for. A third node
// the scene names may be out of range.
std::string TwoStrips(bool firstNotFinite, bool secondNotFinite, bool nodeOutOfRange) {
    // Each strip's six positions take 72 bytes, so the second one's view starts there. The integer
    // division and remainder give (0, 0), (0, 1), (1, 0), (1, 1), (2, 0), (2, 1). The infinity
    // travels in the buffer's bytes, since JSON has no way to write it.
    Buffer buffer;
    for (const bool notFinite : {firstNotFinite, secondNotFinite}) {
        for (int i = 0; i < 6; ++i) buffer.Floats({float(i / 2), float(i % 2), i == 5 && notFinite ? INFINITY : 0.0f});
    }
    return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0,1)" + std::string(nodeOutOfRange ? ",7" : "") +
           R"(]}],"nodes":[{"name":"a","mesh":0},{"name":"b","mesh":1}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"mode":5}]},{"primitives":[{"attributes":{"POSITION":1},"mode":5}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":6,"type":"VEC3"},
             {"bufferView":1,"componentType":5126,"count":6,"type":"VEC3"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":72},{"buffer":0,"byteOffset":72,"byteLength":72}],
"buffers":[{"byteLength":144,"uri":")" +
           buffer.DataUri() + R"("}]})";
}

// The fault reported is the first in the scene's order, whether a mesh's
// or one met on the walk of the scene after it.
TEST(GltfModel, ReportsTheFirstFaultInTheScenesOrder) {
    // The scene lists nodes 0, 1 and then 7, so a fault in either mesh comes before the missing
    // node, and mesh a's fault before mesh b's. The first case shows that the strips are accepted
    // when nothing is wrong, and the last that node 7 is reported once no earlier fault hides it.
    const std::tuple<bool, bool, bool, std::string> cases[] = {
        {false, false, false, ""},
        {true, false, true, "mesh \"a\": position 5 is not finite"},
        {false, true, true, "mesh \"b\": position 5 is not finite"},
        {true, true, false, "mesh \"a\": position 5 is not finite"},
        {false, false, true, "node 7: out of range (2 nodes)"},
    };
    for (const auto& [first, second, node, error] : cases) {
        // The three flags print as digits, so 101 in a failure message names the second case.
        EXPECT_EQ(Read(TwoStrips(first, second, node)).error, error) << first << second << node;
    }
}

// A .glb whose header or chunks say other lengths than it has.
TEST(GltfModel, RefusesGlbWhoseChunksLie) {
    const std::vector<std::uint8_t> valid = TexturedGlb();
    // Returns a copy of the whole file with one 32-bit field overwritten, lowest byte first as
    // .glb stores it. The size of the file never changes, so a new length always disagrees with
    // what is there.
    const auto with = [&valid](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = valid;
        for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
        return bytes;
    };
    // The JSON chunk's length stands at offset 12, after the 12-byte file header. Two of its four
    // bytes are enough because this JSON is far shorter than 65536 bytes. The chunk's data starts
    // at 20, so the BIN chunk's header follows at 20 plus that length.
    const std::uint32_t jsonLength = valid[12] | (valid[13] << 8);
    const std::size_t binHeader = 20 + jsonLength;
    // Offsets 4 and 8 hold the version and the total length, 12 and 16 the first chunk's length
    // and type. The two type values are the tags BIN and JSON put in each other's place. The huge
    // length is a multiple of 4, so the bytes that remain must refuse it, while 38 would fit in
    // the 40 bytes and fails only for not being a multiple of 4.
    const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
        {{'g', 'l', 'T'}, "not a .glb model: it does not start with \"glTF\""},
        {with(4, 1), "glb header: version 1 is not read (version 2 is)"},
        {with(8, std::uint32_t(valid.size() + 4)), "glb header: says " + std::to_string(valid.size() + 4) +
                                                       " bytes, the file has " + std::to_string(valid.size())},
        {with(12, 0x7FFFFFF0), "glb chunk 0: says 2147483632 bytes, " + std::to_string(valid.size() - 20) + " remain"},
        {with(binHeader, 44), "glb chunk 1: says 44 bytes, 40 remain"},
        {with(16, 0x004E4942), "glb chunk 0: the first chunk is not JSON"},
        {with(binHeader + 4, 0x4E4F534A), "glb chunk 1: the second chunk is not BIN"},
        {with(binHeader, 38), "glb chunk 1: its length 38 is not a multiple of 4"},
    };
    // Each error is compared whole, so the chunk's number and the byte counts in the message are
    // tested along with the refusal.
    for (const auto& [bytes, error] : cases) EXPECT_EQ(ReadGlb(bytes).error, error);
}

}  // namespace
