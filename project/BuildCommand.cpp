/*
 * Turns the operands and options of `kestrix build` into a BuildCommand, then carries it out and
 * gives the exit code. Parsing touches no file, so a usage error is found before anything is read
 * or written. Running goes one of three ways: a starter file is written without an existing
 * project, while cleaning and building both need a project file that reads without failing. What
 * was done goes to stdout and messages go to stderr.
 */
#include "project/BuildCommand.h"

#include "project/Build.h"
#include "project/BuildReport.h"
#include "project/Clean.h"
#include "project/Interruption.h"
#include "project/ProjectFile.h"
#include "project/StarterFile.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

namespace project {
namespace {

constexpr std::size_t kMostJobs = 1024;

// A message of a part or of the build, as the program prints its own: the
// export's lines after the program's name, a file's finding as the linker
// prints it.
std::string FormatMessage(const base::Diagnostic& diagnostic) {
    if (diagnostic.file.empty()) return "kestrix: " + diagnostic.message;
    return base::FormatDiagnostic(diagnostic);
}

void PrintMessages(const base::Diagnostics& diagnostics) {
    for (const base::Diagnostic& diagnostic : diagnostics) {
        std::fprintf(stderr, "%s\n", FormatMessage(diagnostic).c_str());
    }
    std::fflush(stderr);
}

// Flushed line by line, since stdout into a pipe or a file is buffered: without it the lines would
// come late and out of step with the messages on stderr.
void PrintLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int Init(const BuildCommand& command) {
    std::string error;
    if (!WriteStarterProjectFile(command.projectPath, error)) {
        std::fprintf(stderr, "kestrix: %s\n", error.c_str());
        return kBuildUsage;
    }
    // A bare file name has no parent path, so the folder handed over is then an empty string.
    const std::size_t models = FindModelFiles(std::filesystem::path(command.projectPath).parent_path().string()).size();
    PrintLine("wrote " + command.projectPath + ", with a table for each of " + std::to_string(models) +
              (models == 1 ? " model file" : " model files") + " found");
    return kBuildDone;
}

}  // namespace

// Fills the command as it goes, so after a usage error it may already hold a new project path or
// action and is not to be run. Fields without an option keep the values they came with.
std::string ParseBuildCommand(const std::vector<std::string>& operands,
                              const std::map<std::string, std::string>& values, const std::set<std::string>& flags,
                              BuildCommand& command) {
    if (operands.size() > 1) return "build: one project file at most, not " + operands[1] + " too";
    if (!operands.empty()) {
        if (operands[0].empty()) return "build: the project file's name is empty";
        command.projectPath = operands[0];
    }
    const bool clean = flags.contains("--clean");
    const bool init = flags.contains("--init");
    const bool relayout = flags.contains("--relayout");
    if (clean && init) return "build: --clean and --init do not go together";
    if (relayout && (clean || init))
        return std::string("build: --relayout builds, and ") + (clean ? "--clean" : "--init") + " does not";
    command.action = clean ? BuildAction::Clean : init ? BuildAction::Init : BuildAction::Build;
    if (relayout) command.layout = LayoutMode::Afresh;
    if (const auto jobs = values.find("-j"); jobs != values.end()) {
        const std::string& text = jobs->second;
        std::size_t threads = 0;
        const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), threads);
        // The whole text must be the number: "8x" stops before its end, and "-1" and "" do not
        // parse. 0 is refused as well, though it stands for the machine's cores in the command:
        // leaving -j out gives that.
        if (text.empty() || code != std::errc() || end != text.data() + text.size() || threads < 1 ||
            threads > kMostJobs) {
            return "build: -j takes a number of jobs from 1 to " + std::to_string(kMostJobs) + ", not " + text;
        }
        command.threads = threads;
    }
    return {};
}

int RunBuildCommand(const BuildCommand& command, ModelExporter& exporter) {
    if (command.action == BuildAction::Init) return Init(command);
    std::error_code code;
    if (!std::filesystem::exists(command.projectPath, code)) {
        std::fprintf(stderr, "kestrix: %s: no project file (kestrix build --init writes one)\n",
                     command.projectPath.c_str());
        return kBuildUsage;
    }
    Project project;
    base::Diagnostics diagnostics;
    const bool read = ReadProjectFile(command.projectPath, project, diagnostics);
    // Printed before the result is looked at, so that warnings show for a project that reads well
    // too.
    PrintMessages(diagnostics);
    if (!read) return kBuildUsage;

    if (command.action == BuildAction::Clean) {
        const CleanResult cleaned = CleanBuild(project);
        for (const std::string& note : cleaned.notes) PrintLine(note);
        PrintMessages(cleaned.diagnostics);
        return base::HasErrors(cleaned.diagnostics) ? kBuildFailed : kBuildDone;
    }

    BuildSettings settings;
    settings.threads = command.threads;
    settings.layout = command.layout;
    settings.programVersion = command.programVersion;
    settings.note = PrintLine;
    // RunBuild makes these calls one at a time, so a part's line and its messages stay together
    // without a lock here.
    settings.progress = [](const PartReport& part) {
        PrintLine(FormatPartReport(part));
        PrintMessages(part.diagnostics);
    };
    // Set up before RunBuild, which asks the stop function before each job starts.
    CatchInterruption();
    settings.stop = Interrupted;
    const BuildResult result = RunBuild(project, exporter, settings);
    PrintMessages(result.diagnostics);
    for (const std::string& line : FormatBuildSummary(result)) PrintLine(line);
    return result.ExitCode() == 0 ? kBuildDone : kBuildFailed;
}

}  // namespace project
