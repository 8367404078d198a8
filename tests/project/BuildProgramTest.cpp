// `kestrix build` run as a user runs it, exporting each model through the
// plug-in: what one build makes, what the next remakes, side by side, a
// failing model, a build stopped by Ctrl-C, and the command line. Durations
// in what it prints are shown as "N ms".
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <map>

#include <gtest/gtest.h>

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

const fs::path kSamples = KESTRIX_SAMPLES;

// A raft of one quadrangle textured with deck.png, and a flag textured with
// sail.png, beside the sample ship textured with both.
constexpr const char* kRaftObj =
    "mtllib raft.mtl\nv 0 0 0\nv 64 0 0\nv 64 0 32\nv 0 0 32\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl planks\n"
    "f 1/1 2/2 3/3 4/4\n";
constexpr const char* kRaftMtl = "newmtl planks\nKd 1 1 1\nmap_Kd deck.png\n";
constexpr const char* kFlagObj =
    "mtllib flag.mtl\nv 0 0 0\nv 64 0 0\nv 0 64 0\nvt 0 0\nvt 1 0\nvt 0 1\nusemtl cloth\nf 1/1 2/2 3/3\n";
constexpr const char* kFlagMtl = "newmtl cloth\nKd 1 1 1\nmap_Kd sail.png\n";

constexpr const char* kThreeModels =
    "[models]\nship = \"models/ship.ms3d\"\nraft = \"models/raft.obj\"\n"
    "flag = \"models/flag.obj\"\n";

// "12 ms" and "1.4 s" as "N ms".
std::string WithoutDurations(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        const bool number = end > i && (i == 0 || !std::isalnum(static_cast<unsigned char>(text[i - 1])));
        std::size_t unit = end;
        if (number && unit + 1 < text.size() && text[unit] == '.' &&
            std::isdigit(static_cast<unsigned char>(text[unit + 1])))
            unit += 2;
        const std::string_view rest = std::string_view(text).substr(unit);
        const std::size_t length = rest.starts_with(" ms") ? 3 : rest.starts_with(" s") ? 2 : 0;
        const bool ends =
            length > 0 && (rest.size() == length || !std::isalnum(static_cast<unsigned char>(rest[length])));
        if (number && ends) {
            shown += "N ms";
            i = unit + length;
        } else if (end > i) {
            shown.append(text, i, end - i);
            i = end;
        } else {
            shown += text[i++];
        }
    }
    return shown;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class BuildProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Path("models"));
        for (const char* name : {"ship.ms3d", "deck.png", "sail.png"})
            fs::copy_file(kSamples / "pictures" / name, Path("models") / name);
        Write("models/raft.obj", kRaftObj);
        Write("models/raft.mtl", kRaftMtl);
        Write("models/flag.obj", kFlagObj);
        Write("models/flag.mtl", kFlagMtl);
        Write("kestrix.toml", kThreeModels);
    }

    fs::path Path(const std::string& name) const { return dir.path() / name; }
    void Write(const std::string& name, const std::string& text) const { WriteFile(Path(name), text); }
    void Append(const std::string& name, const std::string& text) const { Write(name, ReadFile(Path(name)) + text); }

    ProgramRun Run(const std::vector<std::string>& arguments) const { return RunKestrixProgram(arguments, dir.path()); }
    ProgramRun Build(const std::vector<std::string>& options = {"-j", "1"}) const {
        std::vector<std::string> arguments{"build"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return Run(arguments);
    }

    // Every file below a folder, by its path from it, with its bytes.
    std::map<std::string, std::string> Files(const std::string& folder = "out") const {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Path(folder))) {
            if (entry.is_regular_file())
                files[entry.path().lexically_relative(Path(folder)).generic_string()] = ReadFile(entry.path());
        }
        return files;
    }
    std::map<std::string, fs::file_time_type> Times() const {
        std::map<std::string, fs::file_time_type> times;
        for (const fs::directory_entry& entry : fs::directory_iterator(Path("out")))
            times[entry.path().filename().string()] = entry.last_write_time();
        return times;
    }

    // The set and TIM images that `kestrix export --make-tims` makes of a
    // model on its own, in direct/.
    std::map<std::string, std::string> ExportAlone(const std::string& model, const std::string& name,
                                                   std::vector<std::string> options = {}) const {
        fs::remove_all(Path("direct"));
        fs::create_directories(Path("direct"));
        std::vector<std::string> arguments{"export", model, "-o", "direct/" + name + ".rsd"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProgramRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return Files("direct");
    }

    TempDir dir;
};

std::string Descriptor(const std::string& title, const std::vector<std::string>& tims) {
    std::string text = "# Created by MilkShape Kestrix V1.0 by Pellory\n@RSD940102\nPLY=" + title +
                       ".ply\nMAT=" + title + ".mat\nGRP=" + title +
                       ".grp\n# Number of Texture Files\nNTEX=" + std::to_string(tims.size()) + "\n";
    for (std::size_t k = 0; k < tims.size(); ++k) text += "TEX[" + std::to_string(k) + "]=" + tims[k] + "\n";
    return text;
}

// Three models share two pictures: one TIM image each, placed once, every
// set naming its images beside it; the images and the ship's set are what
// `export --make-tims` makes of the ship alone. A second build writes
// nothing and says so.
TEST_F(BuildProgram, ModelsSharingPicturesShareTheirTimImages) {
    const ProgramRun run = Build();
    EXPECT_EQ(WithoutDurations(run.out),
              "no build state in out: building everything\n"
              "deck.tim: made in N ms, 64 x 32 4-bit at 320,0, palette at 320,511 (new)\n"
              "sail.tim: made in N ms, 32 x 32 4-bit at 336,0, palette at 336,511 (new)\n"
              "ship: exported and linked in N ms (new)\n"
              "raft: exported and linked in N ms (new)\n"
              "flag: exported and linked in N ms (new)\n"
              "built 3 models and 2 TIM images (N ms)\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::map<std::string, std::string> files = Files();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  ".kestrix-state", "deck.tim",      "flag.grp", "flag.mat", "flag.ply", "flag.rsd", "flag.tmd",
                  "manifest.h",     "manifest.json", "raft.grp", "raft.mat", "raft.ply", "raft.rsd", "raft.tmd",
                  "sail.tim",       "ship.grp",      "ship.mat", "ship.ply", "ship.rsd", "ship.tmd", "vram.png"}));
    EXPECT_EQ(files["ship.rsd"], Descriptor("ship", {"deck.tim", "sail.tim"}));
    EXPECT_EQ(files["raft.rsd"], Descriptor("raft", {"deck.tim"}));
    EXPECT_EQ(files["flag.rsd"], Descriptor("flag", {"sail.tim"}));

    std::map<std::string, std::string> alone = ExportAlone("models/ship.ms3d", "ship", {"--make-tims"});
    for (const char* name : {"deck.tim", "sail.tim", "ship.ply", "ship.mat", "ship.grp"})
        EXPECT_EQ(files[name], alone[name]) << name;
    const ProgramRun check = Run({"check", "out/ship.tmd", "--tim", "out/deck.tim", "--tim", "out/sail.tim"});
    EXPECT_EQ(check.out, "out/ship.tmd: no errors, no warnings\n");

    const std::map<std::string, fs::file_time_type> times = Times();
    const ProgramRun again = Build({});
    EXPECT_EQ(WithoutDurations(again.out), "nothing to do: 3 models and 2 TIM images up to date (N ms)\n");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Times(), times);
}

// A picture's bytes changed: its image is made again in its place, and the
// sets that use it are exported again; the rest is left alone.
TEST_F(BuildProgram, AChangedPictureRemakesItsImageAndTheSetsThatUseItAlone) {
    ASSERT_EQ(Build().exitCode, 0);
    const std::map<std::string, fs::file_time_type> before = Times();
    Append("models/sail.png", "trailing bytes, which no reader looks at");
    const ProgramRun run = Build();
    EXPECT_EQ(WithoutDurations(run.out),
              "sail.tim: made in N ms, 32 x 32 4-bit at 336,0, palette at 336,511 (its picture changed)\n"
              "ship: exported and linked in N ms (models/sail.png changed)\n"
              "flag: exported and linked in N ms (models/sail.png changed)\n"
              "built 2 models and 1 TIM image; 1 model and 1 TIM image up to date (N ms)\n");
    EXPECT_EQ(run.exitCode, 0);
    const std::map<std::string, fs::file_time_type> after = Times();
    for (const char* name : {"deck.tim", "raft.rsd", "raft.ply", "raft.mat", "raft.grp", "raft.tmd", "vram.png"})
        EXPECT_EQ(after.at(name), before.at(name)) << name;
    for (const char* name : {"sail.tim", "ship.ply", "flag.ply", ".kestrix-state"})
        EXPECT_NE(after.at(name), before.at(name)) << name;
}

// A model added first in the file, whose picture would be placed first
// afresh, goes into the memory left free: the others keep their places
// until --relayout.
TEST_F(BuildProgram, AnAddedModelKeepsTheOthersPlaces) {
    ASSERT_EQ(Build().exitCode, 0);
    const std::map<std::string, std::string> before = Files();
    fs::copy_file(Path("models/deck.png"), Path("models/hull.png"));
    Append("models/hull.png", "another picture of the same size");
    Write("models/hull.obj", Replaced(kRaftObj, "raft", "hull"));
    Write("models/hull.mtl", Replaced(kRaftMtl, "deck", "hull"));
    Write("kestrix.toml", std::string("[models]\nhull = \"models/hull.obj\"\n") + (kThreeModels + 9));
    const ProgramRun run = Build();
    EXPECT_EQ(WithoutDurations(run.out),
              "hull.tim: made in N ms, 64 x 32 4-bit at 344,0, palette at 352,511 (new)\n"
              "hull: exported and linked in N ms (new)\n"
              "built 1 model and 1 TIM image; 3 models and 2 TIM images up to date (N ms)\n");
    EXPECT_EQ(run.exitCode, 0);
    std::map<std::string, std::string> after = Files();
    for (const char* name : {"deck.tim", "sail.tim", "ship.rsd", "ship.ply", "raft.tmd", "flag.tmd"})
        EXPECT_EQ(after[name], before.at(name)) << name;

    const ProgramRun afresh = Build({"-j", "1", "--relayout"});
    EXPECT_EQ(WithoutDurations(afresh.out),
              "hull.tim: made in N ms, 64 x 32 4-bit at 320,0, palette at 320,511 (moved from 344,0 352,511)\n"
              "deck.tim: made in N ms, 64 x 32 4-bit at 336,0, palette at 336,511 (moved from 320,0 320,511)\n"
              "sail.tim: made in N ms, 32 x 32 4-bit at 352,0, palette at 352,511 (moved from 336,0 336,511)\n"
              "hull: exported and linked in N ms (its TIM images moved)\n"
              "ship: exported and linked in N ms (its TIM images moved)\n"
              "raft: exported and linked in N ms (its TIM images moved)\n"
              "flag: exported and linked in N ms (its TIM images moved)\n"
              "built 4 models and 3 TIM images (N ms)\n");
}

// A model that fails leaves its files of the last build as they were; the
// others are built, and the build ends with 1, naming it. It fails in the
// plan when its file cannot be read, in the export when the plug-in
// refuses it.
TEST_F(BuildProgram, AFailingModelLeavesTheOthersBuilt) {
    ASSERT_EQ(Build().exitCode, 0);
    const std::map<std::string, std::string> before = Files();
    Write("models/ship.ms3d", "not a model");
    Append("models/raft.obj", "# changed\n");
    const ProgramRun run = Build();
    EXPECT_EQ(WithoutDurations(run.out),
              "ship: failed\n"
              "raft: exported and linked in N ms (models/raft.obj changed)\n"
              "built 1 model; 1 model and 2 TIM images up to date (N ms)\n"
              "failed: ship\n");
    EXPECT_EQ(run.err,
              "kestrix: models/ship.ms3d: not an .ms3d model: shorter than its 14-byte header\n"
              "out/raft.mat: warning: 6 texture coordinates equal to the image's width or height moved onto its last "
              "texel (--keep-uv keeps them)\n");
    EXPECT_EQ(run.exitCode, 1);
    std::map<std::string, std::string> after = Files();
    for (const char* name : {"ship.rsd", "ship.ply", "ship.mat", "ship.grp", "ship.tmd", "deck.tim", "sail.tim"})
        EXPECT_EQ(after[name], before.at(name)) << name;

    // Nine textures, one more than the plug-in takes: the images are made,
    // the export refuses the model. The ship's own bytes again are what its
    // files stand for.
    fs::copy_file(kSamples / "pictures/ship.ms3d", Path("models/ship.ms3d"), fs::copy_options::overwrite_existing);
    std::string obj = "mtllib many.mtl\nv 0 0 0\nv 100 0 0\nv 0 100 0\nvt 0 0\nvt 1 0\nvt 0 1\n";
    std::string mtl;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "t" + std::to_string(i);
        fs::copy_file(Path("models/sail.png"), Path("models/" + name + ".png"));
        Append("models/" + name + ".png", name);
        mtl += "newmtl " + name + "\nmap_Kd " + name + ".png\n";
        obj += "usemtl " + name + "\nf 1/1 2/2 3/3\n";
    }
    Write("models/many.obj", obj);
    Write("models/many.mtl", mtl);
    Append("kestrix.toml", "many = \"models/many.obj\"\n");
    const ProgramRun many = Build();
    std::string expected;
    for (int i = 0; i < 9; ++i) {
        expected += "t" + std::to_string(i) + ".tim: made in N ms, 32 x 32 4-bit at " + std::to_string(344 + 8 * i) +
                    ",0, palette at " + std::to_string(352 + 16 * i) + ",511 (new)\n";
    }
    EXPECT_EQ(
        WithoutDurations(many.out),
        expected + "many: failed\nbuilt 9 TIM images; 3 models and 2 TIM images up to date (N ms)\nfailed: many\n");
    EXPECT_EQ(many.err,
              "kestrix: Texture Error: Process aborted: The model uses more than 8 different textures.\n"
              "kestrix: models/many.obj: uses more than 8 different textures; no file written\n");
    EXPECT_EQ(many.exitCode, 1);
    EXPECT_FALSE(fs::exists(Path("out/many.rsd")));
}

// Models side by side give the files of one at a time, byte for byte, with
// each option the export takes; each set is the one `kestrix export
// --make-tims` makes with those options, the TIM images of the same sizes.
TEST_F(BuildProgram, JobsSideBySideMakeTheSameFilesAsOneAtATime) {
    Write("kestrix.toml", R"([models.ship]
file = "models/ship.ms3d"

[models.ship-quads]
file = "models/ship.ms3d"
quads = true

[models.ship-flat]
file = "models/ship.ms3d"
smooth = false
groups = false
scale = 2.5

[models.ship-plain]
file = "models/ship.ms3d"
textures = false
colours = false

[models.ship-fit]
file = "models/ship.ms3d"
fit = 500
max-polygons = 8

[models.ship-as-is]
file = "models/ship.ms3d"
as-is = true

[models.ship-small]
file = "models/ship.ms3d"
texture-size = 16

[models.raft]
file = "models/raft.obj"
bpp = 8

[models.painted]
file = "models/painted.obj"
vertex-colours = true

[models.flag]
file = "models/flag.obj"
link = false

[tmd.fleet]
models = ["ship", "raft", "ship-quads"]
)");
    // The raft, its corners red, green, blue and white.
    Write("models/painted.obj",
          Replaced(Replaced(Replaced(Replaced(Replaced(kRaftObj, "raft", "painted"), "v 0 0 0\n", "v 0 0 0 1 0 0\n"),
                                     "v 64 0 0\n", "v 64 0 0 0 1 0\n"),
                            "v 64 0 32\n", "v 64 0 32 0 0 1\n"),
                   "v 0 0 32\n", "v 0 0 32 1 1 1\n"));
    Write("models/painted.mtl", kRaftMtl);
    const ProgramRun one = Build({"-j", "1"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const std::map<std::string, std::string> files = Files();
    EXPECT_EQ(files.count("flag.tmd"), 0u);
    EXPECT_EQ(files.count("deck_2.tim"), 1u);  // the raft's deck at 8 bits
    fs::remove_all(Path("out"));
    const ProgramRun eight = Build({"-j", "8"});
    EXPECT_EQ(eight.exitCode, 0) << eight.err;
    EXPECT_EQ(Files(), files);

    struct Variant {
        std::string name;
        std::string model;
        std::vector<std::string> options;
    };
    const Variant variants[] = {
        {"ship", "ship.ms3d", {"--make-tims"}},
        {"ship-quads", "ship.ms3d", {"--make-tims", "--quads"}},
        {"ship-flat", "ship.ms3d", {"--make-tims", "--flat", "--no-groups", "--scale", "2.5"}},
        {"ship-plain", "ship.ms3d", {"--no-textures", "--no-colours"}},
        {"ship-fit", "ship.ms3d", {"--make-tims", "--fit", "500", "--max-polygons", "8"}},
        {"ship-as-is", "ship.ms3d", {"--make-tims", "--as-is"}},
        {"ship-small", "ship.ms3d", {"--make-tims", "--texture-size", "16"}},
        {"raft", "raft.obj", {"--make-tims", "--bpp", "8"}},
        {"painted", "painted.obj", {"--make-tims", "--vertex-colours"}},
    };
    for (const Variant& variant : variants) {
        std::map<std::string, std::string> alone =
            ExportAlone("models/" + variant.model, variant.name, variant.options);
        for (const char* extension : {".ply", ".mat", ".grp"}) {
            EXPECT_EQ(files.at(variant.name + extension), alone[variant.name + extension]) << variant.name << extension;
        }
    }
    EXPECT_EQ(files.at("ship-plain.rsd"), Descriptor("ship-plain", {}));
}

// Runs the program with its stdout on a pipe, in a process group of its
// own as a terminal's foreground job is: Ctrl-C (SIGINT to the whole group,
// the exports it runs too) is sent as soon as it says that a model is done.
ProgramRun RunAndInterrupt(const std::vector<std::string>& arguments, const fs::path& folder) {
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    std::vector<std::string> argv{KESTRIX_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, 0) < 0 || dup2(pipe[1], 1) < 0 || dup2(null, 2) < 0 || chdir(folder.c_str()) != 0)
            _exit(127);
        close(pipe[0]);
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    close(pipe[1]);
    setpgid(child, child);  // whichever of the two runs first
    ProgramRun run;
    bool sent = false;
    char buffer[4096];
    for (ssize_t count; (count = read(pipe[0], buffer, sizeof buffer)) > 0;) {
        run.out.append(buffer, static_cast<std::size_t>(count));
        if (!sent && run.out.find("exported and linked") != std::string::npos) {
            kill(-child, SIGINT);
            sent = true;
        }
    }
    close(pipe[0]);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// Ctrl-C lets the running exports finish (none fails) and starts no other:
// no file is left half-written, and the next build trusts the state and
// goes on from there, to the files of a build never stopped.
TEST_F(BuildProgram, CtrlCLeavesWholeFilesAndAStateTheNextBuildTrusts) {
    std::string project = "[models]\n";
    for (int i = 1; i <= 60; ++i) project += "m" + std::to_string(i) + " = \"models/ship.ms3d\"\n";
    Write("kestrix.toml", project);
    const ProgramRun stopped = RunAndInterrupt({"build", "-j", "6"}, dir.path());
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_NE(stopped.out.find("\nstopped: "), std::string::npos) << stopped.out;
    EXPECT_EQ(stopped.out.find("failed"), std::string::npos) << stopped.out;
    for (const fs::directory_entry& entry : fs::directory_iterator(Path("out"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(entry.is_regular_file()) << name;
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }

    const ProgramRun next = Build({"-j", "2"});
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_EQ(next.out.find("building everything"), std::string::npos) << next.out;
    EXPECT_NE(next.out.find(" models and 2 TIM images up to date"), std::string::npos) << next.out;
    const std::map<std::string, std::string> resumed = Files();
    fs::remove_all(Path("out"));
    ASSERT_EQ(Build({"-j", "2"}).exitCode, 0);
    EXPECT_EQ(Files(), resumed);
}

// --init writes a starter that builds; --clean removes what the build made
// and nothing else.
TEST_F(BuildProgram, InitAndClean) {
    fs::remove(Path("kestrix.toml"));
    const ProgramRun init = Build({"--init"});
    EXPECT_EQ(init.out, "wrote kestrix.toml, with a table for each of 3 model files found\n");
    EXPECT_EQ(init.exitCode, 0);
    const ProgramRun again = Build({"--init"});
    EXPECT_EQ(again.err, "kestrix: kestrix.toml: a project file stands there already; it was left as it is\n");
    EXPECT_EQ(again.exitCode, 2);

    ASSERT_EQ(Build().exitCode, 0);
    Write("out/notes.txt", "the user's own");
    const ProgramRun clean = Build({"--clean"});
    EXPECT_EQ(clean.out, "removed 21 files that the build made in out\n");
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"notes.txt", "the user's own"}}));
}

TEST_F(BuildProgram, UsageAndProjectFileErrors) {
    Write("bad.toml", "[models.ship]\nfile = \"models/ship.ms3d\"\nquads = \"yes\"\ncolors = false\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    const Case cases[] = {
        {{"a.toml", "b.toml"},
         "kestrix: build: one project file at most, not b.toml too (see 'kestrix build --help')\n"},
        {{"-j", "0"}, "kestrix: build: -j takes a number of jobs from 1 to 1024, not 0 (see 'kestrix build --help')\n"},
        {{"-j", "2x"},
         "kestrix: build: -j takes a number of jobs from 1 to 1024, not 2x (see 'kestrix build --help')\n"},
        {{"--clean", "--init"}, "kestrix: build: --clean and --init do not go together (see 'kestrix build --help')\n"},
        {{"--relayout", "--clean"},
         "kestrix: build: --relayout builds, and --clean does not (see 'kestrix build --help')\n"},
        {{"none.toml"}, "kestrix: none.toml: no project file (kestrix build --init writes one)\n"},
        {{"bad.toml"},
         "bad.toml:3: error: models.ship.quads: expected true or false, not a string\n"
         "bad.toml:4: error: models.ship.colors: unknown key; did you mean colours?\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = Build(c.arguments);
        EXPECT_EQ(run.err, c.err) << c.arguments[0];
        EXPECT_EQ(run.out, "") << c.arguments[0];
        EXPECT_EQ(run.exitCode, 2) << c.arguments[0];
    }
    EXPECT_FALSE(fs::exists(Path("out")));
}

// The samples' project, as the README builds it: the ship from its pictures
// and from ship.glb, which holds the same pictures, share both images.
TEST(SampleProject, BuildsWithOneImageOfEachPicture) {
    TempDir dir;
    fs::copy(kSamples, dir.path() / "samples", fs::copy_options::recursive);
    const ProgramRun run = RunKestrixProgram({"build", "samples/kestrix.toml", "-j", "2"}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const char* set : {"ship.rsd", "boat.rsd"}) {
        const std::string text = ReadFile(dir.path() / "out/sample" / set);
        EXPECT_NE(text.find("NTEX=2\nTEX[0]=deck.tim\nTEX[1]=sail.tim\n"), std::string::npos) << set;
    }
    std::vector<std::string> tims;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() / "out/sample")) {
        if (entry.path().extension() == ".tim") tims.push_back(entry.path().filename().string());
    }
    std::sort(tims.begin(), tims.end());
    EXPECT_EQ(tims, (std::vector<std::string>{"deck.tim", "sail.tim"}));
    const ProgramRun check = RunKestrixProgram(
        {"check", "out/sample/fleet.tmd", "--tim", "out/sample/deck.tim", "--tim", "out/sample/sail.tim"}, dir.path());
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const ProgramRun again = RunKestrixProgram({"build", "samples/kestrix.toml"}, dir.path());
    EXPECT_EQ(WithoutDurations(again.out), "nothing to do: 2 models, 2 TIM images and 1 TMD up to date (N ms)\n");
}

}  // namespace
