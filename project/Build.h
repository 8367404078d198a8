// `kestrix build`'s core: the project's models, TIM images and TMDs, each
// remade only where something it was made from changed, side by side on
// several threads, through the exporter it is given. The outputs are the
// same byte for byte with any number of threads. Prints nothing: it reports
// each part as it is done, and gives the whole (BuildReport.h words them).
#pragma once

#include "base/Diagnostics.h"
#include "project/Layout.h"
#include "project/ModelExporter.h"
#include "project/ProjectFile.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace project {

inline constexpr std::string_view kWorkFolder = ".kestrix-work";  // in the output folder, while a build runs
inline constexpr std::string_view kVramMapFile = "vram.png";

enum class PartKind { Tim, Model, Tmd };

enum class PartOutcome {
    Made,
    Failed,
    NotBuilt,  // what it needs could not be made
    Stopped,   // the build was stopped before it
};

// One part of the project, done or not: what the progress line says.
struct PartReport {
    PartKind kind = PartKind::Model;
    std::string name;  // the model's name, or the TIM image's or the TMD's file name
    PartOutcome outcome = PartOutcome::Made;
    std::string action;  // what was done: "made", "exported and linked", "linked"
    std::string reason;  // why it was made: "new", "textures/deck.png changed"; why not, for the others
    std::string detail;  // a TIM image's size, depth and place
    double seconds = 0;
    base::Diagnostics diagnostics;  // its warnings, and what made it fail
};

struct BuildSettings {
    std::size_t threads = 0;                     // -j: 0 for as many as the machine has cores
    LayoutMode layout = LayoutMode::KeepPlaces;  // --relayout: Afresh
    std::string programVersion;                  // a change of it remakes everything
    // Called for each part as it is done, one call at a time, from any of
    // the build's threads.
    std::function<void(const PartReport&)> progress;
    // Called with each note about the build as a whole as it is made, before
    // any part is built.
    std::function<void(const std::string&)> note;
    // Asked before each job starts: true once the user has asked the build to
    // stop (Ctrl-C). The jobs running then finish; no other starts.
    std::function<bool()> stop;
};

struct BuildResult {
    std::vector<std::string> notes;  // about the build as a whole: "no build state in out: building everything"
    base::Diagnostics diagnostics;   // what stopped the whole build (a layout that does not fit, a folder)
    std::vector<PartReport> parts;   // every part made, failed or not built, in the project's order
    // Left as they were: nothing they are made from changed.
    std::size_t modelsUpToDate = 0;
    std::size_t timsUpToDate = 0;
    std::size_t tmdsUpToDate = 0;
    std::size_t removed = 0;  // files of parts the project no longer has
    bool wroteNothing = true;
    bool stopped = false;
    double seconds = 0;

    // 0 when every part stands built; 1 when a part failed or the build
    // failed or was stopped.
    int ExitCode() const;
};

BuildResult RunBuild(const Project& project, ModelExporter& exporter, const BuildSettings& settings);

}  // namespace project
