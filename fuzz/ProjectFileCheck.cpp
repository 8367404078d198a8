/*
 * Runs arbitrary bytes through the project file parser and returns an empty string when all its
 * promises hold, or else a description of the first one broken. It judges the findings first:
 * their form, then whether they agree with the parser's verdict. Only a project that was read goes
 * on to the second half, which tests the output, display, reserved areas, settings, models and
 * TMDs against what a build needs. Models are walked before TMDs because both put their
 * identifiers into one set.
 */
#include "fuzz/FuzzChecks.h"

#include "project/ProjectFile.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The ranges are spelt out, so the answer does not depend on the locale: "my ship" fails for its
// space, and a letter outside ASCII fails too.
bool IsFileName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// What every model's settings must hold for the export to take them.
std::string CheckSettings(const project::ExportSettings& settings) {
    // A depth of 0 passes as well as the three depths that the message lists.
    const int bits = settings.bitsPerPixel;
    if (bits != 0 && bits != 4 && bits != 8 && bits != 16) return "a depth that is not 4, 8 or 16";
    // NaN and infinity are stopped by isfinite, zero and negative numbers by the comparison.
    if (!std::isfinite(settings.scale) || !(settings.scale > 0)) return "a scale that is not above 0";
    // With a fit, the scale must be exactly 1.0, so settings can never carry two competing sizes.
    if (settings.fit && (!std::isfinite(*settings.fit) || !(*settings.fit > 0) || settings.scale != 1.0))
        return "a fit that is not above 0, or given with a scale";
    if (settings.maxPolygons < 0 || settings.textureSize < 0 || settings.textureSize > 256)
        return "a polygon budget or texture size out of range";
    for (const std::string& folder : settings.textureFolders) {
        if (folder.empty()) return "an empty texture folder";
    }
    return {};
}

}  // namespace

std::string CheckProjectFile(FuzzInput input) {
    const std::string_view text(reinterpret_cast<const char*>(input.data()), input.size());
    project::Project project;
    base::Diagnostics diagnostics;
    const bool read = project::ParseProjectFile(text, "kestrix.toml", project, diagnostics);
    // Any severity but Error is a fault here, so even a warning from the reader fails the check.
    for (const base::Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity != base::Severity::Error || diagnostic.file != "kestrix.toml" || diagnostic.line < 1 ||
            diagnostic.message.empty()) {
            return "a finding that does not name the file, the line and what is wrong: " +
                   base::FormatDiagnostic(diagnostic);
        }
    }
    if (!read) return diagnostics.empty() ? "a project file refused without a reason" : std::string();
    // The loop above let only errors through, so one finding of any kind contradicts a successful
    // read.
    if (!diagnostics.empty()) return "a project file read with errors";

    // What the reader takes, the build can take.
    if (project.output.empty() || project.vramFrom < 0 || project.vramFrom >= consoleformats::kVramWidth)
        return "an output folder or a first column out of range";
    if (project.display.width < 1 || project.display.width > consoleformats::kVramWidth)
        return "a display out of range";
    for (const project::ReservedArea& area : project.reserved) {
        if (area.rect.Empty() || !area.rect.InsideVram()) return "a reserved area outside video memory";
    }
    if (const std::string fault = CheckSettings(project.defaults); !fault.empty()) return "defaults: " + fault;
    std::set<std::string> names;
    for (const project::ModelEntry& model : project.models) {
        if (!IsFileName(model.name) || model.path.empty()) return "a model that cannot name its files";
        // The set holds identifiers and not names, so two different names that give the same
        // identifier also clash.
        if (!names.insert(project::IdentifierOf(model.name)).second) return "two models of one name";
        if (const std::string fault = CheckSettings(model.settings); !fault.empty()) return model.name + ": " + fault;
    }
    for (const project::TmdEntry& tmd : project.tmds) {
        // A TMD shares the set with the models and therefore cannot take a model's identifier
        // either.
        if (!IsFileName(tmd.name) || !names.insert(project::IdentifierOf(tmd.name)).second)
            return "a TMD that cannot name its file, or names another's";
        std::set<std::string> listed;
        for (const std::string& name : tmd.models) {
            // Members are looked up by exact name, not by identifier; the set beside it starts
            // afresh for each TMD, so two TMDs may share a model.
            const bool known = std::any_of(project.models.begin(), project.models.end(),
                                           [&name](const project::ModelEntry& model) { return model.name == name; });
            if (!known || !listed.insert(name).second) return "a TMD of an unknown or repeated model";
        }
        if (tmd.models.empty()) return "a TMD of no model";
    }
    return {};
}
