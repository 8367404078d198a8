// The real program, run as a user runs it, on the sample and on broken and
// awkward models; output files are compared whole with the expected ones in
// data/, where "@MODEL@" stands for the absolute folder of the model.
#include "tests/host/Ms3dFixtures.h"
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Tests work on copies of these files made by SetUp and read the originals here only to compare,
// so nothing in this folder changes however a test deletes, renames or overwrites its own inputs.
const fs::path kSamples = KESTRIX_SAMPLES;
const fs::path kData = KESTRIX_TEST_DATA;

// The text ends in a newline, so the program's own "kestrix: " line follows it directly on stderr.
// An image that is missing and one that cannot be read give this same text; only the line after it
// tells them apart.
const char kTextureError[] =
    "Texture Error: Process aborted: Texture file was not found. Check\n"
    "that the texture exists in .TIM format and that the\n"
    "file has the same name as in the material properties panel.\n";

// Replaces each occurrence from left to right and searches on after the inserted text, so a "to"
// that contains "from" is not replaced again: in "aXb", X to XX gives "aXXb" with the next search
// starting at index 3. "from" must not be empty, since an empty string is found at every position
// and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Gives each test its own folder with model/ for inputs and out/ for results. The program runs
// with that folder as its current one, so arguments are relative paths and messages repeat them as
// given, while paths of TIM images found through the model come out absolute, under ModelFolder().
class HostProgram : public ::testing::Test {
protected:
    // Only the model and its two TIM images are copied. The .bmp textures that the model names are
    // not there, so an export that succeeds has not needed them.
    void SetUp() override {
        fs::create_directory(dir.path() / "model");
        fs::create_directory(dir.path() / "out");
        for (const char* name : {"ship.ms3d", "deck.tim", "sail.tim"}) {
            fs::copy_file(kSamples / name, dir.path() / "model" / name);
        }
    }

    ProgramRun Run(const std::vector<std::string>& arguments) { return RunKestrixProgram(arguments, dir.path()); }

    std::string ModelFolder() const { return (dir.path() / "model").string(); }

    // The expected text of a file in data/, for a model in model/.
    std::string Expected(const fs::path& name) const {
        // The folder differs from test to test, so an expected file can hold only the marker; it
        // is filled in here before the whole texts are compared.
        return Replace(ReadFile(kData / name), "@MODEL@", ModelFolder());
    }

    // Lists everything in out/, folders included, by name alone. The order of a directory listing
    // is unspecified, hence the sort; an expected list must be written in the same byte order.
    std::vector<std::string> OutFiles() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() / "out")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Compares the four files of one export with those of the same title in a folder of data/. A
    // mismatch does not stop the loop, so each differing file is reported under its own name.
    // Other files in out/ go unnoticed here; OutFiles is the check for those.
    void ExpectSet(const std::string& title, const fs::path& expectedFolder) const {
        for (const char* extension : {".rsd", ".ply", ".mat", ".grp"}) {
            EXPECT_EQ(ReadFile(dir.path() / "out" / (title + extension)),
                      Expected(expectedFolder / (title + extension)))
                << title << extension;
        }
    }

    // The string is built from the byte range, not from a C string, so zero bytes in the binary
    // model are kept.
    void WriteModel(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        WriteFile(dir.path() / "model" / name, std::string(bytes.begin(), bytes.end()));
    }

    TempDir dir;
};

using Names = std::vector<std::string>;

// The plain case the others vary: with no option but -o, a successful export is silent on both
// streams, exits with 0 and leaves exactly the four files.
TEST_F(HostProgram, ExportsTheSample) {
    const ProgramRun run = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.exitCode, 0);
    // The parentheses keep the commas inside the braces from being taken as separators of the
    // macro's arguments; an empty Names{} needs none.
    EXPECT_EQ(OutFiles(), (Names{"ship.grp", "ship.mat", "ship.ply", "ship.rsd"}));
    ExpectSet("ship", "sample");
}

// -v reports what was written, on stdout; --copy-tims adds each copy.
// The program and its libraries look for libraries in their own folder and
// the system's, never in the folder it is run from.
TEST_F(HostProgram, LoadsNoLibraryFromTheCurrentFolder) {
    // These stand in the folder the program is run from. If the loader took one of them, it would
    // meet text where a library should be, and the run would fail with a message instead of
    // exiting with 0.
    for (const char* name : {"libc.so.6", "libstdc++.so.6", "libpng16.so.16", "libmsModelLib.so"}) {
        WriteFile(dir.path() / name, "not a library");
    }
    const ProgramRun run = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(HostProgram, VerboseExportSaysWhatWasWritten) {
    const ProgramRun run = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "-v", "--copy-tims"});
    EXPECT_EQ(run.err, "");
    // The files written are named as -o gave them, while each copied image is named by its
    // absolute source and its relative target. The copies come after the export's own line, in the
    // order deck, sail.
    EXPECT_EQ(run.out,
              "wrote out/ship.rsd, out/ship.ply, out/ship.mat and out/ship.grp: 4 meshes, 14 polygons, 2 "
              "textures\ncopied " +
                  ModelFolder() + "/deck.tim to out/deck.tim\ncopied " + ModelFolder() + "/sail.tim to out/sail.tim\n");
    EXPECT_EQ(run.exitCode, 0);

    // A model of one triangle checks the singular forms, "1 mesh" and "1 polygon", beside the
    // plural "0 textures".
    WriteModel("tri.ms3d", sample::EncodeMs3d(SmallMs3dModel()));
    const ProgramRun one = Run({"export", "model/tri.ms3d", "-o", "out/tri.rsd", "-v", "--no-textures"});
    EXPECT_EQ(one.out, "wrote out/tri.rsd, out/tri.ply, out/tri.mat and out/tri.grp: 1 mesh, 1 polygon, 0 textures\n");
}

// --quads: the set written holds the quadrangles, in the plug-in's layout,
// with the options that change the files as without them; -v says how many
// triangles were merged. The two halves of the sail, one seen from each
// side, stay triangles.
TEST_F(HostProgram, ExportsTheSampleWithQuadrangles) {
    const ProgramRun run = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--quads", "-v"});
    EXPECT_EQ(run.err, "");
    // The first line still counts the 14 triangles of the model, not the faces written: 10 of them
    // become 5 quadrangles and 4 stay as they are, so 9 faces remain.
    EXPECT_EQ(run.out,
              "wrote out/ship.rsd, out/ship.ply, out/ship.mat and out/ship.grp: 4 meshes, 14 polygons, 2 textures\n"
              "out/ship.rsd: 10 of 14 triangles merged into 5 quadrangles\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(OutFiles(), (Names{"ship.grp", "ship.mat", "ship.ply", "ship.rsd"}));
    ExpectSet("ship", "sample-quads");

    // Lit flat, one face normal per triangle, no groups.
    const ProgramRun plain = Run({"export", "model/ship.ms3d", "-o", "out/plain.rsd", "--no-textures", "--no-colours",
                                  "--flat", "--no-groups", "--quads"});
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(plain.exitCode, 0);
    ExpectSet("plain", "plain-quads");
}

// --tim: each texture's TIM image, in the order of first use, read from
// where it is given and named so by the .rsd; the other files are the
// sample's. A count that is not the model's is refused before any file.
TEST_F(HostProgram, ExportsWithTheTimImagesGiven) {
    // Both images leave model/ and get new names, so neither the texture's folder nor its name
    // leads to them any more. The export can succeed only by using the paths given with --tim.
    fs::create_directory(dir.path() / "tims");
    fs::rename(dir.path() / "model/deck.tim", dir.path() / "tims/planks.tim");
    fs::rename(dir.path() / "model/sail.tim", dir.path() / "tims/canvas.tim");
    const ProgramRun run = Run(
        {"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--tim", "tims/planks.tim", "--tim", "tims/canvas.tim"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    // The expected descriptor is the sample's with two paths exchanged. Expected must fill in the
    // model folder first, because the outer replacements search for the absolute path. The new
    // paths stay relative, just as they were given.
    EXPECT_EQ(ReadFile(dir.path() / "out/ship.rsd"),
              Replace(Replace(Expected("sample/ship.rsd"), ModelFolder() + "/deck.tim", "tims/planks.tim"),
                      ModelFolder() + "/sail.tim", "tims/canvas.tim"));
    // The descriptor differs from the sample's and was compared above, so ExpectSet, which would
    // take it in too, does not fit here.
    for (const char* extension : {".ply", ".mat", ".grp"}) {
        EXPECT_EQ(ReadFile(dir.path() / "out" / ("ship" + std::string(extension))),
                  Expected(fs::path("sample") / ("ship" + std::string(extension))));
    }

    // The first export's files are cleared away, so that the empty list at the end shows that the
    // refused run wrote nothing.
    fs::remove_all(dir.path() / "out");
    fs::create_directory(dir.path() / "out");
    const ProgramRun one = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--tim", "tims/planks.tim"});
    EXPECT_EQ(one.err, "kestrix: model/ship.ms3d: the model uses 2 textures, and --tim gives 1 image\n");
    EXPECT_EQ(one.exitCode, 2);
    EXPECT_EQ(OutFiles(), Names{});
}

// Every box cleared: no TIM image is read, so none needs to be there.
TEST_F(HostProgram, ExportsTheSampleWithEveryOptionOff) {
    // With the image gone, an export with textures on would stop, as
    // MissingTimImageStopsTheExportBeforeAnyFile shows for the other one; here the run must
    // succeed all the same.
    fs::remove(dir.path() / "model/deck.tim");
    const ProgramRun run = Run(
        {"export", "model/ship.ms3d", "-o", "out/plain.rsd", "--no-textures", "--no-colours", "--flat", "--no-groups"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    ExpectSet("plain", "plain");
}

// Textures are left on here, unlike in the -v test of the same model: a model that names none
// needs no TIM image and still gets all four files.
TEST_F(HostProgram, ExportsAModelWithoutTextures) {
    WriteModel("tri.ms3d", sample::EncodeMs3d(SmallMs3dModel()));
    const ProgramRun run = Run({"export", "model/tri.ms3d", "-o", "out/tri.rsd"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    ExpectSet("tri", "tri");
}

TEST_F(HostProgram, MissingTimImageStopsTheExportBeforeAnyFile) {
    // The other image, deck.tim, stays in place. Finding one image is therefore not enough for a
    // file to be started: all the images are looked for before the first file is opened.
    fs::remove(dir.path() / "model/sail.tim");
    const ProgramRun run = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd"});
    // The plug-in's message box text comes first on stderr, then the host's own line, which adds
    // what the box leaves out: the image, the texture that wants it and the folder searched.
    EXPECT_EQ(run.err, kTextureError + ("kestrix: " + ModelFolder() + "/sail.tim: TIM image of texture " +
                                        ModelFolder() + "/sail.bmp not found (looked for sail.tim in " + ModelFolder() +
                                        ", ignoring letter case); no file written\n"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(OutFiles(), Names{});

    // An image that is there but cannot be read stops it the same way.
    fs::create_directory(dir.path() / "model/sail.tim");
    // A folder now has the image's name, so the search finds it but reading it fails. The box text
    // is the same as before, and the host's line says "cannot be read" in place of "not found".
    const ProgramRun unreadable = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd"});
    EXPECT_EQ(unreadable.err, kTextureError + ("kestrix: " + ModelFolder() + "/sail.tim: TIM image of texture " +
                                               ModelFolder() + "/sail.bmp cannot be read; no file written\n"));
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(OutFiles(), Names{});
}

TEST_F(HostProgram, MoreThanEightTexturesStopTheExportBeforeAnyFile) {
    sample::Model model = SmallMs3dModel();
    // Nine textures, t0.bmp to t8.bmp, are one more than the plug-in takes. The model has a single
    // group, so textures count through the materials even where no group uses them. None of the
    // images exists, yet the message is about the number: the count is checked before any image is
    // looked for.
    for (int i = 0; i < 9; ++i)
        model.materials.push_back({"m" + std::to_string(i), {1, 1, 1, 1}, "t" + std::to_string(i) + ".bmp"});
    WriteModel("many.ms3d", sample::EncodeMs3d(model));
    const ProgramRun run = Run({"export", "model/many.ms3d", "-o", "out/many.rsd"});
    EXPECT_EQ(run.err,
              "Texture Error: Process aborted: The model uses more than 8 different textures.\n"
              "kestrix: model/many.ms3d: uses more than 8 different textures; no file written\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(OutFiles(), Names{});
}

// Tests may run as root, who can open a read-only file: a folder of the
// name cannot be opened by anyone.
TEST_F(HostProgram, NamesTheFileThatCouldNotBeOpened) {
    // The files are opened in the order .rsd, .ply, .mat, .grp, so the failure falls on the third:
    // two files are complete by then and .grp is never begun.
    fs::create_directory(dir.path() / "out/ship.mat");
    const ProgramRun run = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd"});
    EXPECT_EQ(run.err,
              "kestrix: out/ship.mat: cannot be opened for writing: it is a folder (out/ship.rsd and out/ship.ply were "
              "written)\n");
    EXPECT_EQ(run.exitCode, 1);
    // The "ship.mat" listed is the folder made above. The two files written before the failure are
    // left in place, whole, as the message tells the user.
    EXPECT_EQ(OutFiles(), (Names{"ship.mat", "ship.ply", "ship.rsd"}));
    EXPECT_EQ(ReadFile(dir.path() / "out/ship.rsd"), Expected("sample/ship.rsd"));
    EXPECT_EQ(ReadFile(dir.path() / "out/ship.ply"), Expected("sample/ship.ply"));
}

// The .rsd fits under the limit, the .ply does not.
TEST_F(HostProgram, NamesTheFileThatCouldNotBeWrittenWhole) {
    // The last argument limits the size of a file the program may write, here to 512 bytes.
    // Without textures the descriptor is short enough to stay below that.
    const ProgramRun run =
        RunKestrixProgram({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--no-textures"}, dir.path(), 512);
    EXPECT_EQ(run.err, "kestrix: out/ship.ply: could not be written whole (out/ship.rsd was written)\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(OutFiles(), (Names{"ship.ply", "ship.rsd"}));
    // The cut file is left behind with exactly the bytes that fitted, and the export goes no
    // further: .mat and .grp are not in the list.
    EXPECT_EQ(ReadFile(dir.path() / "out/ship.ply").size(), 512u);
}

TEST_F(HostProgram, EmptyModelIsRefusedByThePlugIn) {
    // The file itself is well formed, so the host reads it and the refusal comes from the plug-in.
    // Hence exit code 1, a failed export, and not the 2 of a model file that the host refuses to
    // read.
    WriteModel("empty.ms3d", sample::EncodeMs3d(sample::Model{}));
    const ProgramRun run = Run({"export", "model/empty.ms3d", "-o", "out/empty.rsd"});
    EXPECT_EQ(run.err,
              "PlayStation Kestrix: The model is empty!  Nothing exported!\n"
              "kestrix: model/empty.ms3d: the export failed, as the message above says; no file written\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(OutFiles(), Names{});
}

// Each broken file: exit 2, one line naming the file and what is wrong, and
// nothing written.
TEST_F(HostProgram, RefusesBrokenModelFiles) {
    const std::vector<std::uint8_t> valid = sample::EncodeMs3d(SmallMs3dModel());
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    // Takes each proper prefix of a valid file, from 0 bytes to one byte short of the whole, so
    // the cut falls once at every place in the format. The empty error text marks cases whose
    // wording is not compared.
    for (std::size_t size = 0; size < valid.size(); ++size) {
        files.emplace_back("",
                           std::vector<std::uint8_t>(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size)));
    }
    // Each call starts from a fresh valid model and spoils one thing in it, so the message can
    // only be about that. The parameter is a plain function pointer, which the lambdas below
    // convert to because they capture nothing.
    const auto broken = [](void (*breakIt)(sample::Model&)) {
        sample::Model model = SmallMs3dModel();
        breakIt(model);
        return sample::EncodeMs3d(model);
    };
    files.emplace_back("triangle 0 corner 1: vertex index 9 out of range (3 vertices)",
                       broken([](sample::Model& m) { m.triangles[0].vertices[1] = 9; }));
    files.emplace_back("group 0 \"tri\": triangle index 4 (entry 0) out of range (1 triangles)",
                       broken([](sample::Model& m) { m.groups[0].triangles = {4}; }));
    // With one material the valid indices are -1, for none, and 0.
    files.emplace_back("group 0 \"tri\": material index 3 is neither -1 nor one of the 1 materials",
                       broken([](sample::Model& m) { m.groups[0].material = 3; }));
    // The message gives the line feed as a number; printed as it is, it would break the error into
    // two lines and fail the count of newlines below.
    files.emplace_back("material 0 \"red\": texture path holds the control character 0x0A",
                       broken([](sample::Model& m) { m.materials[0].texture = "a\nb.bmp"; }));
    files.emplace_back("version 9 is not read (versions 3 and 4 are)", broken([](sample::Model& m) { m.version = 9; }));

    for (const auto& [error, bytes] : files) {
        WriteModel("broken.ms3d", bytes);
        const ProgramRun run = Run({"export", "model/broken.ms3d", "-o", "out/broken.rsd"});
        const std::string label = error.empty() ? "prefix of " + std::to_string(bytes.size()) + " bytes" : error;
        EXPECT_EQ(run.exitCode, 2) << label;
        // For the prefixes this and the newline count are the whole check of the message: it names
        // the file and takes exactly one line. The spoiled models are also compared word for word.
        EXPECT_TRUE(run.err.starts_with("kestrix: model/broken.ms3d: ")) << label << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << label << ": " << run.err;
        if (!error.empty()) {
            EXPECT_EQ(run.err, "kestrix: model/broken.ms3d: " + error + "\n");
        }
        EXPECT_EQ(OutFiles(), Names{}) << label;
    }
}

TEST_F(HostProgram, RefusesModelsThatCannotBeReadAndOutputsOverInputs) {
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // The outputs refused are the model itself, a TIM image that the export reads, and a
    // descriptor whose ending is that of a companion file. The last is written .PLY to show that
    // letter case does not matter. No case writes anything, so their order is free.
    const Case cases[] = {
        {{"export", "model/none.ms3d", "-o", "out/x.rsd"},
         "kestrix: model/none.ms3d: cannot be read: No such file or directory\n"},
        {{"export", "model", "-o", "out/x.rsd"}, "kestrix: model: cannot be read: Is a directory\n"},
        {{"info", "model/none.ms3d"}, "kestrix: model/none.ms3d: cannot be read: No such file or directory\n"},
        {{"export", "model/ship.ms3d", "-o", "model/ship.ms3d"},
         "kestrix: model/ship.ms3d: the export would write over model/ship.ms3d\n"},
        {{"export", "model/ship.ms3d", "-o", "model/deck.tim"},
         "kestrix: model/deck.tim: the export would write over " + ModelFolder() + "/deck.tim\n"},
        {{"export", "model/ship.ms3d", "-o", "out/ship.PLY"},
         "kestrix: out/ship.PLY: the descriptor cannot end in .ply, .mat or .grp: a companion file would be written "
         "over it\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Run(c.arguments);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.exitCode, 2) << c.err;
    }
    // The refusal must come before the output is opened, since opening it for writing could
    // already have emptied the model; comparing it with the sample shows it is unchanged.
    EXPECT_EQ(ReadFile(dir.path() / "model/ship.ms3d"), ReadFile(kSamples / "ship.ms3d"));
    EXPECT_EQ(OutFiles(), Names{});
}

TEST_F(HostProgram, CopiesTimImagesBesideTheDescriptorButNeverOverOthers) {
    const ProgramRun run = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--copy-tims"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(OutFiles(), (Names{"deck.tim", "sail.tim", "ship.grp", "ship.mat", "ship.ply", "ship.rsd"}));
    EXPECT_EQ(ReadFile(dir.path() / "out/deck.tim"), ReadFile(kSamples / "deck.tim"));
    EXPECT_EQ(ReadFile(dir.path() / "out/sail.tim"), ReadFile(kSamples / "sail.tim"));

    // Again, over copies of the same content: nothing to do.
    EXPECT_EQ(Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--copy-tims"}).exitCode, 0);

    // The name is the same but the content now differs from the model's image. That difference,
    // not the mere presence of the file, is what turns the silent repeat above into a refusal.
    WriteFile(dir.path() / "out/sail.tim", "another image");
    const ProgramRun clash = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--copy-tims"});
    EXPECT_EQ(clash.err, "kestrix: cannot copy " + ModelFolder() +
                             "/sail.tim beside the descriptor: out/sail.tim is a different file of that name\n");
    EXPECT_EQ(clash.exitCode, 1);
    // The file that was in the way keeps its content.
    EXPECT_EQ(ReadFile(dir.path() / "out/sail.tim"), "another image");
}

TEST_F(HostProgram, InfoShowsWhatThePlugInWillSee) {
    // An export from this folder would now stop, but info only describes the model, so it still
    // exits with 0 and says nothing on stderr.
    fs::remove(dir.path() / "model/sail.tim");
    const ProgramRun run = Run({"info", "model/ship.ms3d"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, Expected("ship.info"));
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(HostProgram, ListsThePlugIns) {
    const ProgramRun run = Run({"plugins"});
    EXPECT_EQ(run.out, "msKestrix.so: export plug-in, menu title \"PlayStation RSD...\"\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, 0);

    // This is a real library that lies beside the program, so loading it works and the missing
    // CreatePlugIn is what gets reported. A text file here would fail earlier, for another reason.
    const std::string notAPlugIn = (fs::path(KESTRIX_PROGRAM).parent_path() / "libmsModelLib.so").string();
    const ProgramRun other = Run({"export", "model/ship.ms3d", "-o", "out/ship.rsd", "--plugin", notAPlugIn});
    EXPECT_EQ(other.err, "kestrix: " + notAPlugIn + ": not a plug-in: it has no CreatePlugIn\n");
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_EQ(OutFiles(), Names{});
}

TEST_F(HostProgram, UsageErrorsHelpAndVersion) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out;  // "*": anything
        std::string err;
    };
    // The files a.tim and out/x.rsd do not exist, and no message mentions that: a wrong command
    // line is refused before any file is looked at. Usage errors go to stderr with exit code 2,
    // help and version to stdout with 0.
    const Case cases[] = {
        {{}, 2, "", "kestrix: a subcommand is needed (see 'kestrix --help')\n"},
        {{"convert"}, 2, "", "kestrix: unknown subcommand convert (see 'kestrix --help')\n"},
        {{"export", "model/ship.ms3d"},
         2,
         "",
         "kestrix: export: -o OUT is needed: the descriptor (.rsd) to write (see 'kestrix export --help')\n"},
        {{"export", "model/ship.ms3d", "-o", "out/x.rsd", "--smooth"},
         2,
         "",
         "kestrix: export: unknown option --smooth (see 'kestrix export --help')\n"},
        {{"export", "model/ship.ms3d", "-o", "out/x.rsd", "--tim", "a.tim", "--make-tims"},
         2,
         "",
         "kestrix: export: --tim gives the TIM images that --make-tims would make: give one of them (see 'kestrix "
         "export --help')\n"},
        {{"export", "model/ship.ms3d", "-o", "out/x.rsd", "--tim", "a.tim", "--no-textures"},
         2,
         "",
         "kestrix: export: --tim needs textures: leave out --no-textures (see 'kestrix export --help')\n"},
        {{"info"}, 2, "", "kestrix: info: MODEL is needed (see 'kestrix info --help')\n"},
        {{"preview", "out/x.rsd"}, 2, "", "kestrix: preview: -o VIEW.png is needed (see 'kestrix preview --help')\n"},
        {{"--version"}, 0, "kestrix 1.0.0\n", ""},
        {{"--help"}, 0, "*", ""},
        {{"export", "--help"}, 0, "*", ""},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Run(c.arguments);
        // The printed argument list tells which case failed, as the loop goes on through the
        // others.
        const std::string label = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << label;
        // Only the help texts are left open, so they can be reworded without touching this table;
        // their stderr must still be empty.
        if (c.out != "*") {
            EXPECT_EQ(run.out, c.out) << label;
        }
        EXPECT_EQ(run.err, c.err) << label;
    }
    // One check after the loop covers all the cases, since nothing between them clears out/.
    EXPECT_EQ(OutFiles(), Names{});
}

}  // namespace
