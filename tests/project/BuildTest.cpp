// The build of a whole project through the fake exporter: what is made,
// what is made again when something changes, and what is left alone.
#include "project/Build.h"
#include "project/BuildReport.h"
#include "project/BuildState.h"
#include "project/Clean.h"
#include "tests/project/FakeExporter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using testing_support::FakeExporter;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The text ends inside the models table, so a test can append another model line or open a tmd
// table after it. Keys of the top level, such as output or vram-from, have to go in front, or TOML
// would read them as models.
constexpr const char* kThreeModels = R"([models]
a = "a.obj"
b = "b.obj"
c = "c.obj"
)";

// A project in a folder of its own: three models, two of them textured from
// one picture, the third from it and another.
class ProjectBuild : public testing::Test {
protected:
    // These are the fake exporter's own formats, not real ones. An object file lists its pictures
    // one to a line, and a picture starts with width, height and bits per pixel; the text after
    // that is there to be changed.
    void SetUp() override {
        Write("a.obj", "picture deck.png\n");
        Write("b.obj", "picture deck.png\n");
        Write("c.obj", "picture deck.png\npicture sail.png\n");
        Write("deck.png", "64 32 4\ndeck\n");
        Write("sail.png", "32 32 8\nsail\n");
    }

    void Write(const std::string& name, const std::string& text) {
        // Names may hold folders, as flags/flag.png does, so the parent is made first.
        fs::create_directories((m_folder.path() / name).parent_path());
        WriteFile(m_folder.path() / name, text);
    }

    // Writes the project file and parses it at once, so a test changes its project by calling this
    // again with other text. The check is an EXPECT because googletest's ASSERT macros cannot be
    // used in a function that returns a value.
    project::Project Read(const std::string& text, const std::string& file = "kestrix.toml") {
        Write(file, text);
        project::Project read;
        base::Diagnostics diagnostics;
        EXPECT_TRUE(project::ReadProjectFile((m_folder.path() / file).string(), read, diagnostics));
        return read;
    }

    // Runs one build with the settings a test cares about and defaults for the rest. One thread is
    // the default because it makes the order of the jobs predictable; tests of threading ask for
    // more.
    project::BuildResult Build(const project::Project& project, FakeExporter& exporter, std::size_t threads = 1,
                               project::LayoutMode layout = project::LayoutMode::KeepPlaces,
                               std::function<bool()> stop = {}) {
        project::BuildSettings settings;
        settings.threads = threads;
        settings.layout = layout;
        settings.programVersion = "test 1";
        settings.stop = std::move(stop);
        // The lines gather over all the builds of a test, so one that checks them after a second
        // build clears them first. The callback takes no lock and so relies on parts being
        // reported one at a time, whatever the number of threads.
        settings.progress = [this](const project::PartReport& part) { m_lines.push_back(FormatPartReport(part)); };
        return project::RunBuild(project, exporter, settings);
    }

    // Every file of a folder with its bytes.
    std::map<std::string, std::string> Files(const std::string& folder = "out") const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder.path() / folder)) {
            if (entry.is_regular_file()) {
                // Keys are relative to the folder and use forward slashes, so the maps of two
                // output folders can be compared directly, on any platform.
                files[entry.path().lexically_relative(m_folder.path() / folder).generic_string()] =
                    ReadFile(entry.path());
            }
        }
        return files;
    }
    // Equal bytes do not show that a file was left alone, since it may have been rewritten with
    // the same content. Comparing write times as well as Files() catches that.
    std::map<std::string, fs::file_time_type> Times(const std::string& folder = "out") const {
        std::map<std::string, fs::file_time_type> times;
        for (const auto& entry : fs::directory_iterator(m_folder.path() / folder))
            times[entry.path().filename().string()] = entry.last_write_time();
        return times;
    }
    std::string Output(const std::string& name) const { return ReadFile(m_folder.path() / "out" / name); }
    const std::filesystem::path& Folder() const { return m_folder.path(); }

    // The names of the parts made, in the project's order.
    static std::vector<std::string> Made(const project::BuildResult& result) {
        // Failed and unbuilt parts are left out, and parts that were up to date are not in the
        // result at all, so this is exactly what the build produced.
        std::vector<std::string> made;
        for (const project::PartReport& part : result.parts) {
            if (part.outcome == project::PartOutcome::Made) made.push_back(part.name);
        }
        return made;
    }

    std::vector<std::string> m_lines;

private:
    TempDir m_folder;
};

// The folder of expected files comes from a macro that has to be defined when the tests are
// compiled.
std::string ReadGolden(const std::string& name) {
    return ReadFile(fs::path(KESTRIX_PROJECT_TEST_DATA) / name);
}

TEST_F(ProjectBuild, ThreeModelsShareOnePicture) {
    FakeExporter exporter;
    const project::BuildResult result = Build(Read(kThreeModels), exporter);
    // The message is guarded because a build can fail with no diagnostics of its own: those of a
    // failed part are kept with that part.
    ASSERT_EQ(result.ExitCode(), 0) << (result.diagnostics.empty() ? "" : result.diagnostics[0].message);
    // Images come before models because a model's files name the place of each image. Within both
    // groups the order follows the project, so deck.png, first named by a, leads.
    EXPECT_EQ(Made(result), (std::vector<std::string>{"deck.tim", "sail.tim", "a", "b", "c"}));
    EXPECT_EQ(exporter.tims, 2);
    EXPECT_EQ(exporter.exports, 3);
    EXPECT_EQ(exporter.links, 3);
    EXPECT_EQ(result.notes,
              (std::vector<std::string>{"no build state in " + (Folder() / "out").string() + ": building everything"}));

    // One image of the shared picture, at one place, named by every set.
    std::vector<std::string> files;
    // The map is sorted by name, so the list below has to be in byte order, with the dot file
    // first.
    for (const auto& [name, bytes] : Files()) files.push_back(name);
    EXPECT_EQ(files,
              (std::vector<std::string>{".kestrix-state", "a.grp",    "a.mat",   "a.ply", "a.rsd",    "a.tmd",
                                        "b.grp",          "b.mat",    "b.ply",   "b.rsd", "b.tmd",    "c.grp",
                                        "c.mat",          "c.ply",    "c.rsd",   "c.tmd", "deck.tim", "manifest.h",
                                        "manifest.json",  "sail.tim", "vram.png"}));
    // Places count 16-bit units, not pixels. The deck is 64 pixels at 4 bits, 64 * 4 / 16 = 16
    // units wide, so sail.tim can start at 320 + 16 = 336. Its palette starts at 336 too, after
    // the 16 colours of the deck's.
    EXPECT_EQ(Output("a.rsd"), "model a\ntexture deck.png deck.tim at 320,0 palette 320,511 64x32\n");
    EXPECT_EQ(Output("b.rsd"), "model b\ntexture deck.png deck.tim at 320,0 palette 320,511 64x32\n");
    EXPECT_EQ(Output("c.rsd"),
              "model c\ntexture deck.png deck.tim at 320,0 palette 320,511 64x32\ntexture sail.png sail.tim at "
              "336,0 palette 336,511 32x32\n");
    EXPECT_EQ(Output("manifest.json"), ReadGolden("three_models.manifest.json"));
    EXPECT_EQ(Output("manifest.h"), ReadGolden("three_models.manifest.h"));
    // Searching backwards from position 0 matches only at the start, so this tests the prefix and
    // leaves what follows the bracket unchecked.
    EXPECT_EQ(project::FormatBuildSummary(result)[0].rfind("built 3 models and 2 TIM images (", 0), 0u)
        << project::FormatBuildSummary(result)[0];
    // One progress line for each part made: two images and three models.
    EXPECT_EQ(m_lines.size(), 5u);
}

// A project file named from the current folder, as a user types it.
TEST_F(ProjectBuild, BuildsFromTheCurrentFolder) {
    // Write is used instead of Read, which would hand the parser the full path and so defeat the
    // point of the test.
    Write("kestrix.toml", kThreeModels);
    const fs::path before = fs::current_path();
    // The current folder belongs to the whole process and the project holds relative paths, so
    // both builds have to run before it is put back.
    fs::current_path(Folder());
    project::Project project;
    base::Diagnostics diagnostics;
    ASSERT_TRUE(project::ReadProjectFile("kestrix.toml", project, diagnostics));
    FakeExporter first;
    const project::BuildResult result = Build(project, first);
    Write("sail.png", "32 32 8\nsail, painted again\n");
    FakeExporter second;
    const project::BuildResult again = Build(project, second);
    fs::current_path(before);
    EXPECT_EQ(result.notes, (std::vector<std::string>{"no build state in out: building everything"}));
    EXPECT_EQ(Output("manifest.json"), ReadGolden("three_models.manifest.json"));
    ASSERT_EQ(again.parts.size(), 2u);
    // The reason names the picture as the project reaches it, here relative. With a full path to
    // the project file, the same change is reported with the full path.
    EXPECT_EQ(again.parts[1].reason, "sail.png changed");
}

TEST_F(ProjectBuild, ASecondBuildWithNothingChangedWritesNothing) {
    const project::Project project = Read(kThreeModels + std::string("[tmd]\nfleet = [\"a\", \"c\"]\n"));
    FakeExporter first;
    ASSERT_EQ(Build(project, first).ExitCode(), 0);
    const auto files = Files();
    const auto times = Times();

    // A new exporter starts its counters from zero, so the sum below counts the second build
    // alone.
    FakeExporter second;
    m_lines.clear();
    const project::BuildResult result = Build(project, second, 4);
    EXPECT_EQ(result.ExitCode(), 0);
    EXPECT_TRUE(result.wroteNothing);
    EXPECT_TRUE(result.parts.empty());
    EXPECT_TRUE(result.notes.empty());
    EXPECT_TRUE(m_lines.empty());
    // Not even a plan is asked for: the stored state alone has to show that nothing changed.
    EXPECT_EQ(second.plans + second.tims + second.exports + second.links, 0);
    EXPECT_EQ(Files(), files);
    // This holds for the state file and the manifest too, so an idle build must not refresh them.
    EXPECT_EQ(Times(), times);
    const std::vector<std::string> summary = project::FormatBuildSummary(result);
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0].rfind("nothing to do: 3 models, 2 TIM images and 1 TMD up to date (", 0), 0u) << summary[0];
}

// A changed picture remakes its image, in its place, and the models that use
// it; a changed option remakes that model alone.
TEST_F(ProjectBuild, AChangedPictureRemakesItsImageAndTheModelsUsingIt) {
    FakeExporter first;
    ASSERT_EQ(Build(Read(kThreeModels), first).ExitCode(), 0);
    const auto files = Files();
    const auto times = Times();

    // The first line, with size and depth, stays the same. The image therefore still fits its old
    // place, and just its content differs.
    Write("sail.png", "32 32 8\nsail, painted again\n");
    FakeExporter second;
    const project::BuildResult result = Build(Read(kThreeModels), second);
    EXPECT_EQ(result.ExitCode(), 0);
    EXPECT_EQ(Made(result), (std::vector<std::string>{"sail.tim", "c"}));
    EXPECT_EQ(result.parts[0].reason, "its picture changed");
    EXPECT_EQ(result.parts[1].reason, (Folder() / "sail.png").string() + " changed");
    // Models a and b do not use the picture, so they are not planned again, let alone exported.
    EXPECT_EQ(second.plans, 1);
    EXPECT_EQ(second.links, 1);
    const auto now = Times();
    // The manifest files are in this list because neither places nor names changed, and a file
    // whose content would be the same must keep its time.
    for (const char* kept : {"deck.tim", "a.rsd", "a.tmd", "b.rsd", "b.ply", "manifest.json", "manifest.h"}) {
        EXPECT_EQ(now.at(kept), times.at(kept)) << kept;
    }
    EXPECT_NE(Output("sail.tim"), files.at("sail.tim"));
    // The model was exported again, yet its text comes out equal, because it names the image and
    // its place and not the colours inside.
    EXPECT_EQ(Output("c.rsd"), files.at("c.rsd"));  // the same place, the same set

    FakeExporter third;
    // An option needs a table of the model's own, so b moves out of the short list. That move
    // alone must not count as a change to a and c.
    const project::BuildResult options = Build(Read("[models]\na = \"a.obj\"\nc = \"c.obj\"\n[models.b]\nfile = "
                                                    "\"b.obj\"\nquads = true\n"),
                                               third);
    EXPECT_EQ(Made(options), (std::vector<std::string>{"b"}));
    EXPECT_EQ(options.parts[0].reason, "its options changed");
}

// The lines as the progress shows them, without their times.
std::vector<std::string> WithoutTimes(std::vector<std::string> lines) {
    for (std::string& line : lines) {
        // Cuts from " in " to the end of " ms". For "made in 12 ms (x)" the 9 characters " in 12
        // ms" go and "made (x)" is left. A line without both marks stays whole, as the search for
        // the unit then finds nothing or the guard stops the erase.
        const std::size_t in = line.find(" in ");
        const std::size_t unit = line.find(" ms", in);
        if (in != std::string::npos && unit != std::string::npos) line.erase(in, unit + 3 - in);
    }
    std::sort(lines.begin(), lines.end());  // in the order the jobs ended
    return lines;
}

TEST_F(ProjectBuild, ADamagedOutputIsMadeAgain) {
    const std::string text = std::string(kThreeModels) + "[tmd]\nfleet = [\"a\", \"b\"]\n";
    FakeExporter first;
    ASSERT_EQ(Build(Read(text), first).ExitCode(), 0);
    const auto files = Files();
    // One output is overwritten and another removed, to show that both are noticed, though no
    // source has changed.
    WriteFile(Folder() / "out" / "deck.tim", "not a TIM image");
    fs::remove(Folder() / "out" / "b.ply");
    m_lines.clear();
    FakeExporter second;
    const project::BuildResult result = Build(Read(text), second, 4);
    EXPECT_EQ(result.ExitCode(), 0);
    // Both come out as they were, so the TMD made from them is left alone.
    EXPECT_EQ(WithoutTimes(m_lines),
              (std::vector<std::string>{"b: exported and linked (b.ply was changed or removed)",
                                        "deck.tim: made, 64 x 32 4-bit at 320,0, palette at 320,511 (the file was "
                                        "changed or removed)"}));
    // The TMD is judged by the content of its inputs, not by whether they were made again. The
    // remade b has the same bytes as before, so fleet.tmd counts as up to date.
    EXPECT_EQ(result.tmdsUpToDate, 1u);
    EXPECT_EQ(Files(), files);
}

TEST_F(ProjectBuild, AnAddedModelKeepsTheOthersPlaces) {
    FakeExporter first;
    ASSERT_EQ(Build(Read(kThreeModels), first).ExitCode(), 0);
    // The places are taken from the state and not from the text outputs, since it holds them as
    // numbers for each image.
    const project::StateRead before = project::ReadBuildState((Folder() / "out" / ".kestrix-state").string());
    ASSERT_EQ(before.reading, project::StateReading::Read);

    // The new model brings one new picture and shares an old one, so it needs the place of
    // sail.tim while that image must not be remade. The image of flags/flag.png is named without
    // its folder.
    Write("d.obj", "picture flags/flag.png\npicture sail.png\n");
    Write("flags/flag.png", "128 200 16\nflag\n");
    const std::string withD = std::string(kThreeModels) + "d = \"d.obj\"\n";
    FakeExporter second;
    const project::BuildResult result = Build(Read(withD), second);
    ASSERT_EQ(result.ExitCode(), 0);
    EXPECT_EQ(Made(result), (std::vector<std::string>{"flag.tim", "d"}));
    const project::StateRead after = project::ReadBuildState((Folder() / "out" / ".kestrix-state").string());
    // Images are listed in the order the models first use them. With d last, its flag comes third
    // and the first two can be compared by index.
    ASSERT_EQ(after.state.tims.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(after.state.tims[i].name, before.state.tims[i].name);
        EXPECT_EQ(after.state.tims[i].placement.image.x, before.state.tims[i].placement.image.x);
        EXPECT_EQ(after.state.tims[i].placement.image.y, before.state.tims[i].placement.image.y);
    }
    // The new image clear of the others.
    std::vector<consoleformats::VramRect> areas;
    for (const project::TimState& tim : after.state.tims) {
        // Overlap has to be tested in memory units, so the pixel width is converted: 64 pixels at
        // 4 bits become 16. A palette is an area of its own, one line high and as wide as its
        // number of colours.
        areas.push_back({tim.placement.image.x, tim.placement.image.y,
                         consoleformats::UnitsForPixels(tim.width, tim.bitsPerPixel), tim.height});
        if (tim.placement.palette)
            areas.push_back(
                {tim.placement.palette->x, tim.placement.palette->y, consoleformats::PaletteSize(tim.bitsPerPixel), 1});
    }
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // Starting at i + 1 compares each pair once and no area with itself.
        for (std::size_t j = i + 1; j < areas.size(); ++j) EXPECT_FALSE(areas[i].Overlaps(areas[j])) << i << " " << j;
    }

    // Placed afresh, the project lays out as a first build of it does.
    FakeExporter third;
    // This build runs in the folder that already holds a state, and must ignore the places kept
    // there. The next one writes to an empty folder, so it has none to keep.
    ASSERT_EQ(Build(Read(withD), third, 1, project::LayoutMode::Afresh).ExitCode(), 0);
    FakeExporter fresh;
    ASSERT_EQ(Build(Read("output = \"fresh\"\n" + withD, "fresh.toml"), fresh).ExitCode(), 0);
    const auto relaid = Files();
    const auto firstBuild = Files("fresh");
    // The comparison goes by name because the folders cannot match as a whole: the state records
    // the folder it belongs to.
    for (const char* name : {"a.rsd", "b.rsd", "c.rsd", "d.rsd", "deck.tim", "sail.tim", "flag.tim", "d.tmd"})
        EXPECT_EQ(relaid.at(name), firstBuild.at(name)) << name;
}

// With the memory full, a model whose image does not fit fails the build
// before anything is written, and every other image stays where it was.
TEST_F(ProjectBuild, AModelThatDoesNotFitMovesNoOther) {
    // Starting at column 768 of 1024 leaves 256 columns. A picture 256 pixels wide at 16 bits
    // needs all of them, so the images already placed there are in its way.
    const std::string full = "vram-from = 768\n" + std::string(kThreeModels);
    FakeExporter first;
    ASSERT_EQ(Build(Read(full), first).ExitCode(), 0);
    const auto files = Files();
    const auto times = Times();
    Write("d.obj", "picture big.png\n");
    Write("big.png", "256 256 16\nbig\n");
    FakeExporter second;
    const project::BuildResult result = Build(Read(full + "d = \"d.obj\"\n"), second);
    EXPECT_EQ(result.ExitCode(), 1);
    // The fault belongs to the layout as a whole, so it is reported on the result and not on a
    // part.
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].message.rfind("no room in video memory for big.tim (from ", 0), 0u)
        << result.diagnostics[0].message;
    // Plans are not counted here, as the size of an image has to be known before it can be found
    // not to fit. What must not have begun is the making of images and models.
    EXPECT_EQ(second.tims + second.exports, 0);
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Times(), times);
}

TEST_F(ProjectBuild, AFailingModelLeavesItsFilesAndTheOthersAreBuilt) {
    const std::string text = std::string(kThreeModels) + "[tmd]\nfleet = [\"b\", \"c\"]\n";
    FakeExporter first;
    ASSERT_EQ(Build(Read(text), first).ExitCode(), 0);
    const auto files = Files();

    // One model changes and can be built, one changes and fails, and c is untouched. The TMD needs
    // b and c, so the failure has to reach it through b.
    Write("a.obj", "picture sail.png\n");
    Write("b.obj", "picture deck.png\nfail\n");
    FakeExporter second;
    const project::BuildResult result = Build(Read(text), second, 3);
    EXPECT_EQ(result.ExitCode(), 1);
    // The three are a, b and the TMD. Nothing is listed for c, which is up to date.
    ASSERT_EQ(result.parts.size(), 3u);
    EXPECT_EQ(result.parts[0].name, "a");
    EXPECT_EQ(result.parts[0].outcome, project::PartOutcome::Made);
    EXPECT_EQ(result.parts[1].name, "b");
    EXPECT_EQ(result.parts[1].outcome, project::PartOutcome::Failed);
    ASSERT_EQ(result.parts[1].diagnostics.size(), 1u);
    EXPECT_EQ(result.parts[1].diagnostics[0].message, (Folder() / "b.obj").string() + ": the export failed, as asked");
    EXPECT_EQ(result.parts[2].name, "fleet.tmd");
    EXPECT_EQ(result.parts[2].outcome, project::PartOutcome::NotBuilt);
    EXPECT_EQ(FormatPartReport(result.parts[2]), "fleet.tmd: not built: b is not built");
    // The old files of what failed stay as they were, so the last good version remains usable.
    // That includes b's own TMD and the fleet that was made from it.
    for (const char* kept : {"b.rsd", "b.ply", "b.tmd", "fleet.tmd"}) EXPECT_EQ(Output(kept), files.at(kept)) << kept;
    // The work folder has to go after a failure as well as after a success.
    EXPECT_FALSE(fs::exists(Folder() / "out" / ".kestrix-work"));
    const std::vector<std::string> summary = project::FormatBuildSummary(result);
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[1], "failed: b");
    EXPECT_EQ(summary[2], "not built, for what failed: fleet.tmd");

    // Mended, it is built, and the TMD with it.
    Write("b.obj", "picture deck.png\npicture sail.png\n");
    FakeExporter third;
    const project::BuildResult mended = Build(Read(text), third);
    EXPECT_EQ(mended.ExitCode(), 0);
    // Model a is missing from this list because the failed build still recorded what it had
    // finished.
    EXPECT_EQ(Made(mended), (std::vector<std::string>{"b", "fleet.tmd"}));
}

TEST_F(ProjectBuild, FailedPlansAndPicturesReportEveryModel) {
    // The two models fail at different points: b names a picture that does not exist, and c cannot
    // be planned. The first failure must not hide the second or stop a.
    Write("b.obj", "picture missing.png\n");
    Write("c.obj", "fail-plan\n");
    FakeExporter exporter;
    const project::BuildResult result = Build(Read(kThreeModels), exporter, 2);
    EXPECT_EQ(result.ExitCode(), 1);
    std::vector<std::string> failed;
    for (const project::PartReport& part : result.parts) {
        if (part.outcome == project::PartOutcome::Failed) failed.push_back(part.name);
    }
    EXPECT_EQ(failed, (std::vector<std::string>{"b", "c"}));
    // Only deck.tim is made, for a. With c's file replaced, no model names sail.png any more.
    EXPECT_EQ(Made(result), (std::vector<std::string>{"deck.tim", "a"}));
    EXPECT_EQ(project::FormatBuildSummary(result)[1], "failed: b and c");
}

TEST_F(ProjectBuild, OneThreadAndEightMakeTheSameBytes) {
    // Twelve models over six pictures of several sizes and depths.
    const char* pictures[] = {"16 16 4", "64 64 8", "100 30 16", "256 128 4", "32 200 8", "48 48 16"};
    for (int i = 0; i < 6; ++i) Write("p" + std::to_string(i) + ".png", std::string(pictures[i]) + "\n");
    std::string models;
    for (int m = 0; m < 12; ++m) {
        std::string text;
        // Model m gets m % 3 + 1 pictures, two apart and wrapping at six. Model 5 takes three: 5,
        // then 7 % 6 = 1, then 9 % 6 = 3. Pictures are thus shared between models in many
        // combinations, which is what could expose a dependence on job order.
        for (int p = 0; p <= m % 3; ++p) text += "picture p" + std::to_string((m + 2 * p) % 6) + ".png\n";
        Write("m" + std::to_string(m) + ".obj", text);
        // Paths are relative to the project file, which lies one folder below the models.
        models += "m" + std::to_string(m) + " = \"../m" + std::to_string(m) + ".obj\"\n";
    }
    // The same project file in two folders beside the models.
    const std::string text = "[models]\n" + models + "[tmd]\nall = [\"m3\", \"m0\", \"m7\"]\n";
    FakeExporter one;
    one.dawdle = true;
    ASSERT_EQ(Build(Read(text, "one/kestrix.toml"), one, 1).ExitCode(), 0);
    FakeExporter eight;
    eight.dawdle = true;
    ASSERT_EQ(Build(Read(text, "eight/kestrix.toml"), eight, 8).ExitCode(), 0);
    auto ones = Files("one/out");
    auto eights = Files("eight/out");
    // Each model has five files, .rsd, .ply, .mat, .grp and .tmd, so 12 * 5 = 60, and 60 + 6 + 1 +
    // 4 = 71.
    EXPECT_EQ(ones.size(),
              71u);  // 12 sets and TMDs, 6 images, the TMD of three, the manifest, the header, the map, the state
    // The states differ in the folder they name alone.
    const std::string state = ".kestrix-state";
    project::BuildState oneState;
    project::BuildState eightState;
    std::string error;
    ASSERT_TRUE(project::ParseBuildState(ones.at(state), oneState, error)) << error;
    ASSERT_TRUE(project::ParseBuildState(eights.at(state), eightState, error)) << error;
    // With the one permitted difference evened out, the state written again from its parsed form
    // must match the other byte for byte. Both are then taken out of the maps so that the rest can
    // be compared whole.
    eightState.folder = oneState.folder;
    EXPECT_EQ(project::FormatBuildState(eightState), ones.at(state));
    ones.erase(state);
    eights.erase(state);
    EXPECT_EQ(ones, eights);
}

// Ctrl-C: the job running finishes, no other starts; what was made is kept,
// nothing half-written is left, and the next build goes on from there.
TEST_F(ProjectBuild, AStoppedBuildLeavesAStateTheNextBuildTrusts) {
    FakeExporter first;
    // The stop condition turns true once the fake has counted its first export. With a single
    // thread that is during model a, after both images, so what gets made is exactly known; more
    // threads could have other models under way.
    const project::BuildResult stopped =
        Build(Read(kThreeModels), first, 1, project::LayoutMode::KeepPlaces, [&first] { return first.exports >= 1; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.ExitCode(), 1);
    EXPECT_EQ(Made(stopped), (std::vector<std::string>{"deck.tim", "sail.tim", "a"}));
    EXPECT_EQ(project::FormatBuildSummary(stopped).back(),
              "stopped: 2 parts not built; the next build goes on where this one stopped");
    EXPECT_FALSE(fs::exists(Folder() / "out" / ".kestrix-work"));
    // A stopped build still has to write a complete state, or the next one would distrust it and
    // start over.
    EXPECT_EQ(project::ReadBuildState((Folder() / "out" / ".kestrix-state").string()).reading,
              project::StateReading::Read);

    FakeExporter second;
    const project::BuildResult rest = Build(Read(kThreeModels), second);
    EXPECT_EQ(rest.ExitCode(), 0);
    EXPECT_EQ(Made(rest), (std::vector<std::string>{"b", "c"}));
    FakeExporter third;
    // A build with nothing to do shows that the state was completed by the second run, and not
    // just its files.
    EXPECT_TRUE(Build(Read(kThreeModels), third).wroteNothing);
}

TEST_F(ProjectBuild, ADamagedStateRebuildsEverything) {
    FakeExporter first;
    ASSERT_EQ(Build(Read(kThreeModels), first).ExitCode(), 0);
    const std::string manifest = Output("manifest.json");
    const fs::path state = Folder() / "out" / ".kestrix-state";
    const std::string text = ReadFile(state);
    // Half the text has no closing hash line, so the reader calls it cut short, and that reason is
    // passed on in the note below.
    WriteFile(state, text.substr(0, text.size() / 2));
    FakeExporter second;
    const project::BuildResult result = Build(Read(kThreeModels), second);
    EXPECT_EQ(result.ExitCode(), 0);
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0], state.string() + " cannot be trusted (it is cut short): building everything");
    // The outputs on disk are all intact, but without a state nothing vouches for them, so all
    // five parts are made again.
    EXPECT_EQ(Made(result), (std::vector<std::string>{"deck.tim", "sail.tim", "a", "b", "c"}));
    // The old places are lost with the state, so this also shows that laying out from nothing
    // gives the same result each time.
    EXPECT_EQ(Output("manifest.json"), manifest);
    EXPECT_EQ(project::ReadBuildState(state.string()).reading, project::StateReading::Read);
}

TEST_F(ProjectBuild, AModelTakenOutTakesItsFilesWithIt) {
    FakeExporter first;
    ASSERT_EQ(Build(Read(kThreeModels), first).ExitCode(), 0);
    Write("extra.txt", "the user's own\n");
    // This file lies among the outputs but is in no state. Removal has to go by the recorded names
    // and not by what the folder holds.
    WriteFile(Folder() / "out" / "notes.txt", "the user's own\n");
    FakeExporter second;
    const project::BuildResult result = Build(Read("[models]\na = \"a.obj\"\nb = \"b.obj\"\n"), second);
    EXPECT_EQ(result.ExitCode(), 0);
    // Five files of c and sail.tim make six. The deck's image stays because a and b still use it.
    EXPECT_EQ(result.removed, 6u);  // c's set, its TMD, and the image only it used
    for (const char* gone : {"c.rsd", "c.ply", "c.mat", "c.grp", "c.tmd", "sail.tim"})
        EXPECT_FALSE(fs::exists(Folder() / "out" / gone)) << gone;
    EXPECT_TRUE(fs::exists(Folder() / "out" / "notes.txt"));
}

TEST_F(ProjectBuild, CleanRemovesWhatTheBuildMadeAndNothingElse) {
    const project::Project project = Read(kThreeModels);
    // Without a state there is no record of what a build made, so cleaning removes nothing and
    // says so.
    EXPECT_EQ(project::CleanBuild(project).notes,
              (std::vector<std::string>{"nothing to clean: " + (Folder() / "out").string() + " holds no build state"}));
    FakeExporter exporter;
    ASSERT_EQ(Build(project, exporter).ExitCode(), 0);
    WriteFile(Folder() / "out" / "notes.txt", "the user's own\n");
    const project::CleanResult cleaned = project::CleanBuild(project);
    // Three models with five files each are 15, and the two images, the two manifest files,
    // vram.png and the state bring it to 21.
    EXPECT_EQ(cleaned.removed, 21u);
    EXPECT_TRUE(cleaned.diagnostics.empty());
    EXPECT_EQ(Files(), (std::map<std::string, std::string>{{"notes.txt", "the user's own\n"}}));

    // A folder the build made, left empty, goes too.
    fs::remove_all(Folder() / "out");
    ASSERT_EQ(Build(project, exporter).ExitCode(), 0);
    project::CleanBuild(project);
    EXPECT_FALSE(fs::exists(Folder() / "out"));
}

}  // namespace
