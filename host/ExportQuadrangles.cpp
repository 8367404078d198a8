/*
 * Reads an exported set from disk, merges its triangles in memory and writes it over the same
 * path, with one diagnostics list collecting messages along the way and deciding the exit code.
 */
#include "host/ExportQuadrangles.h"

#include "base/Text.h"
#include "base/Workers.h"
#include "host/ExitCodes.h"
#include "rsdset/Quadrangles.h"
#include "rsdset/SetReader.h"
#include "rsdset/SetWriter.h"

#include <cstdint>
#include <cstdio>

namespace host {

int MergeExportedQuadrangles(const std::string& rsdPath, bool verbose) {
    base::Diagnostics diagnostics;
    rsdset::RsdSet set = rsdset::ReadRsdSet(rsdPath, diagnostics);
    // Captures the list by reference, so each return prints what has been gathered by then;
    // messages of any severity are printed, but only an error gives kExitFailed.
    const auto report = [&diagnostics] {
        for (const base::Diagnostic& diagnostic : diagnostics) {
            std::fprintf(stderr, "%s\n", base::FormatDiagnostic(diagnostic).c_str());
        }
        return base::HasErrors(diagnostics) ? kExitFailed : kExitDone;
    };
    // Stops before the write below, which would replace the files with a set that was not read
    // properly.
    if (base::HasErrors(diagnostics)) return report();
    const rsdset::QuadrangleCounts counts = rsdset::MergeQuadrangles(set, {}, &base::WorkersOfTheRun());
    // Nothing merged: the files stay as the plug-in wrote them.
    if (counts.quadrangles > 0 && !rsdset::WriteRsdSet(set, rsdPath, diagnostics)) return report();
    if (verbose) {
        // Each quadrangle takes two triangles: 3 quadrangles from 10 triangles print as 6 of 10.
        std::printf("%s: %zu of %s merged into %s\n", rsdPath.c_str(), 2 * counts.quadrangles,
                    base::Plural(static_cast<std::int64_t>(counts.triangles), "triangle", "triangles").c_str(),
                    base::Plural(static_cast<std::int64_t>(counts.quadrangles), "quadrangle", "quadrangles").c_str());
    }
    return report();
}

}  // namespace host
