// Child processes on a POSIX system: posix_spawn with SIGINT blocked, their
// output read from a pipe; the program's own file from /proc/self/exe.
#include "host/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

extern char** environ;

namespace host {
namespace {

// Frees what posix_spawn was given, however the start went.
class SpawnSettings {
public:
    SpawnSettings() {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

}  // namespace

ChildRun RunChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    ChildRun run;
    // Close-on-exec, so that no other child started meanwhile holds the
    // pipe open; the child's own copies are made by dup2, which clears it.
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) {
        run.failure = std::string("cannot make a pipe: ") + std::strerror(errno);
        return run;
    }
    SpawnSettings settings;
    posix_spawn_file_actions_addopen(&settings.m_actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&settings.m_actions, pipe[1], 1);
    posix_spawn_file_actions_adddup2(&settings.m_actions, pipe[1], 2);
    // A blocked signal stays blocked across exec: the terminal's Ctrl-C,
    // sent to every process of the foreground group, waits in the child
    // until it has ended by itself.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    posix_spawnattr_setsigmask(&settings.m_attributes, &blocked);
    posix_spawnattr_setflags(&settings.m_attributes, POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, words[0].c_str(), &settings.m_actions, &settings.m_attributes, argv.data(), environ);
    close(pipe[1]);
    if (spawned != 0) {
        close(pipe[0]);
        run.failure = "cannot run " + words[0] + ": " + std::strerror(spawned);
        return run;
    }
    run.started = true;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(pipe[0], buffer, sizeof buffer);
        if (count > 0) {
            run.output.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipe[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            run.failure = std::string("cannot wait for ") + words[0] + ": " + std::strerror(errno);
            return run;
        }
    }
    if (WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.failure = "ended by signal " + std::to_string(WTERMSIG(status));
    }
    return run;
}

std::filesystem::path ProgramFile() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program;
}

}  // namespace host
