#include "CheckCommand.h"

#include "RsdChecker.h"

#include <cstdio>

int RunCheck(const std::string& setPath) {
    Diagnostics diagnostics;
    LoadRsdSet(setPath, diagnostics);
    // Findings go to stderr in the order found, like a compiler's, and end
    // with a count; a clean set says so on stdout.
    std::size_t errors = 0;
    for (const Diagnostic& diagnostic : diagnostics) {
        std::fprintf(stderr, "%s\n", FormatDiagnostic(diagnostic).c_str());
        if (diagnostic.severity == Severity::Error) ++errors;
    }
    std::size_t warnings = diagnostics.size() - errors;
    if (diagnostics.empty()) {
        std::printf("%s: no errors, no warnings\n", setPath.c_str());
        return 0;
    }
    std::fprintf(stderr, "%s: %zu error%s, %zu warning%s\n", setPath.c_str(), errors, errors == 1 ? "" : "s", warnings,
                 warnings == 1 ? "" : "s");
    return errors > 0 ? 2 : 1;
}
