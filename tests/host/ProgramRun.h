// Runs the real kestrix program in a folder and collects what it printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
    int exitCode = -1;  // -1: it did not exit normally
    std::string out;
    std::string err;
};

// fileSizeLimit, when not 0, caps the size of every file the program writes
// (a write past it fails, as on a full disk).
ProgramRun RunKestrixProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                             unsigned long fileSizeLimit = 0);

}  // namespace testing_support
