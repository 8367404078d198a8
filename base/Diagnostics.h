// A finding of the reader or the checker, with the file and line it is about.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace base {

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

// Adds findings to a list, and remembers whether any was an error.
class DiagnosticRecorder {
public:
    explicit DiagnosticRecorder(Diagnostics& diagnostics) : m_diagnostics(diagnostics) {}

    void Error(const std::string& file, int line, std::string message) {
        m_diagnostics.push_back({Severity::Error, file, line, std::move(message)});
        m_refused = true;
    }
    void Warning(const std::string& file, int line, std::string message) {
        m_diagnostics.push_back({Severity::Warning, file, line, std::move(message)});
    }
    bool Refused() const { return m_refused; }

private:
    Diagnostics& m_diagnostics;
    bool m_refused = false;
};

}  // namespace base
