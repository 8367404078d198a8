// Runs a writer on a temporary stream and gives back what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace testing_support {

template <typename Write>
std::string WrittenText(Write write) {
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr) {
        ADD_FAILURE() << "cannot open a temporary stream";
        return {};
    }
    write(stream);
    std::string text;
    std::rewind(stream);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) text.append(buffer, got);
    std::fclose(stream);
    return text;
}

}  // namespace testing_support
