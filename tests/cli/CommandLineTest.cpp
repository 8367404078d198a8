/*
 * Runs argument lists of the export subcommand through cli::ParseArguments and
 * cli::MakeExportRequest, then compares one text per case: either the finished request put into
 * words or the usage error. The table tests share that path and differ in which fields of the
 * request they describe. Another test plays a scripted sequence on the plug-in's export dialog
 * through the windowing backend, which has to be installed before the dialog opens and taken out
 * before the script object dies. The rest check the names of the output files and run two exports
 * in a row within this process.
 */
#include "cli/CommandLine.h"
#include "dialog/ExportOptionsDlg.h"
#include "dialog/Resource.h"
#include "host/ExportRun.h"
#include "platform/winsys/ScriptedBackend.h"
#include "tests/host/Ms3dFixtures.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One string serves success and failure alike, so a case that should be refused but parses fails
// with the description of the request it produced.
struct ExportCase {
    std::vector<std::string_view> arguments;
    std::string outcome;  // the request, or the usage error
};

// The optional parts appear only when they are set. As the tests compare the whole text, a case
// that lists no plug-in or quadrangles also proves that those stayed off.
std::string Describe(const host::ExportRequest& request) {
    return "model " + request.modelPath + ", out " + request.outputPath + ", options " +
           std::to_string(request.options) + (request.copyTims ? ", copy TIMs" : "") +
           (request.quadrangles ? ", quadrangles" : "") +
           (request.plugInPath.empty() ? "" : ", plug-in " + request.plugInPath);
}

// Each flag clears its own option alone; options stand anywhere.
TEST(CommandLine, ExportArguments) {
    // With no flags the options are 15, all four bits set. --no-textures takes away 1 (14),
    // --no-colours 2 (13), --flat 4 (11) and --no-groups 8 (7), so the four together leave 0. A
    // word after -o is its value even with a leading dash, as in -x.rsd, while a model named
    // -ship.ms3d needs the "--" before it.
    const ExportCase cases[] = {
        {{"ship.ms3d", "-o", "out.rsd"}, "model ship.ms3d, out out.rsd, options 15"},
        {{"-o", "out.rsd", "ship.ms3d"}, "model ship.ms3d, out out.rsd, options 15"},
        {{"ship.ms3d", "-oout.rsd"}, "model ship.ms3d, out out.rsd, options 15"},
        {{"ship.ms3d", "-o", "out.rsd", "--no-textures"}, "model ship.ms3d, out out.rsd, options 14"},
        {{"ship.ms3d", "-o", "out.rsd", "--no-colours"}, "model ship.ms3d, out out.rsd, options 13"},
        {{"ship.ms3d", "-o", "out.rsd", "--flat"}, "model ship.ms3d, out out.rsd, options 11"},
        {{"ship.ms3d", "-o", "out.rsd", "--no-groups"}, "model ship.ms3d, out out.rsd, options 7"},
        {{"ship.ms3d", "--no-textures", "--no-colours", "--flat", "--no-groups", "-o", "out.rsd"},
         "model ship.ms3d, out out.rsd, options 0"},
        {{"ship.ms3d", "-o", "out.rsd", "--copy-tims", "--plugin", "p.so"},
         "model ship.ms3d, out out.rsd, options 15, copy TIMs, plug-in p.so"},
        {{"ship.ms3d", "-o", "out.rsd", "--plugin=p.so"}, "model ship.ms3d, out out.rsd, options 15, plug-in p.so"},
        {{"ship.ms3d", "--quads", "-o", "out.rsd"}, "model ship.ms3d, out out.rsd, options 15, quadrangles"},
        {{"-o", "-x.rsd", "--", "-ship.ms3d"}, "model -ship.ms3d, out -x.rsd, options 15"},
        {{"ship.ms3d"}, "export: -o OUT is needed: the descriptor (.rsd) to write"},
        {{"ship.ms3d", "-o", ""}, "export: -o needs a file name"},
        {{"ship.ms3d", "-o"}, "export: -o needs a value: OUT"},
        {{"-o", "out.rsd"}, "export: MODEL is needed"},
        {{"a.ms3d", "b.ms3d", "-o", "out.rsd"}, "export: unexpected argument b.ms3d"},
        {{"ship.ms3d", "-o", "out.rsd", "--smooth"}, "export: unknown option --smooth"},
        {{"ship.ms3d", "-o", "out.rsd", "--flat=yes"}, "export: --flat takes no value"},
    };
    const cli::Subcommand* subcommand = cli::FindSubcommand("export");
    // The pointer is dereferenced in the loop, so a null has to end the test here.
    ASSERT_NE(subcommand, nullptr);
    for (const ExportCase& c : cases) {
        const cli::ParseResult parsed = cli::ParseArguments(*subcommand, c.arguments);
        // A fresh request for each case, so that no flag or path carries over from the one before.
        host::ExportRequest request;
        // A parse error is the outcome as it stands, and the request is made only from arguments
        // that parsed. MakeExportRequest returns an empty string on success, which is what lets
        // the next line fill in the description.
        std::string outcome = parsed.error.empty() ? cli::MakeExportRequest(parsed.arguments, request) : parsed.error;
        if (outcome.empty()) outcome = Describe(request);
        EXPECT_EQ(outcome, c.outcome) << ::testing::PrintToString(c.arguments);
    }
}

// Fit is mentioned only above 0 and scale only when it differs from 1. Both are cut to whole
// numbers for the text, so a case with a fraction would not show it: a scale of 2.5 would read
// "scale 2".
std::string DescribeRoad(const host::ExportRequest& request) {
    const prepare::Settings& settings = request.prepare;
    std::string text = settings.road == prepare::Road::Console ? "console road" : "as read";
    text += ", texture size " + std::to_string(settings.textureSize);
    if (settings.fit > 0) text += ", fit " + std::to_string(static_cast<int>(settings.fit));
    if (settings.scale != 1.0) text += ", scale " + std::to_string(static_cast<int>(settings.scale));
    return text;
}

// The console road is taken with --make-tims or --link, unless --as-is;
// --texture-size and --fit, and their refusals.
TEST(CommandLine, ExportRoadArguments) {
    // The texture size reads 256 wherever none is given, and 0 and 300 lie on either side of the
    // accepted range of 1 to 256. The -5 after --fit reaches the check of the number as a value;
    // it is not refused as an unknown option.
    const ExportCase cases[] = {
        {{"m.obj", "-o", "o.rsd"}, "as read, texture size 256"},
        {{"m.obj", "-o", "o.rsd", "--make-tims"}, "console road, texture size 256"},
        {{"m.obj", "-o", "o.rsd", "--link"}, "console road, texture size 256"},
        {{"m.obj", "-o", "o.rsd", "--link", "--as-is"}, "as read, texture size 256"},
        {{"m.obj", "-o", "o.rsd", "--make-tims", "--texture-size", "100"}, "console road, texture size 100"},
        {{"m.obj", "-o", "o.rsd", "--fit", "1000"}, "as read, texture size 256, fit 1000"},
        {{"m.obj", "-o", "o.rsd", "--scale", "100"}, "as read, texture size 256, scale 100"},
        {{"m.obj", "-o", "o.rsd", "--as-is"},
         "export: --as-is needs --make-tims or --link: without them the export takes the model as read"},
        {{"m.obj", "-o", "o.rsd", "--texture-size", "100"}, "export: --texture-size needs --make-tims"},
        {{"m.obj", "-o", "o.rsd", "--make-tims", "--texture-size", "300"},
         "export: --texture-size takes a number of pixels from 1 to 256, not 300"},
        {{"m.obj", "-o", "o.rsd", "--make-tims", "--texture-size", "0"},
         "export: --texture-size takes a number of pixels from 1 to 256, not 0"},
        {{"m.obj", "-o", "o.rsd", "--make-tims", "--as-is", "--texture-size", "64"},
         "export: --texture-size fits the pictures, which --as-is leaves as they are: give one"},
        {{"m.obj", "-o", "o.rsd", "--fit", "1000", "--scale", "2"},
         "export: --fit and --scale exclude each other: give one"},
        {{"m.obj", "-o", "o.rsd", "--fit", "-5"}, "export: --fit takes a positive number, not -5"},
    };
    const cli::Subcommand* subcommand = cli::FindSubcommand("export");
    ASSERT_NE(subcommand, nullptr);
    for (const ExportCase& c : cases) {
        const cli::ParseResult parsed = cli::ParseArguments(*subcommand, c.arguments);
        host::ExportRequest request;
        std::string outcome = parsed.error.empty() ? cli::MakeExportRequest(parsed.arguments, request) : parsed.error;
        if (outcome.empty()) outcome = DescribeRoad(request);
        EXPECT_EQ(outcome, c.outcome) << ::testing::PrintToString(c.arguments);
    }
}

// The clicks of each set of options, played on the plug-in's own dialog,
// give that set and the path.
TEST(CommandLine, DialogScriptGivesItsOptionsInThePlugInsDialog) {
    static AFX_MODULE_STATE module(PlugInResources());
    // Makes the plug-in's module state the current one until the test ends, so that the dialog is
    // created from the plug-in's resources.
    AFX_MAINTAIN_STATE2 scope(&module);
    // Counts the option set as a bit mask from no option up to and including kAllOptions, so each
    // combination gets its own script and dialog.
    for (ExportOptions options = 0; options <= kAllOptions; ++options) {
        ws::ScriptedBackend backend(host::MakeDialogScript("out/ship.rsd", options));
        ws::SetBackend(&backend);
        CExportOptionsDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The backend is a local of this iteration and was installed by address; leaving it set
        // would keep a dangling pointer once the iteration ends.
        ws::SetBackend(nullptr);
        EXPECT_EQ(dialog.GetOptions(), options);
        EXPECT_EQ(dialog.GetPath().Str(), "out/ship.rsd");
        // The script must be used up as well: a right result with steps left over would mean that
        // the dialog closed before all the clicks were played.
        EXPECT_TRUE(backend.Unplayed().empty() && backend.Remaining() == 0) << options;
    }
}

// The order is fixed: descriptor, .ply, .mat, .grp. An extension on the given path is replaced for
// the last three, and a path without one gets theirs appended, while the descriptor keeps the name
// it was given.
TEST(CommandLine, OutputPathsFollowTheDescriptor) {
    using Paths = std::array<std::string, 4>;
    EXPECT_EQ(host::OutputPaths("out/ship.rsd"),
              (Paths{"out/ship.rsd", "out/ship.ply", "out/ship.mat", "out/ship.grp"}));
    EXPECT_EQ(host::OutputPaths("ship"), (Paths{"ship", "ship.ply", "ship.mat", "ship.grp"}));
}

}  // namespace

namespace {

// A file written again at once keeps its size, and on some file systems its
// times for the length of a clock tick; it still counts as written.
TEST(ExportRun, AFileWrittenAgainAtOnceCountsAsWritten) {
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    const std::vector<std::uint8_t> model = sample::EncodeMs3d(testing_support::SmallMs3dModel());
    testing_support::WriteFile(dir.path() / "tri.ms3d", std::string(model.begin(), model.end()));
    host::ExportRequest request;
    request.modelPath = (dir.path() / "tri.ms3d").string();
    request.outputPath = (dir.path() / "tri.rsd").string();
    request.plugInPath = KESTRIX_PLUGIN_PATH;
    // The first run has to succeed, since the second one is about writing a descriptor that
    // already exists with the same content.
    ASSERT_EQ(host::RunExportRequest(request), 0);

    // A folder in place of tri.ply makes the second run fail at that file, after the descriptor
    // has been rewritten. The message must then still list the descriptor as written, although its
    // size has not changed.
    fs::remove(dir.path() / "tri.ply");
    fs::create_directory(dir.path() / "tri.ply");
    // The export runs in this process, so its stderr can be captured directly. The capture has to
    // start before the run and lasts until GetCapturedStderr takes the text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(host::RunExportRequest(request), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kestrix: " + (dir.path() / "tri.ply").string() +
                                                          ": cannot be opened for writing: it is a folder (" +
                                                          request.outputPath + " was written)\n");
}

}  // namespace
