/*
 * Starts the program as a child process with its standard streams redirected, waits for it to end,
 * then reads back what it wrote. Output passes through files in a temporary folder rather than
 * pipes, so a child that prints a lot cannot fill a pipe and stall while the parent waits for it.
 * ExportSample only lays out the folders and the arguments, then goes through the same run.
 */
#include "tests/host/ProgramRun.h"

#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

namespace testing_support {

ProgramRun RunKestrixProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                             unsigned long fileSizeLimit, unsigned long memoryLimit) {
    TempDir streams;
    const std::string outPath = streams / "stdout";
    const std::string errPath = streams / "stderr";
    std::vector<std::string> argv{KESTRIX_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // execv needs a null-terminated array of writable strings. The pointers lead into argv, so
    // argv must not change from here on.
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    ProgramRun run;
    const pid_t child = fork();
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The stream files are opened before chdir, so their paths are still taken from the
        // parent's folder.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            chdir(folder.c_str()) != 0) {
            // _exit skips the exit handlers and the stdio buffers that fork copied from the test
            // process, which exit would run and flush a second time.
            _exit(127);
        }
        // An ignored signal stays ignored across execv, where a handler would be reset. The limit
        // counts for the redirected stdout and stderr files too.
        if (fileSizeLimit != 0) {
            // The write past the limit then fails instead of ending the program.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
        }
        if (memoryLimit != 0) {
            const rlimit limit{memoryLimit, memoryLimit};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
        }
        execv(pointers[0], pointers.data());
        _exit(127);
    }
    if (child < 0) {
        ADD_FAILURE() << "cannot start " << KESTRIX_PROGRAM;
        return run;
    }
    int status = 0;
    // A child ended by a signal leaves exitCode at -1.
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

ProgramRun ExportSample(const std::filesystem::path& folder, const std::filesystem::path& samples,
                        const std::vector<std::string>& options) {
    // Existing folders and copies are accepted, so a test can export several times into the same
    // folder.
    std::filesystem::create_directories(folder / "model");
    std::filesystem::create_directories(folder / "out");
    for (const char* name : {"ship.ms3d", "deck.tim", "sail.tim"}) {
        std::filesystem::copy_file(samples / name, folder / "model" / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::vector<std::string> arguments{"export", "model/ship.ms3d", "-o", "out/ship.rsd"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return RunKestrixProgram(arguments, folder);
}

}  // namespace testing_support
