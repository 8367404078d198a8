// How the program reports a failure: one line on stderr, after its name.
#pragma once

#include <cstdio>
#include <string>

namespace host {

inline void ReportError(const std::string& message) {
    std::fprintf(stderr, "kestrix: %s\n", message.c_str());
}

}  // namespace host
