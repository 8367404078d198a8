// The project file: a whole one read into its structs, and every error of a
// table of bad ones, each naming the file, the line and the key.
#include "project/ProjectFile.h"

#include <gtest/gtest.h>

namespace {

using project::ExportSettings;
using project::Project;

// Parses the text as if it came from games/kestrix.toml and gives the messages as a user would see
// them. No such file is needed, as the path only serves the messages and the project's folder.
std::vector<std::string> ErrorsOf(std::string_view text) {
    Project project;
    base::Diagnostics diagnostics;
    const bool read = project::ParseProjectFile(text, "games/kestrix.toml", project, diagnostics);
    std::vector<std::string> errors;
    for (const base::Diagnostic& diagnostic : diagnostics) errors.push_back(base::FormatDiagnostic(diagnostic));
    // The result and the diagnostics must agree: a parse that fails without a message, or succeeds
    // with one, fails the test here.
    EXPECT_EQ(read, errors.empty());
    return errors;
}

TEST(ProjectFile, ReadsEveryKey) {
    const std::string_view text = R"(# A game of two ships.
output = "build/psx"
display = "512x240"
vram-from = 640
reserved = [{ name = "font", x = 960, y = 0, width = 64, height = 256 }, { x = 700, y = 500, width = 16, height = 12 }]
header = "assets.h"

[defaults]
bpp = 8
quads = true
scale = 100
max-polygons = 500
texture-folders = ["textures", "/shared/pictures"]
colours = false

[models.ship]
file = "models/ship.ms3d"
fit = 1000
bpp = "auto"
texture-size = 128
vertex-colours = true
as-is = true
textures = false
smooth = false
groups = false
link = false

[models]
boat = "boat.glb"

[models.raft]
file = "/elsewhere/raft.obj"
texture-folders = []
scale = 2.5

[tmd.fleet]
models = ["raft", "ship"]

[tmd]
pair = ["boat", "raft"]
)";
    Project project;
    base::Diagnostics diagnostics;
    // ASSERT ends the test here on failure, since the checks below index into lists that would
    // then be empty.
    ASSERT_TRUE(project::ParseProjectFile(text, "games/kestrix.toml", project, diagnostics))
        << base::FormatDiagnostic(diagnostics[0]);
    EXPECT_TRUE(diagnostics.empty());
    EXPECT_EQ(project.folder, "games");
    // A relative output is joined to the folder of the project file, not taken from the current
    // directory.
    EXPECT_EQ(project.output, "games/build/psx");
    EXPECT_EQ(project.display.width, 512);
    EXPECT_EQ(project.display.bufferHeight, 240);
    EXPECT_EQ(project.vramFrom, 640);
    ASSERT_EQ(project.reserved.size(), 2u);
    EXPECT_EQ(project.reserved[0].name, "font");
    EXPECT_EQ(project.reserved[0].rect.x, 960);
    EXPECT_EQ(project.reserved[0].rect.height, 256);
    // The name of a reserved area may be left out and is then empty; its position and size may
    // not, as the ReservedAreas entry below shows.
    EXPECT_EQ(project.reserved[1].name, "");
    // The area ends at 500 + 12 = 512, exactly the lower edge of video memory, which is still
    // allowed.
    EXPECT_EQ(project.reserved[1].rect.y, 500);
    EXPECT_EQ(project.header, "assets.h");

    const ExportSettings& defaults = project.defaults;
    EXPECT_EQ(defaults.bitsPerPixel, 8);
    EXPECT_TRUE(defaults.quads);
    EXPECT_EQ(defaults.scale, 100.0);
    // Fit is optional and tests false when not given. Scale has no such state: 1.0 is its value
    // when nothing sets it.
    EXPECT_FALSE(defaults.fit);
    EXPECT_EQ(defaults.maxPolygons, 500);
    // A relative folder is joined to the project's folder, while an absolute one stays as written.
    EXPECT_EQ(defaults.textureFolders, (std::vector<std::string>{"games/textures", "/shared/pictures"}));
    EXPECT_FALSE(defaults.colours);
    EXPECT_TRUE(defaults.textures);

    // In the file's order, the short form among them; each over the defaults.
    ASSERT_EQ(project.models.size(), 3u);
    // The [models] table holding boat stands between the tables of ship and raft, so boat comes
    // second. The order is that of the lines, neither alphabetical nor with the long forms first.
    const project::ModelEntry& ship = project.models[0];
    EXPECT_EQ(ship.name, "ship");
    EXPECT_EQ(ship.file, "models/ship.ms3d");
    EXPECT_EQ(ship.path, "games/models/ship.ms3d");
    // The line is that of the [models.ship] heading, not of its file key.
    EXPECT_EQ(ship.line, 16);
    // Here "auto" is a given value that overrides the default of 8, so 0 doesn't mean that the key
    // was left out.
    EXPECT_EQ(ship.settings.bitsPerPixel, 0);
    // Giving scale and fit in one table is an error, but here the scale of 100 comes from
    // [defaults], so the model's own fit wins over it.
    EXPECT_EQ(ship.settings.fit, 1000.0);
    EXPECT_EQ(ship.settings.scale, 1.0);  // fit replaces the default scale
    EXPECT_EQ(ship.settings.textureSize, 128);
    EXPECT_TRUE(ship.settings.vertexColours);
    EXPECT_TRUE(ship.settings.asIs);
    EXPECT_FALSE(ship.settings.textures);
    // Not in ship's table, so this false comes from [defaults], as do the quads and the polygon
    // limit below.
    EXPECT_FALSE(ship.settings.colours);
    EXPECT_FALSE(ship.settings.smooth);
    EXPECT_FALSE(ship.settings.groups);
    EXPECT_FALSE(ship.settings.link);
    EXPECT_TRUE(ship.settings.quads);
    EXPECT_EQ(ship.settings.maxPolygons, 500);

    EXPECT_EQ(project.models[1].name, "boat");
    EXPECT_EQ(project.models[1].path, "games/boat.glb");
    // The short form has no room for options, so boat has the defaults unchanged.
    EXPECT_EQ(project.models[1].settings.scale, 100.0);
    EXPECT_EQ(project.models[1].settings.textureFolders, defaults.textureFolders);
    EXPECT_EQ(project.models[2].path, "/elsewhere/raft.obj");
    // The model's scale replaces the default one; the two are not multiplied to 250.
    EXPECT_EQ(project.models[2].settings.scale, 2.5);
    // An empty array counts as given: it clears the two default folders. A model's list takes the
    // place of the default list and isn't added to it.
    EXPECT_TRUE(project.models[2].settings.textureFolders.empty());

    ASSERT_EQ(project.tmds.size(), 2u);
    EXPECT_EQ(project.tmds[0].name, "fleet");
    // The order is the one written in the list, raft before ship, although ship is defined first.
    // It is the order of the TMD's objects, so it must not be sorted.
    EXPECT_EQ(project.tmds[0].models, (std::vector<std::string>{"raft", "ship"}));
    // The short form, a name with an array, is read like the table with a models key and takes its
    // turn after fleet.
    EXPECT_EQ(project.tmds[1].name, "pair");
    EXPECT_EQ(project.tmds[1].models, (std::vector<std::string>{"boat", "raft"}));
}

TEST(ProjectFile, TakesItsDefaults) {
    Project project;
    base::Diagnostics diagnostics;
    ASSERT_TRUE(
        project::ParseProjectFile("[models.ship]\nfile = \"ship.ms3d\"\n", "kestrix.toml", project, diagnostics));
    // A bare file name has no folder, so the paths below have nothing put before them: "out", not
    // "/out".
    EXPECT_EQ(project.folder, "");
    EXPECT_EQ(project.output, "out");
    EXPECT_EQ(project.display.width, 320);
    EXPECT_EQ(project.vramFrom, 0);
    EXPECT_TRUE(project.reserved.empty());
    EXPECT_EQ(project.header, "manifest.h");
    ASSERT_EQ(project.models.size(), 1u);
    EXPECT_EQ(project.models[0].path, "ship.ms3d");
    const ExportSettings& settings = project.models[0].settings;
    EXPECT_EQ(settings.bitsPerPixel, 0);
    EXPECT_FALSE(settings.quads);
    EXPECT_EQ(settings.scale, 1.0);
    EXPECT_FALSE(settings.fit);
    EXPECT_EQ(settings.maxPolygons, 0);
    EXPECT_TRUE(settings.textures && settings.colours && settings.smooth && settings.groups && settings.link);

    // A file with no model is a project that builds nothing.
    EXPECT_TRUE(project::ParseProjectFile("# nothing yet\n", "kestrix.toml", project, diagnostics));
    // The same project held ship a moment ago, so this also checks that parsing starts from an
    // empty project instead of adding to what the struct holds.
    EXPECT_TRUE(project.models.empty());
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct BadFile {
    const char* name;
    const char* text;
    // The full list in the order reported, with file and line, so a new message for one of these
    // texts must be added here too.
    std::vector<std::string> errors;
};

// GoogleTest finds this function by the argument's type and prints a parameter with it; otherwise
// it would show the struct's raw bytes.
void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.name;
}

class BadProjectFiles : public testing::TestWithParam<BadFile> {};

// Whole lists are compared, so a missing, additional or reordered error fails as much as a wrong
// word.
TEST_P(BadProjectFiles, SayWhereAndWhatIsWrong) {
    EXPECT_EQ(ErrorsOf(GetParam().text), GetParam().errors);
}

const BadFile kBadFiles[] = {
    {"NotToml",
     "output = \n",
     {"games/kestrix.toml:1: error: not valid TOML: error while parsing key-value pair: expected value, saw '\\n'"}},
    // A letter that toml++ 3.3 once took into a branch it held unreachable.
    {"LetterWhereAValueBelongs",
     "vram-from = \xC4\x99"
     "0\n",
     {"games/kestrix.toml:1: error: not valid TOML: error while parsing value: could not determine value type"}},
    {"WrongType",
     "[models.ship]\nfile = \"ship.ms3d\"\n\nquads = \"yes\"\n",
     {"games/kestrix.toml:4: error: models.ship.quads: expected true or false, not a string"}},
    {"UnknownKeys",
     "outptu = \"out\"\nbpp = 8\n[defaults]\ncolors = false\n[models.ship]\nfile = \"ship.ms3d\"\nfoo = 1\n",
     {"games/kestrix.toml:1: error: outptu: unknown key; did you mean output?",
      "games/kestrix.toml:2: error: bpp: unknown key (the export options go in [defaults] or a model's table)",
      "games/kestrix.toml:4: error: defaults.colors: unknown key; did you mean colours?",
      "games/kestrix.toml:7: error: models.ship.foo: unknown key"}},
    {"FolderAndVideoMemory",
     "output = \"\"\ndisplay = \"640\"\nvram-from = 1024\nheader = \"ship/assets.h\"\n",
     {"games/kestrix.toml:1: error: output: expected a folder, not \"\"",
      "games/kestrix.toml:2: error: display: expected the display mode as \"WxH\", at most \"1024x512\", not \"640\"",
      "games/kestrix.toml:3: error: vram-from: expected a whole number from 0 to 1023, not 1024",
      "games/kestrix.toml:4: error: header: expected a file name in the output folder ending in .h, of letters, "
      "digits, '-' and '_', not \"ship/assets.h\""}},
    {"ReservedAreas",
     "reserved = [\n  { x = 1000, y = 0, width = 64, height = 16 },\n  { x = 0, y = 0, width = 0, height = 1, "
     "colour = 3 },\n  { x = 0, y = 0 },\n  \"the font\",\n]\n",
     {"games/kestrix.toml:2: error: reserved[0]: reaches past the edge of video memory (1024 x 512 units): 1000,0, 64 "
      "x 16 units",
      "games/kestrix.toml:3: error: reserved[1].colour: unknown key",
      "games/kestrix.toml:3: error: reserved[1].width: expected a whole number from 1 to 1024, not 0",
      "games/kestrix.toml:4: error: reserved[2]: no width given",
      "games/kestrix.toml:4: error: reserved[2]: no height given",
      "games/kestrix.toml:5: error: reserved[3]: expected a table, not a string"}},
    {"ReservedNotAnArray",
     "reserved = 3\n",
     {"games/kestrix.toml:1: error: reserved: expected an array of areas ({ x = 640, y = 0, width = 64, height = 256 "
      "}), not an integer"}},
    {"OptionValues",
     "[defaults]\nbpp = 24\nscale = 0\nfit = \"big\"\nmax-polygons = -1\ntexture-size = 512\ntexture-folders = "
     "\"textures\"\nvertex-colours = 1\nas-is = 1.5\n",
     {"games/kestrix.toml:2: error: defaults.bpp: expected 4, 8, 16 or \"auto\", not 24",
      "games/kestrix.toml:3: error: defaults.scale: expected a number above 0",
      "games/kestrix.toml:4: error: defaults.fit: scale and fit both given: fit makes the model's largest side that "
      "long, scale multiplies it; give one",
      "games/kestrix.toml:4: error: defaults.fit: expected a number above 0, not a string",
      "games/kestrix.toml:5: error: defaults.max-polygons: expected a whole number from 0 to 2147483647, not -1",
      "games/kestrix.toml:6: error: defaults.texture-size: expected a whole number from 1 to 256, not 512",
      "games/kestrix.toml:7: error: defaults.texture-folders: expected an array of folders, not a string",
      "games/kestrix.toml:8: error: defaults.vertex-colours: expected true or false, not an integer",
      "games/kestrix.toml:9: error: defaults.as-is: expected true or false, not a number with a fraction"}},
    {"FolderListElements",
     "[defaults]\ntexture-folders = [\"a\", 2, \"\"]\n",
     {"games/kestrix.toml:2: error: defaults.texture-folders[1]: expected a string, not an integer",
      "games/kestrix.toml:2: error: defaults.texture-folders[2]: expected a folder, not \"\""}},
    {"ModelFiles",
     "[models.ship]\nquads = true\n[models.boat]\nfile = \"boat.fbx\"\n[models.raft]\nfile = 3\n[models]\nmast = "
     "false\nhull = \"\"\nsail = \"sail.3ds\"\n[models.keel]\nfile = \"\"\n",
     {"games/kestrix.toml:1: error: models.ship: no file given (file = \"ship.ms3d\")",
      "games/kestrix.toml:4: error: models.boat.file: \"boat.fbx\" is not a model file this program reads (.ms3d, "
      ".obj, .gltf or .glb)",
      "games/kestrix.toml:6: error: models.raft.file: expected a string, not an integer",
      "games/kestrix.toml:8: error: models.mast: expected a table or the model's file, not false",
      "games/kestrix.toml:9: error: models.hull: expected the model's file, not \"\"",
      "games/kestrix.toml:10: error: models.sail: \"sail.3ds\" is not a model file this program reads (.ms3d, .obj, "
      ".gltf or .glb)",
      "games/kestrix.toml:12: error: models.keel.file: expected the model's file, not \"\""}},
    {"Names",
     "[models.\"my ship\"]\nfile = \"a.obj\"\n[models.Boat]\nfile = \"b.obj\"\n[models.boat]\nfile = "
     "\"c.obj\"\n[models.a-b]\nfile = \"d.obj\"\n[models.a_b]\nfile = \"e.obj\"\n[tmd]\nboat = [\"a-b\"]\n",
     {"games/kestrix.toml:1: error: models.\"my ship\": a model is named with letters, digits, '-' and '_' only: its "
      "files are named so",
      "games/kestrix.toml:5: error: models.boat: the same name as models.Boat (names that differ only in letter case, "
      "or in '-' against '_', would name the same files)",
      "games/kestrix.toml:9: error: models.a_b: the same name as models.a-b (names that differ only in letter case, or "
      "in '-' against '_', would name the same files)",
      "games/kestrix.toml:12: error: tmd.boat: the same name as models.Boat (names that differ only in letter case, or "
      "in '-' against '_', would name the same files)"}},
    {"TmdModels",
     "[models]\nship = \"ship.ms3d\"\n[tmd.fleet]\nmodels = [\"ship\", \"boat\", \"ship\"]\n[tmd.none]\nmodels = "
     "[]\n[tmd.other]\nobjects = [\"ship\"]\n",
     {"games/kestrix.toml:4: error: tmd.fleet.models[1]: no model is named \"boat\"",
      "games/kestrix.toml:4: error: tmd.fleet.models[2]: \"ship\" is listed twice",
      "games/kestrix.toml:6: error: tmd.none.models: expected an array of the models' names, in the order of the "
      "TMD's objects, not an array",
      "games/kestrix.toml:7: error: tmd.other: no models given (models = [\"ship\", \"boat\"])",
      "games/kestrix.toml:8: error: tmd.other.objects: unknown key"}},
    {"NotTables",
     "defaults = 1\nmodels = \"ship.ms3d\"\ntmd = []\n",
     {"games/kestrix.toml:1: error: defaults: expected a table, not an integer",
      "games/kestrix.toml:2: error: models: expected a table, not a string",
      "games/kestrix.toml:3: error: tmd: expected a table, not an array"}},
};

// The last argument names each test after its row instead of its index, so a failure ends in
// "/WrongType" rather than "/2", and rows can be inserted without renaming the others.
INSTANTIATE_TEST_SUITE_P(Table, BadProjectFiles, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

TEST(ProjectFile, ReadsTheFileOrSaysWhyNot) {
    Project project;
    base::Diagnostics diagnostics;
    EXPECT_FALSE(project::ReadProjectFile("no/such/kestrix.toml", project, diagnostics));
    // Exactly one message, and ASSERT because the next line reads it.
    ASSERT_EQ(diagnostics.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the path. The reason after it is left open.
    EXPECT_EQ(diagnostics[0].message.rfind("no/such/kestrix.toml: ", 0), 0u) << diagnostics[0].message;
}

// Letters become capitals and '-' becomes '_'. This is why a-b and a_b can't both name models:
// each would give A_B.
TEST(ProjectFile, IdentifiersOfNames) {
    EXPECT_EQ(project::IdentifierOf("ship"), "SHIP");
    EXPECT_EQ(project::IdentifierOf("Big-ship_2"), "BIG_SHIP_2");
}

}  // namespace
