// What a stream holds, and what a writer writes on a temporary stream.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace testing_support {

// Everything the stream holds, from its start.
inline std::string ContentOf(std::FILE* stream) {
    std::string text;
    std::rewind(stream);
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) text.append(buffer, got);
    return text;
}

template <typename Write>
std::string WrittenText(Write write) {
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr) {
        ADD_FAILURE() << "cannot open a temporary stream";
        return {};
    }
    write(stream);
    std::string text = ContentOf(stream);
    std::fclose(stream);
    return text;
}

}  // namespace testing_support
