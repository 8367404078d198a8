#include "base/Diagnostics.h"

#include <algorithm>

namespace base {

bool HasErrors(const Diagnostics& diagnostics) {
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& diagnostic) { return diagnostic.severity == Severity::Error; });
}

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
    // Built by appending: GCC 12 at -O3 warns falsely on "literal" + string.
    std::string text = diagnostic.file;
    if (diagnostic.line > 0) text.append(":").append(std::to_string(diagnostic.line));
    text.append(diagnostic.severity == Severity::Error ? ": error: " : ": warning: ");
    return text.append(diagnostic.message);
}

}  // namespace base
