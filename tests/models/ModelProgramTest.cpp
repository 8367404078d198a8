// The real program exporting OBJ, glTF and GLB models as a user runs it:
// small models written here, one per rule, and the sample in each format.
// Output files are compared whole with the expected ones in data/, where
// "@MODEL@" stands for the absolute folder of the model.
#include "samples/ModelWriters.h"
#include "tests/host/ProgramRun.h"
#include "tests/models/ModelFixtures.h"
#include "tests/support/TerrainModel.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// KESTRIX_SAMPLES, KESTRIX_TEST_DATA and KESTRIX_SAMPLE_SET are macros. The first folder supplies
// what CopySample copies, the second has a folder of expected output per fixture title, and the
// third has the four ship files that the sample's exports are compared with.
const fs::path kSamples = KESTRIX_SAMPLES;
const fs::path kData = KESTRIX_TEST_DATA;
const fs::path kSampleSet = KESTRIX_SAMPLE_SET;

// The search resumes after the text just put in, so a replacement that itself contains the
// searched text is not replaced again. The searched text must not be empty: an empty one is found
// at every place and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Copies by length, so zero bytes inside a binary buffer or a .glb are kept and do not end the
// string.
std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// A model's files, the TIM images its textures need (copied from the
// sample's), and the export's options.
struct Fixture {
    // Fixtures() fills these members by position, so their order here is the order of the values
    // in its rows. The title is the stem of the output files, and under data/ it names both the
    // folder and the files of the expected output.
    std::string title;
    // Must be one of the keys of files, because the export is started on model/ plus this name.
    std::string model;
    // Path in the model's folder to content; a path may have folders in it, such as lib/m.mtl,
    // which Write creates.
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> tims;  // path in the model's folder: the sample's TIM
    // Appended after the -o argument, with an option's value as an element of its own: "--scale",
    // "10".
    std::vector<std::string> options;
    // The whole standard error expected, compared exactly; empty means that the export must print
    // no warning.
    std::string err;
};

// Ends in a newline so that further OBJ lines can be joined straight on. The four corners are
// convex and run counter-clockwise, so the fan from corner 1 gives the triangles 1 2 3 and 1 3 4,
// both facing +z.
const char kQuadVertices[] = "v 0 0 0\nv 2 0 0\nv 3 2 0\nv 1 3 0\n";

// One triangle with normals under a mirroring parent node.
std::string MirrorGltf() {
    Buffer buffer;
    buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    buffer.Floats({0.70710678f, 0.70710678f, 0, 0.70710678f, 0.70710678f, 0, 0.70710678f, 0.70710678f, 0});
    buffer.Shorts({0, 1, 2});
    // The parent's matrix is stored by columns, as glTF has it: x is scaled by -2, which mirrors
    // and so turns the triangle's winding round. The child's translation applies first, so
    // position (1, 0, 0) becomes (1, 0, 5) and then (-2, 0, 5). The byte counts are those of
    // MirrorBin(): 9 floats are 36 bytes, twice, and 3 shorts are 6, 78 in all. The "scaled"
    // fixture reuses this text by replacing the name mirror.bin.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"name":"parent","matrix":[-2,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1],"children":[1]},
         {"name":"child","translation":[0,0,5],"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
             {"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},
             {"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},
               {"buffer":0,"byteOffset":72,"byteLength":6}],
"buffers":[{"byteLength":78,"uri":"mirror.bin"}]})";
}

// The order of the three appends is the layout that the buffer views of MirrorGltf() state:
// positions at 0, normals at 36, indices at 72. A change here needs the same change in their
// offsets and lengths.
std::string MirrorBin() {
    Buffer buffer;
    buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    buffer.Floats({0.70710678f, 0.70710678f, 0, 0.70710678f, 0.70710678f, 0, 0.70710678f, 0.70710678f, 0});
    buffer.Shorts({0, 1, 2});
    return Text(buffer.bytes);
}

// A strip, a fan and points, without normals.
std::string StripGltf() {
    Buffer buffer;
    // The same square twice, in the order each mode needs: the strip zigzags (0,0), (1,0), (0,1),
    // (1,1), while the fan below goes round the outline (0,0), (1,0), (1,1), (0,1). With the
    // orders swapped the triangles would overlap.
    buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
    buffer.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    buffer.Shorts({0, 1, 2, 3});
    // Mode 5 is a strip, 6 a fan and 0 points. The strip has no indices and takes its vertices as
    // they come; the fan goes through the index accessor. The points are the third primitive,
    // number 2 from zero, which is why the expected warning names mesh "sheet_2". Two blocks of 12
    // floats and 4 shorts make 48 + 48 + 8 = 104 bytes.
    return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"sheet","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0},"mode":5},{"attributes":{"POSITION":1},"indices":2,"mode":6},
                         {"attributes":{"POSITION":0},"mode":0}]}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"},
             {"bufferView":1,"componentType":5126,"count":4,"type":"VEC3"},
             {"bufferView":2,"componentType":5123,"count":4,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":48},
               {"buffer":0,"byteOffset":96,"byteLength":8}],
"buffers":[{"byteLength":104,"uri":")" +
           buffer.DataUri() + R"("}]})";
}

// A square in two primitives: one textured from an image file, one from an
// image in a data URI.
std::string ImagesGltf() {
    Buffer buffer;
    buffer.Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    buffer.Floats({0, 1, 1, 1, 1, 0, 0, 0});
    // Six indices in one buffer view, read by two accessors of three, at byte offsets 0 and 6: the
    // first primitive gets 0 1 2 and the second 0 2 3, the halves of the square on either side of
    // the diagonal 0-2.
    buffer.Shorts({0, 1, 2, 0, 2, 3});
    // The first uri is percent-encoded, and its fixture puts the TIM at "tex/wood grain.tim", with
    // a real space, so the test fails if the name is not decoded. The second image has no file
    // name; its TIM is expected under the model's stem and the image's index, images.1.tim.
    return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"sign","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"indices":2,"material":0},
                         {"attributes":{"POSITION":0,"TEXCOORD_0":1},"indices":3,"material":1}]}],
"materials":[{"name":"wood","pbrMetallicRoughness":{"baseColorTexture":{"index":0}}},
             {"name":"cloth","pbrMetallicRoughness":{"baseColorFactor":[0.5,0.5,1,1],"baseColorTexture":{"index":1}}}],
"textures":[{"source":0},{"source":1}],
"images":[{"uri":"tex/wood%20grain.png"},{"uri":"data:image/png;base64,iVBORw0KGgo="}],
"accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3"},
             {"bufferView":1,"componentType":5126,"count":4,"type":"VEC2"},
             {"bufferView":2,"byteOffset":0,"componentType":5123,"count":3,"type":"SCALAR"},
             {"bufferView":2,"byteOffset":6,"componentType":5123,"count":3,"type":"SCALAR"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":32},
               {"buffer":0,"byteOffset":80,"byteLength":12}],
"buffers":[{"byteLength":92,"uri":")" +
           buffer.DataUri() + R"("}]})";
}

// A .glb: a triangle textured from a JPEG image in the binary chunk.
std::string EmbeddedGlb() {
    Buffer bin;
    bin.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    bin.Floats({0, 1, 1, 1, 0, 0});
    // These four bytes follow 36 of positions and 24 of texture coordinates, so they sit at offset
    // 60, where buffer view 2 points, and bring the chunk to 64 bytes, a multiple of four as GLB
    // chunks must be. The fixture supplies the picture for the export as embedded.0.tim.
    bin.bytes.insert(bin.bytes.end(), {0xFF, 0xD8, 0xFF, 0xE0});
    // The buffer has no uri, which in a .glb means that its data is the binary chunk.
    const std::string json = R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"flag","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"material":0}]}],
"materials":[{"name":"cloth","pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],
"textures":[{"source":0}],"images":[{"bufferView":2,"mimeType":"image/jpeg"}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
             {"bufferView":1,"componentType":5126,"count":3,"type":"VEC2"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":24},
               {"buffer":0,"byteOffset":60,"byteLength":4}],
"buffers":[{"byteLength":64}]})";
    return Text(sample::EncodeGlb(json, bin.bytes));
}

// A triangle with vertex colours of normalized bytes, its material of a
// colour and no texture.
std::string TintedGltf() {
    Buffer buffer;
    buffer.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0});
    // Four bytes per vertex, red, green, blue and alpha. Being normalized they stand for value /
    // 255, so the second vertex is (0, 0.502, 1, 1). The 12 bytes follow the 36 of positions,
    // giving the 48 stated below.
    buffer.Bytes({255, 0, 0, 255, 0, 128, 255, 255, 255, 255, 255, 255});
    return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"name":"tri","mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"COLOR_0":1},"material":0}]}],
"materials":[{"name":"paint","pbrMetallicRoughness":{"baseColorFactor":[0.5,0.5,1,1]}}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},
             {"bufferView":1,"componentType":5121,"normalized":true,"count":3,"type":"VEC4"}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12}],
"buffers":[{"byteLength":48,"uri":")" +
           buffer.DataUri() + R"("}]})";
}

// The fixtures run in this order in one model folder that is not emptied between them, so a file
// of an earlier row is still there for the later ones. Rows that differ in content therefore need
// file names of their own, and "nomtl" works only while no other row writes a nomtl.mtl.
std::vector<Fixture> Fixtures() {
    // The keys of tims show where a texture's TIM is looked for: the extension becomes .tim, and
    // the path is taken from the file that names the texture. For example, tex\red.bmp in
    // lib/m.mtl gives lib/tex/red.tim, the backslash counting as a folder separator.
    return {
        // A quad fanned into two triangles, t = 1 - v, a texture beside the library.
        {"fan",
         "fan.obj",
         {{"fan.obj", "mtllib fan.mtl\n" + std::string(kQuadVertices) +
                          "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\ng plate\nusemtl wood\nf 1/1 2/2 3/3 4/4\n"},
          {"fan.mtl", "newmtl wood\nKd 1 1 1\nmap_Kd deck.png\n"}},
         {{"deck.tim", "deck.tim"}},
         {},
         ""},
        // Groups split by material; the texture relative to the library's folder.
        {"groups",
         "groups.obj",
         {{"groups.obj", "mtllib lib/m.mtl\n" + std::string(kQuadVertices) +
                             "vt 0 0\nvt 1 1\nvn 0 0 1\n"
                             "g hull\nusemtl red\nf 1/1/1 2/1/1 3/1/1\nusemtl blue\nf 2/2/1 4/2/1 3/2/1\n"
                             "g deck\nf 1/1/1 2/1/1 4/2/1\n"},
          {"lib/m.mtl", "newmtl blue\nKd 0 0 1\n\nnewmtl red\nKd 1 0 0\nmap_Kd tex\\red.bmp\n"}},
         {{"lib/tex/red.tim", "sail.tim"}},
         {},
         ""},
        // No library: grey, one warning.
        {"nomtl",
         "nomtl.obj",
         {{"nomtl.obj", "mtllib nomtl.mtl\n" + std::string(kQuadVertices) + "usemtl wood\nf 1 2 3 4\n"}},
         {},
         {},
         "kestrix: model/nomtl.obj: material library nomtl.mtl not found: its materials keep their names, in "
         "default grey\n"},
        {"mirror", "mirror.gltf", {{"mirror.gltf", MirrorGltf()}, {"mirror.bin", MirrorBin()}}, {}, {}, ""},
        {"strip",
         "strip.gltf",
         {{"strip.gltf", StripGltf()}},
         {},
         {},
         "kestrix: model/strip.gltf: mesh \"sheet_2\": points and lines are skipped\n"},
        {"images",
         "images.gltf",
         {{"images.gltf", ImagesGltf()}},
         {{"tex/wood grain.tim", "deck.tim"}, {"images.1.tim", "sail.tim"}},
         {},
         ""},
        {"embedded", "embedded.glb", {{"embedded.glb", EmbeddedGlb()}}, {{"embedded.0.tim", "sail.tim"}}, {}, ""},
        // --vertex-colours: the textured quad of "fan" with a colour on each v
        // line becomes two unlit H triangles, white as 128; the untextured
        // triangle a G one, white as 255, its material's colour replaced.
        {"painted",
         "painted.obj",
         {{"painted.obj",
           "mtllib painted.mtl\nv 0 0 0 1 0 0\nv 2 0 0 0 0.5 0\nv 3 2 0 0 0 1\nv 1 3 0 1 1 1\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\ng plate\nusemtl wood\nf 1/1 2/2 3/3 4/4\n"},
          {"painted.mtl", "newmtl wood\nKd 1 1 1\nmap_Kd deck.png\n"}},
         {{"deck.tim", "deck.tim"}},
         {"--vertex-colours"},
         ""},
        {"tinted", "tinted.gltf", {{"tinted.gltf", TintedGltf()}}, {}, {"--vertex-colours"}, ""},
        // Every position ten times as far out.
        {"scaled",
         "scaled.gltf",
         {{"scaled.gltf", Replace(MirrorGltf(), "mirror.bin", "scaled.bin")}, {"scaled.bin", MirrorBin()}},
         {},
         {"--scale", "10"},
         ""},
    };
}

// GoogleTest makes a new object of this class for each test, so each has a temporary folder of its
// own and nothing passes from one test to the next. Models go into model/ and results into out/.
// The program is given relative paths and run from that folder, which keeps the expected messages
// free of the folder's changing name.
class ModelProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(dir.path() / "model");
        // Kept apart from model/ so that a test can show that a refused run wrote nothing by
        // finding this folder empty.
        fs::create_directory(dir.path() / "out");
    }

    ProgramRun Run(const std::vector<std::string>& arguments) { return RunKestrixProgram(arguments, dir.path()); }

    void Write(const std::string& name, const std::string& content) const {
        const fs::path path = dir.path() / "model" / name;
        fs::create_directories(path.parent_path());
        WriteFile(path, content);
    }

    // The sample's name comes first and the path in the model's folder second, the reverse of the
    // key and value in Fixture::tims.
    void CopySample(const std::string& name, const std::string& as) const {
        const fs::path path = dir.path() / "model" / as;
        fs::create_directories(path.parent_path());
        // Several fixtures need the same deck.tim in the shared folder; without overwriting, the
        // second copy would throw because the file exists.
        fs::copy_file(kSamples / name, path, fs::copy_options::overwrite_existing);
    }

    // The .rsd's TEX lines hold absolute paths, which differ from run to run with the temporary
    // folder, so the expected files have a placeholder that is filled in here before comparing.
    std::string Expected(const fs::path& path) const {
        return Replace(ReadFile(path), "@MODEL@", (dir.path() / "model").string());
    }

    TempDir dir;
};

TEST_F(ModelProgram, ExportsEachRulesModel) {
    // The checks are EXPECTs with the title or file added, so one failing fixture is named and the
    // rest still run.
    for (const Fixture& fixture : Fixtures()) {
        for (const auto& [name, content] : fixture.files) Write(name, content);
        for (const auto& [as, name] : fixture.tims) CopySample(name, as);
        // The command names the .rsd alone; the .ply, .mat and .grp are expected beside it with
        // the same stem.
        std::vector<std::string> arguments{"export", "model/" + fixture.model, "-o", "out/" + fixture.title + ".rsd"};
        arguments.insert(arguments.end(), fixture.options.begin(), fixture.options.end());
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.err, fixture.err) << fixture.title;
        EXPECT_EQ(run.exitCode, 0) << fixture.title;
        for (const char* extension : {".rsd", ".ply", ".mat", ".grp"}) {
            const std::string file = fixture.title + extension;
            EXPECT_EQ(ReadFile(dir.path() / "out" / file), Expected(kData / fixture.title / file)) << file;
        }
    }
}

// The sample's OBJ, glTF and GLB export to the .ms3d sample's four files;
// the GLB's pictures are inside it, so its TIM images are named after it.
TEST_F(ModelProgram, ExportsTheSampleInEachFormatAsItsMs3d) {
    for (const char* name : {"ship.obj", "ship.mtl", "ship.gltf", "ship.bin", "ship.glb", "deck.tim", "sail.tim"}) {
        CopySample(name, name);
    }
    // The OBJ and glTF name their pictures by file, but those inside the GLB are known by index,
    // so the same two TIM images are needed a second time as ship.0.tim and ship.1.tim.
    CopySample("deck.tim", "ship.0.tim");
    CopySample("sail.tim", "ship.1.tim");
    // Drops the lines that begin with "TEX[", since the GLB's TIM paths differ from the sample's,
    // and keeps everything else byte for byte. For "a\nTEX[0]=x\nb" the lines are [0, 2), [2, 11)
    // and [11, 12): the first and last are kept, giving "a\nb".
    const auto withoutTexLines = [](const std::string& text) {
        std::string kept;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            // The end lies past the newline, so a kept line keeps its newline and the start moves
            // on in each round; a last line without a newline ends with the text.
            end = end == std::string::npos ? text.size() : end + 1;
            if (text.compare(start, 4, "TEX[") != 0) kept += text.substr(start, end - start);
            start = end;
        }
        return kept;
    };
    // "OBJ" must come after "obj": its round renames ship.obj, which the first round still needs.
    // It shows that the extension's case does not matter.
    for (const char* format : {"obj", "gltf", "glb", "OBJ"}) {
        const std::string model = std::string("model/ship.") + format;
        if (std::string(format) == "OBJ") fs::rename(dir.path() / "model/ship.obj", dir.path() / model);
        fs::create_directory(dir.path() / "out" / format);
        const ProgramRun run = Run({"export", model, "-o", std::string("out/") + format + "/ship.rsd"});
        EXPECT_EQ(run.err, "") << format;
        EXPECT_EQ(run.exitCode, 0) << format;
        for (const char* extension : {".ply", ".mat", ".grp"}) {
            EXPECT_EQ(ReadFile(dir.path() / "out" / format / (std::string("ship") + extension)),
                      Expected(kSampleSet / (std::string("ship") + extension)))
                << format << extension;
        }
        EXPECT_EQ(withoutTexLines(ReadFile(dir.path() / "out" / format / "ship.rsd")),
                  withoutTexLines(Expected(kSampleSet / "ship.rsd")))
            << format;
    }
    // The comparison above leaves out the TEX lines, so the path of the GLB's first picture is
    // checked here by itself.
    EXPECT_EQ(ReadFile(dir.path() / "out/glb/ship.rsd").find("TEX[0]=" + (dir.path() / "model/ship.0.tim").string()) !=
                  std::string::npos,
              true);
}

// Each broken model: exit 2, one line naming the file and the element, and
// nothing written.
TEST_F(ModelProgram, RefusesBrokenModelsInOneLine) {
    // Three vertices and a face that asks for a fourth; OBJ counts from 1, so 3 would be the last
    // valid index.
    Write("face.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n");
    Write("up.gltf", R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":"../secret.bin"}]})");
    // Binary content under a .gltf name, the opposite of text.glb below: the name and the content
    // have to agree.
    Write("binary.gltf", Text(sample::EncodeGlb(R"({"asset":{"version":"2.0"}})", {})));
    std::string lying = EmbeddedGlb();
    // Bytes 8 to 11 of a GLB header are the file's total length, lowest byte first, so this makes
    // it claim 4 bytes more than there are, as the expected message says. The sum must not carry
    // out of this one byte: a change to EmbeddedGlb() that brings the low byte of its length to
    // 252 or more would break the case.
    lying[8] = char(lying[8] + 4);
    Write("lying.glb", lying);
    Write("ship.fbx", "Kaydara FBX Binary");
    Write("text.glb", "{}");
    // The arguments and the whole standard error of each case. Faults in a model are reported
    // after its path, faults in an option after the command's name. Of the refused numbers, 1e400
    // is too large even for a double, 2x and 12x have characters left over after the number, and
    // 1073741824 is 2 to the power 30.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"export", "model/face.obj", "-o", "out/x.rsd"},
         "kestrix: model/face.obj: face 1: vertex index 4 out of range (3 vertices)\n"},
        {{"info", "model/up.gltf"},
         "kestrix: model/up.gltf: buffer 0 uri \"../secret.bin\": leaves the model's folder\n"},
        {{"info", "model/binary.gltf"},
         "kestrix: model/binary.gltf: not a .gltf model: it is binary glTF, which a .glb name says\n"},
        {{"export", "model/lying.glb", "-o", "out/x.rsd"},
         "kestrix: model/lying.glb: glb header: says " + std::to_string(lying.size() + 4) + " bytes, the file has " +
             std::to_string(lying.size()) + "\n"},
        {{"info", "model/text.glb"}, "kestrix: model/text.glb: not a .glb model: it does not start with \"glTF\"\n"},
        {{"info", "model/ship.fbx"},
         "kestrix: model/ship.fbx: not a model file this program reads (.ms3d, .obj, .gltf or .glb)\n"},
        {{"info", "model/none.obj"}, "kestrix: model/none.obj: cannot be read: No such file or directory\n"},
        {{"export", "model/face.obj", "-o", "out/x.rsd", "--scale", "0"},
         "kestrix: export: --scale takes a positive number, not 0 (see 'kestrix export --help')\n"},
        {{"info", "model/face.obj", "--scale", "-2"},
         "kestrix: info: --scale takes a positive number, not -2 (see 'kestrix info --help')\n"},
        {{"info", "model/face.obj", "--scale=1e400"},
         "kestrix: info: --scale takes a positive number, not 1e400 (see 'kestrix info --help')\n"},
        {{"info", "model/face.obj", "--scale", "2x"},
         "kestrix: info: --scale takes a positive number, not 2x (see 'kestrix info --help')\n"},
        {{"export", "model/face.obj", "-o", "out/x.rsd", "--max-polygons", "0"},
         "kestrix: export: --max-polygons takes a whole number from 1 to 1073741824, not 0 (see 'kestrix export "
         "--help')\n"},
        {{"info", "model/face.obj", "--max-polygons=12x"},
         "kestrix: info: --max-polygons takes a whole number from 1 to 1073741824, not 12x (see 'kestrix info "
         "--help')\n"},
    };
    for (const auto& [arguments, err] : cases) {
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.err, err);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.exitCode, 2) << err;
    }
    // Checked once after all the cases, so even an empty file left by one of the refused exports
    // fails the test.
    EXPECT_TRUE(fs::is_empty(dir.path() / "out"));
}

// The files a model names are inputs too: the export never writes over them.
TEST_F(ModelProgram, NeverWritesOverTheFilesAModelNames) {
    for (const char* name : {"ship.gltf", "ship.bin", "ship.obj", "ship.mtl", "deck.tim", "sail.tim"}) {
        CopySample(name, name);
    }
    // The second value is the file that the export would hit; empty marks the case that must
    // succeed. That one writes ship.rsd and its companions right beside ship.obj and ship.mtl,
    // showing that sharing the model's folder and stem is allowed as long as no input is hit.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"export", "model/ship.gltf", "-o", "model/ship.bin"}, "model/ship.bin"},
        {{"export", "model/ship.obj", "-o", "model/ship.rsd", "--no-groups"}, ""},
        {{"export", "model/ship.obj", "-o", "model/ship.mtl"}, "model/ship.mtl"},
    };
    for (const auto& [arguments, overwritten] : cases) {
        const ProgramRun run = Run(arguments);
        if (overwritten.empty()) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            continue;
        }
        EXPECT_EQ(run.err, "kestrix: " + overwritten + ": the export would write over " +
                               (dir.path() / overwritten).string() + "\n");
        EXPECT_EQ(run.exitCode, 2);
    }
    // The message alone does not prove that the inputs were left as they were, so they are
    // compared with the sample's originals after all the runs.
    EXPECT_EQ(ReadFile(dir.path() / "model/ship.bin"), ReadFile(kSamples / "ship.bin"));
    EXPECT_EQ(ReadFile(dir.path() / "model/ship.mtl"), ReadFile(kSamples / "ship.mtl"));
}

// --max-polygons: the export writes the simplified model and reports the
// counts; a terrain of 8 x 8 quadrangles, whose 32 vertices of its outline
// are kept, so that the simplifier stops at 30 triangles.
TEST_F(ModelProgram, SimplifiesToThePolygonBudget) {
    Write("terrain.obj", testing_support::TerrainObj());
    // 100 can be met exactly: the grid has 9 x 9 = 81 vertices, 49 of them inside the outline, and
    // taking out an inner vertex removes two triangles, so 14 of them bring 128 down to 100.
    const ProgramRun run = Run({"export", "model/terrain.obj", "-o", "out/terrain.rsd", "--max-polygons", "100", "-v"});
    EXPECT_EQ(run.err,
              "kestrix: model/terrain.obj: --max-polygons 100: 128 triangles simplified to 100; error 4.79% of "
              "the model's size\n");
    EXPECT_EQ(run.out,
              "wrote out/terrain.rsd, out/terrain.ply, out/terrain.mat and out/terrain.grp: 1 mesh, 100 "
              "polygons, 0 textures\n");
    EXPECT_EQ(run.exitCode, 0);
    // 20 cannot be met: with the 32 outline vertices kept, a surface without any inner vertex
    // still needs 32 - 2 = 30 triangles. Missing the budget is a warning and not a failure, hence
    // exit code 0.
    const ProgramRun info = Run({"info", "model/terrain.obj", "--max-polygons", "20"});
    EXPECT_EQ(info.err,
              "kestrix: model/terrain.obj: --max-polygons 20: 128 triangles simplified to 30, not 20: the "
              "simplifier cannot go further without tearing the model's borders and seams; error 30.58% of "
              "the model's size\n"
              // info shows the model as the console road leaves it, so its size is weighed too.
              "kestrix: model/terrain.obj: the model's largest side is 8 units, under 64: the console holds "
              "positions as 16-bit integers, so its shape would be lost to rounding; export with --scale 128\n");
    EXPECT_EQ(info.exitCode, 0);
}

// A position that --scale takes past what a float holds is refused; the
// reader's warnings (here of vertex colours) are not printed then, the
// error is the one line.
TEST_F(ModelProgram, RefusesPositionsThatTheScaleMakesInfinite) {
    // 1e38 fits a float, whose largest value is about 3.4e38, so the file itself reads well and it
    // is the scaling to 1e40 that overflows. The message counts vertices from 0, and the mesh is
    // called "default" because the file has no g line.
    Write("big.obj", "v 1e38 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    const ProgramRun run = Run({"info", "model/big.obj", "--scale", "100"});
    EXPECT_EQ(run.err, "kestrix: model/big.obj: mesh \"default\": vertex 0 is not finite once scaled by 100\n");
    EXPECT_EQ(run.exitCode, 2);

    // The three extra numbers on each v line are a colour, and --vertex-colours is not given,
    // which is what the reader would warn of. The exact comparison below fails if that warning is
    // printed along with the error.
    Write("coloured.obj", "v 1e38 0 0 1 0 0\nv 1 0 0 1 0 0\nv 0 1 0 1 0 0\nf 1 2 3\n");
    const ProgramRun coloured = Run({"export", "model/coloured.obj", "-o", "out/x.rsd", "--scale", "100"});
    EXPECT_EQ(coloured.err,
              "kestrix: model/coloured.obj: mesh \"default\": vertex 0 is not finite once scaled by 100\n");
    EXPECT_EQ(coloured.exitCode, 2);
}

}  // namespace
