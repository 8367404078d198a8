/*
 * Carries a model from its file to the host's model library in separate steps, and prints what
 * each step finds. Reading and texture preparation collect diagnostics and report them once the
 * work is over, whereas building has a single error to report. Callers learn of a refusal from
 * false or an empty optional, with the message already printed.
 */
#include "host/ModelReading.h"

#include "base/Diagnostics.h"
#include "host/HostModelBuilding.h"
#include "host/Report.h"
#include "models/ModelLoad.h"
#include "prepare/Prepare.h"

namespace host {

namespace {

// A finding that names no file names its own in the message.
void Report(const base::Diagnostic& diagnostic) {
    if (!diagnostic.file.empty()) {
        ReportError(diagnostic.file + ": " + diagnostic.message);
    } else {
        // Only this branch marks a warning as one; a finding that has a file is printed as file
        // and message alone.
        ReportError((diagnostic.severity == base::Severity::Warning ? "warning: " : "") + diagnostic.message);
    }
}

}  // namespace

bool ReadPreparedModel(const std::string& path, const prepare::Settings& settings, models::Model& model,
                       std::vector<std::string>& filesRead, models::VertexColours vertexColours) {
    base::Diagnostics diagnostics;
    // The && keeps the passes off a model that failed to load. Both steps add to the same list, so
    // one loop reports for either.
    const bool read = models::LoadModel(path, model, diagnostics, filesRead, vertexColours) &&
                      prepare::RunPasses(model, settings, diagnostics);
    // A refused model's warnings are not printed: its error is the one line.
    const base::Severity shown = read ? base::Severity::Warning : base::Severity::Error;
    for (const base::Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity == shown) Report(diagnostic);
    }
    return read;
}

bool PrepareTextures(prepare::PreparedModel& prepared, const prepare::Settings& settings) {
    base::Diagnostics diagnostics;
    const bool ready = prepare::RunTexturePasses(prepared, settings, diagnostics);
    // Two rounds over the list put the warnings ahead of the error whatever order they were found
    // in. Unlike in ReadPreparedModel, warnings are shown even when the passes fail.
    for (const base::Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity == base::Severity::Warning) Report(diagnostic);
    }
    for (const base::Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity == base::Severity::Error) Report(diagnostic);
    }
    return ready;
}

std::string DescribeRepeatSplits(const prepare::RepeatSplits& splits) {
    return "texture repeats: " + Counted(splits.polygons, "polygon", "polygons") + " cut into " +
           Counted(splits.pieces, "piece", "pieces");
}

std::optional<ModelPointer> BuildHostModel(models::Model&& model) {
    // Copied because the next line gives the model away, and the error message still needs the
    // path.
    const std::string path = model.path;
    BuildResult built = BuildModel(DescribeHostModel(std::move(model)));
    if (!built.model) {
        ReportError(path + ": " + built.error);
        return std::nullopt;
    }
    // A return moves a whole local by itself but not a member of one, so the move is spelled out.
    return std::move(built.model);
}

}  // namespace host
