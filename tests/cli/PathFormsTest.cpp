// Every subcommand that writes, run as a user runs it, with each form of
// output path and each form of input path: it writes its files whole, or it
// fails with a line on stderr that names the path, exit code 1 or 2 and
// nothing written. Never an uncaught exception, never half a file.
#include "tests/host/ProgramRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunKestrixProgram;
using testing_support::TempDir;

// Sample files are only copied from here; the program itself runs in temporary folders.
const fs::path kSamples = KESTRIX_SAMPLES;

// What a command reads: the sample with its TIM images, the sample textured
// from pictures alone, or an RSD set exported from the sample with its
// images beside it.
enum class Kit { TimImages, Pictures, RsdSet };

// The rsdSet folder matters only for Kit::RsdSet; the other kits come straight from the samples. A
// Kit value added without its own case would leave the switch and get the files of the RSD set.
std::vector<fs::path> KitFiles(Kit kit, const fs::path& rsdSet) {
    switch (kit) {
        case Kit::TimImages:
            // One kit serves both the .ms3d and the .gltf writer, so it also carries ship.bin,
            // which goes with the glTF file.
            return {kSamples / "ship.ms3d", kSamples / "ship.gltf", kSamples / "ship.bin", kSamples / "deck.tim",
                    kSamples / "sail.tim"};
        case Kit::Pictures:
            return {kSamples / "pictures/ship.ms3d", kSamples / "pictures/deck.png", kSamples / "pictures/sail.png"};
        case Kit::RsdSet:
            break;
    }
    std::vector<fs::path> files;
    for (const char* name : {"set.rsd", "set.ply", "set.mat", "set.grp", "deck.tim", "sail.tim"}) {
        files.push_back(rsdSet / name);
    }
    return files;
}

// "out/my set.rsd" gives "out/my set"; "taken" stays.
std::string Stem(const std::string& path) {
    // A dot before the last slash belongs to a folder, not to an extension. In "./taken" the dot
    // is at 0 and the slash at 1, so the path stays whole; in "./set.rsd" the last dot is at 5 and
    // the result is "./set".
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

// "out/my set.rsd" with "deck.tim" gives "out/deck.tim". A bare "set.rsd" has an empty parent,
// which leaves just "deck.tim", and an absolute path stays absolute.
std::string Beside(const std::string& path, const std::string& name) {
    return (fs::path(path).parent_path() / name).string();
}

using Arguments = std::vector<std::string>;

// One row of the table of commands under test. The input must be a file name that KitFiles yields
// for the kit, and the name ends up in the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Writer {
    const char* name;
    Kit kit;
    std::string input;   // the file read, as the kit names it
    std::string output;  // the file written, as a user would name it
    std::function<Arguments(const std::string& input, const std::string& output)> arguments;
    // Paths come back in the form of the output given, relative to the working folder or absolute;
    // Check resolves them.
    std::function<std::vector<std::string>(const std::string& output)> written;  // every file made for output
};

std::vector<std::string> SetFiles(const std::string& output) {
    const std::string stem = Stem(output);
    return {output, stem + ".ply", stem + ".mat", stem + ".grp"};
}

// Takes the first list by value, so the appending works on a copy that is then returned.
std::vector<std::string> With(std::vector<std::string> files, const std::vector<std::string>& more) {
    files.insert(files.end(), more.begin(), more.end());
    return files;
}

// The images keep their own names whatever the set is called: "out/set.rsd" comes with
// "out/deck.tim" and "out/sail.tim".
std::vector<std::string> SetAndImages(const std::string& output) {
    return With(SetFiles(output), {Beside(output, "deck.tim"), Beside(output, "sail.tim")});
}

// Used both for the --vram-map argument and for the list of expected files, so the two cannot
// drift apart.
std::string MapOf(const std::string& output) {
    return Stem(output) + ".png";
}

const Writer kWriters[] = {
    {"Export", Kit::TimImages, "ship.ms3d", "set.rsd",
     [](const std::string& in, const std::string& out) {
         return Arguments{"export", in, "-o", out};
     },
     SetFiles},
    {"ExportCopyTims", Kit::TimImages, "ship.ms3d", "set.rsd",
     [](const std::string& in, const std::string& out) {
         return Arguments{"export", in, "-o", out, "--copy-tims"};
     },
     SetAndImages},
    {"ExportLink", Kit::TimImages, "ship.ms3d", "set.rsd",
     [](const std::string& in, const std::string& out) {
         return Arguments{"export", in, "-o", out, "--link"};
     },
     [](const std::string& out) { return With(SetFiles(out), {Stem(out) + ".tmd"}); }},
    {"ExportMakeTims", Kit::Pictures, "ship.ms3d", "set.rsd",
     [](const std::string& in, const std::string& out) {
         return Arguments{"export", in, "-o", out, "--make-tims"};
     },
     SetAndImages},
    {"ExportMakeTimsLinkMap", Kit::Pictures, "ship.ms3d", "set.rsd",
     [](const std::string& in, const std::string& out) {
         // The map follows the form of the output path. For "missing/set.rsd" it is asked for in
         // the missing folder too; for "taken" it becomes "taken.png" in the working folder
         // itself, where the comparison of snapshots would catch it if the failing run wrote it.
         return Arguments{"export", in, "-o", out, "--make-tims", "--link", "--vram-map", MapOf(out)};
     },
     [](const std::string& out) {
         return With(SetAndImages(out), {Stem(out) + ".tmd", MapOf(out)});
     }},
    {"ExportGltfMakeTims", Kit::TimImages, "ship.gltf", "set.rsd",
     [](const std::string& in, const std::string& out) {
         return Arguments{"export", in, "-o", out, "--make-tims"};
     },
     SetAndImages},
    {"Tim", Kit::Pictures, "deck.png", "made.tim",
     [](const std::string& in, const std::string& out) {
         return Arguments{"tim", in, "-o", out};
     },
     [](const std::string& out) { return std::vector<std::string>{out}; }},
    {"Vram", Kit::TimImages, "deck.tim", "map.png",
     [](const std::string& in, const std::string& out) {
         return Arguments{"vram", in, "-o", out};
     },
     [](const std::string& out) { return std::vector<std::string>{out}; }},
    {"Link", Kit::RsdSet, "set.rsd", "model.tmd",
     [](const std::string& in, const std::string& out) {
         return Arguments{"link", in, "-o", out};
     },
     [](const std::string& out) { return std::vector<std::string>{out}; }},
    {"Preview", Kit::RsdSet, "set.rsd", "view.png",
     [](const std::string& in, const std::string& out) {
         return Arguments{"preview", in, "-o", out};
     },
     [](const std::string& out) { return std::vector<std::string>{out}; }},
};

// A path as a user types it, for a file in the working folder's tree; the
// last two name no file that can be read or written.
struct PathForm {
    const char* name;
    // Only the absolute forms need the working folder, because the program is started in it and
    // resolves the other paths from there.
    std::function<std::string(const fs::path& work, const std::string& file)> make;
    bool valid = true;
};

// The folders named here have to agree with MakeWorkingFolder: "out", "abs" and "taken" are
// created there, and "missing" must not be. With spaces, "set.rsd" becomes "my set.rsd", so its
// companions are expected as "my set.ply" and so on.
const PathForm kOutputForms[] = {
    {"bare name", [](const fs::path&, const std::string& file) { return file; }},
    {"./name", [](const fs::path&, const std::string& file) { return "./" + file; }},
    {"sub/name", [](const fs::path&, const std::string& file) { return "out/" + file; }},
    {"absolute", [](const fs::path& work, const std::string& file) { return (work / "abs" / file).string(); }},
    {"name with spaces", [](const fs::path&, const std::string& file) { return "my " + file; }},
    {"folder that does not exist", [](const fs::path&, const std::string& file) { return "missing/" + file; }, false},
    {"name that is a folder", [](const fs::path&, const std::string&) { return std::string("taken"); }, false},
};

// The valid forms point at copies of the whole kit, so the images and other files that the input
// refers to lie beside it in each case.
const PathForm kInputForms[] = {
    {"bare name", [](const fs::path&, const std::string& file) { return file; }},
    {"./name", [](const fs::path&, const std::string& file) { return "./" + file; }},
    {"sub/name", [](const fs::path&, const std::string& file) { return "in/" + file; }},
    {"absolute", [](const fs::path& work, const std::string& file) { return (work / "in" / file).string(); }},
    {"folder with spaces", [](const fs::path&, const std::string& file) { return "in space/" + file; }},
    {"folder that does not exist", [](const fs::path&, const std::string& file) { return "missing/" + file; }, false},
    {"name that is a folder", [](const fs::path&, const std::string&) { return std::string("taken"); }, false},
};

// Every file under folder with its content, by its path relative to folder.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // Folders are walked but not listed. Keyed by relative path and holding full contents, two
    // snapshots compare equal only if no file was added, removed or altered.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadFile(entry.path());
    }
    return files;
}

// GoogleTest builds a new fixture object for each test, so each has its own root folder. Only the
// exported RSD set is shared by the suite, and the tests just copy from it.
class PathForms : public testing::TestWithParam<Writer> {
protected:
    // An RSD set with its images beside it, exported once for the link and
    // preview cases.
    static void SetUpTestSuite() {
        s_rsdSet = new TempDir;
        for (const char* name : {"ship.ms3d", "deck.tim", "sail.tim"})
            fs::copy_file(kSamples / name, s_rsdSet->path() / name);
        const ProgramRun run = RunKestrixProgram({"export", "ship.ms3d", "-o", "set.rsd"}, s_rsdSet->path());
        // Without the set the link and preview kits have nothing to copy; the program's stderr is
        // shown to tell why the export failed.
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    static void TearDownTestSuite() { delete s_rsdSet; }

    // A working folder holding the writer's kit, and the same kit in "in" and
    // "in space"; "out" and "abs" are empty, "taken" is an empty folder.
    void MakeWorkingFolder(const Writer& writer) {
        // The working folder itself does not exist at this point; create_directories makes it as
        // the parent of the first of these.
        for (const char* folder : {"in", "in space", "out", "abs", "taken"}) fs::create_directories(work / folder);
        for (const fs::path& folder : {work, work / "in", work / "in space"}) {
            for (const fs::path& file : KitFiles(writer.kit, s_rsdSet->path())) {
                // copy_file throws when the target already exists, so the working folder has to be
                // cleared before it is filled again.
                fs::copy_file(file, folder / file.filename());
            }
        }
    }

    // The named argument is the path that stderr must mention when the form is not valid: the
    // output path in one test, the input path in the other.
    void Check(const Writer& writer, const std::string& input, const std::string& output, bool valid,
               const std::string& named) {
        const Arguments arguments = writer.arguments(input, output);
        SCOPED_TRACE(testing::PrintToString(arguments));
        const auto before = Snapshot(work);
        const ProgramRun run = RunKestrixProgram(arguments, work);
        // This is what the GNU C++ runtime prints when an exception goes uncaught. It is looked
        // for in valid and failing runs alike.
        EXPECT_EQ(run.err.find("terminate called"), std::string::npos) << run.err;
        if (valid) {
            EXPECT_EQ(run.exitCode, 0) << run.err;
            for (const std::string& file : writer.written(output)) {
                // Joining with an absolute path yields that path alone, so the absolute form needs
                // no special case here.
                EXPECT_TRUE(fs::is_regular_file(work / file)) << file << " not written";
            }
        } else {
            EXPECT_TRUE(run.exitCode == 1 || run.exitCode == 2) << run.exitCode << ": " << run.err;
            EXPECT_NE(run.err.find(named), std::string::npos) << "stderr does not name " << named << ": " << run.err;
            // Contents are compared as well as names, so a failed run that overwrote one of its
            // inputs is caught too.
            EXPECT_EQ(Snapshot(work), before) << "a file was written: " << run.err;
        }
        // Holds for both outcomes: neither a finished nor a failed run may leave a file with .tmp
        // in its path.
        for (const auto& [file, content] : Snapshot(work)) {
            EXPECT_EQ(file.find(".tmp"), std::string::npos) << file << " left behind";
        }
    }

    static TempDir* s_rsdSet;
    TempDir root;
    // Members are initialised in the order they are declared, so root has to stay above work,
    // which is built from its path.
    const fs::path work = root.path() / "work";
};

TempDir* PathForms::s_rsdSet = nullptr;

TEST_P(PathForms, EachOutputPath) {
    const Writer& writer = GetParam();
    for (const PathForm& form : kOutputForms) {
        SCOPED_TRACE(form.name);
        // Each form starts from a clean folder. Otherwise the set.rsd written for the bare name
        // would still be there for "./set.rsd" and pass as written, even if that run wrote
        // nothing.
        fs::remove_all(work);
        MakeWorkingFolder(writer);
        const std::string output = form.make(work, writer.output);
        Check(writer, writer.input, output, form.valid, output);
    }
}

TEST_P(PathForms, EachInputPath) {
    const Writer& writer = GetParam();
    for (const PathForm& form : kInputForms) {
        SCOPED_TRACE(form.name);
        fs::remove_all(work);
        MakeWorkingFolder(writer);
        const std::string input = form.make(work, writer.input);
        // The output goes to "out", which exists, so that a failure can only come from the form of
        // the input path.
        Check(writer, input, "out/" + writer.output, form.valid, input);
    }
}

// Gives each writer both tests and names them after its row, as in
// EveryWriter/PathForms.EachOutputPath/Tim, so a failure shows the command at once.
INSTANTIATE_TEST_SUITE_P(EveryWriter, PathForms, testing::ValuesIn(kWriters),
                         [](const testing::TestParamInfo<Writer>& writer) { return std::string(writer.param.name); });

}  // namespace
