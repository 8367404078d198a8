#include "CheckCommand.h"

#include "RsdChecker.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr char kCheckUsage[] =
    "usage: kestrix check SET.rsd\n"
    "Reads an RSD model file set and its TIM images and reports what the console's\n"
    "tool chain will reject (errors) or drop (warnings).\n"
    "Exit status: 0 clean, 1 warnings only, 2 errors.\n";

}  // namespace

int RunCheckCommand(int argc, char** argv) {
    if (argc == 1 && (std::string_view(argv[0]) == "--help" || std::string_view(argv[0]) == "-h")) {
        std::fputs(kCheckUsage, stdout);
        return 0;
    }
    if (argc != 1 || argv[0][0] == '-') {
        std::fputs(kCheckUsage, stderr);
        return 2;
    }
    Diagnostics diagnostics;
    LoadRsdSet(argv[0], diagnostics);
    // Findings go to stderr in the order found, like a compiler's, and end
    // with a count; a clean set says so on stdout.
    std::size_t errors = 0;
    for (const Diagnostic& diagnostic : diagnostics) {
        std::fprintf(stderr, "%s\n", FormatDiagnostic(diagnostic).c_str());
        if (diagnostic.severity == Severity::Error) ++errors;
    }
    std::size_t warnings = diagnostics.size() - errors;
    if (diagnostics.empty()) {
        std::printf("%s: no errors, no warnings\n", argv[0]);
        return 0;
    }
    std::fprintf(stderr, "%s: %zu error%s, %zu warning%s\n", argv[0], errors, errors == 1 ? "" : "s", warnings,
                 warnings == 1 ? "" : "s");
    return errors > 0 ? 2 : 1;
}
