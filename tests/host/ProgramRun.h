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
// (a write past it fails, as on a full disk); memoryLimit, when not 0, caps
// its address space in bytes (an allocation past it fails).
ProgramRun RunKestrixProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                             unsigned long fileSizeLimit = 0, unsigned long memoryLimit = 0);

// Copies the sample model and its TIM images from samples into folder/model
// and exports it to folder/out/ship.rsd with the given options.
ProgramRun ExportSample(const std::filesystem::path& folder, const std::filesystem::path& samples,
                        const std::vector<std::string>& options);

}  // namespace testing_support
