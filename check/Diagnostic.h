// A finding of the reader or the checker, with the file and line it is about.
#pragma once

#include <string>
#include <vector>

namespace check {

// One finding of the reader or the checker. line is 0 where no single line
// is to blame (a file that cannot be opened).
enum class Severity { Error, Warning };

struct Diagnostic {
    Severity severity = Severity::Error;
    std::string file;
    int line = 0;
    std::string message;
};

using Diagnostics = std::vector<Diagnostic>;

// "file:line: error: message", or "file: warning: message" without a line.
std::string FormatDiagnostic(const Diagnostic& diagnostic);

bool HasErrors(const Diagnostics& diagnostics);

}  // namespace check
