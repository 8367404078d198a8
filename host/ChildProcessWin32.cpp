// Child processes on Windows: CreateProcess in a process group of their own,
// which Ctrl-C does not reach, their output read from a pipe; the program's
// own file from its module handle.
#include "host/ChildProcess.h"

#include <windows.h>

#include <mutex>
#include <system_error>

namespace host {
namespace {

std::string SystemMessage(DWORD code) {
    return std::system_category().message(static_cast<int>(code));
}

// One word of a command line as the C run-time library splits it again:
// quoted where it holds a blank or a quote, each quote and each backslash
// before a quote doubled by a backslash.
void AppendWord(std::string& line, const std::string& word) {
    if (!line.empty()) line += ' ';
    if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += word;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

// Handles made inheritable are inherited by every process started while
// they are open: one child is started at a time, and the ends it is given
// are closed here before the next, so that no other child keeps its pipe
// open.
std::mutex g_starting;

}  // namespace

ChildRun RunChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    ChildRun run;
    std::string line;
    AppendWord(line, program.string());
    for (const std::string& argument : arguments) AppendWord(line, argument);

    HANDLE reading = nullptr;
    PROCESS_INFORMATION process{};
    {
        const std::lock_guard<std::mutex> starting(g_starting);
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE writing = nullptr;
        if (!CreatePipe(&reading, &writing, &inherited, 0)) {
            run.failure = "cannot make a pipe: " + SystemMessage(GetLastError());
            return run;
        }
        SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
        HANDLE input =
            CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = writing;
        startup.hStdError = writing;
        const BOOL started = CreateProcessA(program.string().c_str(), line.data(), nullptr, nullptr, TRUE,
                                            CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process);
        const DWORD why = GetLastError();
        CloseHandle(writing);
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
        if (!started) {
            CloseHandle(reading);
            run.failure = "cannot run " + program.string() + ": " + SystemMessage(why);
            return run;
        }
    }
    run.started = true;
    char buffer[4096];
    DWORD count = 0;
    while (ReadFile(reading, buffer, sizeof buffer, &count, nullptr) && count > 0) run.output.append(buffer, count);
    CloseHandle(reading);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code)) {
        run.exitCode = static_cast<int>(code);
    } else {
        run.failure = "cannot tell how " + program.string() + " ended: " + SystemMessage(GetLastError());
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

std::filesystem::path ProgramFile() {
    char program[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::filesystem::path(program);
}

}  // namespace host
