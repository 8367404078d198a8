// `kestrix build [PROJECT.toml] [-j N] [--relayout] [--clean] [--init]`: the
// command line into BuildCommand, then the project file read and built,
// cleaned, or started, through the exporter the program gives.
#pragma once

#include "project/Layout.h"
#include "project/ModelExporter.h"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace project {

enum class BuildAction { Build, Clean, Init };

struct BuildCommand {
    std::string projectPath{kDefaultProjectFile};
    BuildAction action = BuildAction::Build;
    std::size_t threads = 0;  // -j: 0 for as many as the machine has cores
    LayoutMode layout = LayoutMode::KeepPlaces;
    std::string programVersion;  // a build made by another remakes everything
};

// The exit codes: every part built (or cleaned, or the starter written); a
// part failed or the build stopped; a usage error or a project file that
// cannot be read or holds errors.
inline constexpr int kBuildDone = 0;
inline constexpr int kBuildFailed = 1;
inline constexpr int kBuildUsage = 2;

// Parses the operands and the options of the command line: at most one
// project file, -j N (1 or more), --relayout, --clean and --init. Gives a
// usage error, or empty.
std::string ParseBuildCommand(const std::vector<std::string>& operands,
                              const std::map<std::string, std::string>& values, const std::set<std::string>& flags,
                              BuildCommand& command);

// Runs the command: each part's line on stdout as it is done and its
// messages on stderr, then the summary. Ctrl-C stops the build once the
// running jobs are done. Gives the exit code.
int RunBuildCommand(const BuildCommand& command, ModelExporter& exporter);

}  // namespace project
