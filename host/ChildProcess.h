// Running the program itself as a child process: `kestrix build` exports
// each model in one, so that every export has the platform stand-ins, which
// hold state of their own, to itself, and several run side by side. The one
// place that knows how this platform starts a process.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

struct ChildRun {
    bool started = false;
    int exitCode = -1;    // -1 when it did not exit by itself
    std::string failure;  // why it did not start or did not exit by itself ("ended by signal 9")
    std::string output;   // what it wrote on stdout and stderr, in the order written
};

// Runs program with arguments (after its own name) in the current folder,
// its input empty, and waits for it to end. Ctrl-C at the terminal does not
// reach it: a build asked to stop lets its running exports finish. May be
// called from several threads at once.
ChildRun RunChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// The running program's own file; empty when it cannot be found.
std::filesystem::path ProgramFile();

}  // namespace host
