/*
 * Checks one model, as a TMD with its TIM files or as an RSD set depending on its path, prints the
 * findings and turns them into an exit code. The readers and checkers all append to one list,
 * which the report then counts.
 */
#include "check/CheckCommand.h"

#include "check/RsdChecker.h"
#include "check/TmdChecker.h"

#include <algorithm>
#include <cstdio>

namespace check {

base::Diagnostics CheckModel(const CheckOptions& options) {
    base::Diagnostics diagnostics;
    if (IsTmdPath(options.modelPath)) {
        CheckTmdInput(ReadTmdInput(options.modelPath, options.timPaths, diagnostics), diagnostics);
    } else {
        // Loaded only for the findings it adds.
        LoadRsdSet(options.modelPath, diagnostics);
    }
    return diagnostics;
}

int RunCheck(const CheckOptions& options) {
    const base::Diagnostics diagnostics = CheckModel(options);
    // Findings in the order found, like a compiler's, then the count.
    for (const base::Diagnostic& diagnostic : diagnostics)
        std::printf("%s\n", base::FormatDiagnostic(diagnostic).c_str());
    const auto errors = static_cast<std::size_t>(
        std::count_if(diagnostics.begin(), diagnostics.end(),
                      [](const base::Diagnostic& diagnostic) { return diagnostic.severity == base::Severity::Error; }));
    // Whatever is not an error counts as a warning here, whatever its severity.
    const std::size_t warnings = diagnostics.size() - errors;
    if (diagnostics.empty()) {
        std::printf("%s: no errors, no warnings\n", options.modelPath.c_str());
    } else {
        std::printf("%s: %zu error%s, %zu warning%s\n", options.modelPath.c_str(), errors, errors == 1 ? "" : "s",
                    warnings, warnings == 1 ? "" : "s");
    }
    std::fflush(stdout);
    // Errors decide first, so strict matters only without them: two warnings alone give
    // kCheckWarnings when strict, otherwise kCheckClean.
    if (errors > 0) return kCheckErrors;
    return options.strict && warnings > 0 ? kCheckWarnings : kCheckClean;
}

}  // namespace check
