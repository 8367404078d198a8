#include "host/ModelReading.h"

#include "base/Diagnostics.h"
#include "host/HostModelBuilding.h"
#include "host/Report.h"
#include "models/ModelLoad.h"
#include "prepare/Prepare.h"

namespace host {

bool ReadPreparedModel(const std::string& path, const prepare::Settings& settings, models::Model& model,
                       std::vector<std::string>& filesRead, models::VertexColours vertexColours) {
    base::Diagnostics diagnostics;
    const bool read = models::LoadModel(path, model, diagnostics, filesRead, vertexColours) &&
                      prepare::RunPasses(model, settings, diagnostics);
    // A refused model's warnings are not printed: its error is the one line.
    const base::Severity shown = read ? base::Severity::Warning : base::Severity::Error;
    for (const base::Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity == shown) ReportError(diagnostic.file + ": " + diagnostic.message);
    }
    return read;
}

std::optional<ModelPointer> BuildHostModel(models::Model&& model) {
    const std::string path = model.path;
    BuildResult built = BuildModel(DescribeHostModel(std::move(model)));
    if (!built.model) {
        ReportError(path + ": " + built.error);
        return std::nullopt;
    }
    return std::move(built.model);
}

}  // namespace host
