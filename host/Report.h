// How the program reports a failure (one line on stderr, after its name),
// and counts in its messages.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace host {

inline void ReportError(const std::string& message) {
    std::fprintf(stderr, "kestrix: %s\n", message.c_str());
}

// "1 mesh", "4 meshes", "0 meshes".
inline std::string Counted(long long count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace host
