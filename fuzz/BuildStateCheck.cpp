/*
 * Closes arbitrary bytes with an "end" line carrying the hash of all the text before it, then
 * parses, formats, parses and formats again. An empty result means no fault, and a refusal that
 * gives its reason counts as none.
 */
#include "fuzz/FuzzChecks.h"

#include "project/BuildState.h"

std::string CheckBuildState(FuzzInput input) {
    std::string text(reinterpret_cast<const char*>(input.data()), input.size());
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += "end " + project::HashToText(project::HashText(text)) + "\n";
    project::BuildState state;
    std::string error;
    if (!project::ParseBuildState(text, state, error)) {
        return error.empty() ? "a build state refused without a reason" : std::string();
    }
    const std::string written = project::FormatBuildState(state);
    project::BuildState again;
    if (!project::ParseBuildState(written, again, error))
        return "a build state written from one read is refused: " + error;
    // Compared with the first writing, not with the input.
    if (project::FormatBuildState(again) != written) return "a build state written again reads back otherwise";
    return {};
}
