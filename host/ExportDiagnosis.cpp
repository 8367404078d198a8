#include "host/ExportDiagnosis.h"

#include "dialog/OptionBoxes.h"
#include "dialog/Resource.h"
#include "host/ExportRun.h"
#include "plugin/ExportMessages.h"
#include "plugin/PathNames.h"
#include "rsd/TextureTable.h"
#include "rsd/TimProbe.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <time.h>
#endif

namespace host {
namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
// 100-nanosecond units since 1601, as the system keeps file times.
std::int64_t NanosecondsOf(const FILETIME& time) {
    constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
    const std::int64_t units =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return (units - kFrom1601To1970) * 100;
}
#endif

// A file system stamps times from a clock that moves in ticks, so a file
// changed in the tick before the snapshot and written again in that same tick
// would keep its times. When a file changed that recently, waits until the
// clock is a tick past it; then every later write moves the times.
std::int64_t TimeTickNanoseconds() {
#if defined(_WIN32)
    return 16000000;  // the system clock's usual tick
#elif defined(CLOCK_REALTIME_COARSE)
    // The kernel stamps files from its coarse clock.
    struct timespec resolution {};
    if (clock_getres(CLOCK_REALTIME_COARSE, &resolution) == 0 && resolution.tv_sec == 0 && resolution.tv_nsec > 0) {
        return resolution.tv_nsec;
    }
    return 10000000;
#else
    return 10000000;
#endif
}

void WaitPastChanges(const std::array<FileState, 4>& states) {
    std::int64_t newest = 0;
    for (const FileState& state : states) {
        if (state.exists) newest = std::max({newest, state.changeTime, state.modifyTime});
    }
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::int64_t tick = TimeTickNanoseconds();
    if (newest > now - tick) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(tick, newest + tick - now)));
    }
}

std::array<FileState, 4> StatesOf(const std::array<std::string, 4>& paths) {
    std::array<FileState, 4> states;
    for (std::size_t i = 0; i < paths.size(); ++i) states[i] = StateOf(paths[i]);
    return states;
}

bool Changed(const FileState& before, const FileState& after) {
    return after.exists && before != after;
}

// Why a file cannot be opened for writing, where that can be found out without
// changing it; empty when it seems it could be.
std::string WhyNotWritable(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (fs::is_directory(status)) return "it is a folder";
    if (fs::is_regular_file(status)) {
        // Opening to append neither empties the file nor touches its time.
        std::FILE* stream = std::fopen(path.c_str(), "ab");
        if (stream == nullptr) return std::strerror(errno);
        std::fclose(stream);
        return {};
    }
    if (!fs::exists(status)) {
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty() && !fs::is_directory(folder, error)) return "its folder does not exist";
    }
    return {};
}

std::string JoinNames(const std::array<std::string, 4>& paths, std::size_t end) {
    std::string joined;
    for (std::size_t i = 0; i < end; ++i) {
        if (!joined.empty()) joined += i + 1 == end ? " and " : ", ";
        joined += paths[i];
    }
    return joined;
}

// Which file could not be written, from which files changed: the plug-in
// writes them in order and stops at the first it cannot open or write whole.
std::string DescribeWriteFailure(const std::array<std::string, 4>& paths, const std::array<FileState, 4>& before) {
    std::size_t written = 0;
    while (written < paths.size() && Changed(before[written], StateOf(paths[written]))) ++written;
    const auto writtenList = [&](std::size_t end) {
        if (end == 0) return std::string("no file was written");
        return JoinNames(paths, end) + (end == 1 ? " was" : " were") + " written";
    };
    if (written < paths.size()) {
        const std::string why = WhyNotWritable(paths[written]);
        if (!why.empty()) {
            return paths[written] + ": cannot be opened for writing: " + why + " (" + writtenList(written) + ")";
        }
    }
    if (written > 0) {
        std::string line = paths[written - 1] + ": could not be written whole";
        if (written > 1) line += " (" + writtenList(written - 1) + ")";
        return line;
    }
    return paths[0] + ": the export failed and no file was written";
}

}  // namespace

FileState StateOf(const std::string& path) {
    FileState state;
#if defined(_WIN32)
    HANDLE file =
        CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return state;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file, &information)) {
        state.exists = true;
        state.device = information.dwVolumeSerialNumber;
        state.inode = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
        state.modifyTime = NanosecondsOf(information.ftLastWriteTime);
        state.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    }
    CloseHandle(file);
#else
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return state;
    const auto nanoseconds = [](const struct timespec& time) {
        return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    state.exists = true;
    state.device = static_cast<std::uint64_t>(status.st_dev);
    state.inode = static_cast<std::uint64_t>(status.st_ino);
    state.changeTime = nanoseconds(status.st_ctim);
    state.modifyTime = nanoseconds(status.st_mtim);
    state.size = static_cast<std::uint64_t>(status.st_size);
#endif
    return state;
}

ExportDiagnosis::ExportDiagnosis(msModel* model, ws::Backend& shown) : m_model(model), m_shown(shown) {}

std::intptr_t ExportDiagnosis::RunModalDialog(const ws::DialogTemplate& dialog, ws::Window* owner,
                                              ws::DialogProc procedure, std::intptr_t parameter) {
    const bool first = !m_dialogOpened && m_saveDialogDepth == 0;
    m_dialogOpened = true;
    const std::intptr_t code = m_shown.RunModalDialog(dialog, owner, procedure, parameter);
    if (first) {
        m_endCode = code;
        if (code == -1) m_dialogFailure = m_shown.DialogFailure();
    }
    return code;
}

void ExportDiagnosis::EndModalDialog(ws::Window* window, std::intptr_t code) {
    m_shown.EndModalDialog(window, code);
}

void ExportDiagnosis::SetItemText(ws::Window* window, int id, std::string_view text) {
    m_shown.SetItemText(window, id, text);
}

// The dialog reads the file-name box once, on OK, right before the export
// goes on to the textures and the files.
std::string ExportDiagnosis::GetItemText(ws::Window* window, int id) {
    std::string text = m_shown.GetItemText(window, id);
    if (id == IDC_FILENAME && m_saveDialogDepth == 0) TakeOutput(window, text);
    return text;
}

void ExportDiagnosis::TakeOutput(ws::Window* window, std::string path) {
    m_optionsTaken = 0;
    for (const auto& [box, option] : kOptionBoxes) {
        if (m_shown.IsButtonChecked(window, box) != 0) m_optionsTaken |= option;
    }
    if (!path.empty()) {
        m_before = StatesOf(OutputPaths(path));
        WaitPastChanges(m_before);
    }
    m_pathTaken = std::move(path);
}

void ExportDiagnosis::CheckButton(ws::Window* window, int id, unsigned state) {
    m_shown.CheckButton(window, id, state);
}

unsigned ExportDiagnosis::IsButtonChecked(ws::Window* window, int id) {
    return m_shown.IsButtonChecked(window, id);
}

void ExportDiagnosis::CenterWindow(ws::Window* window, ws::Window* owner) {
    m_shown.CenterWindow(window, owner);
}

void ExportDiagnosis::SetWindowData(ws::Window* window, std::intptr_t data) {
    m_shown.SetWindowData(window, data);
}

std::intptr_t ExportDiagnosis::GetWindowData(ws::Window* window) {
    return m_shown.GetWindowData(window);
}

int ExportDiagnosis::ShowMessageBox(ws::Window* owner, std::string_view text, std::string_view caption, unsigned type) {
    if (m_saveDialogDepth == 0) {
        if (caption == kTextureErrorCaption) {
            NoteTextureError(text);
        } else {
            m_otherBox = true;
        }
    }
    return m_shown.ShowMessageBox(owner, text, caption, type);
}

bool ExportDiagnosis::RunSaveFileDialog(ws::SaveFileRequest& request) {
    ++m_saveDialogDepth;
    const bool confirmed = m_shown.RunSaveFileDialog(request);
    --m_saveDialogDepth;
    return confirmed;
}

// The plug-in shows the box as soon as a probe fails, before anything else
// happens, and probes its table in order: the first image that cannot be
// opened now, with the plug-in's own gathering and probe, is the one. Taken
// before the box is up, so that nothing the user does meanwhile changes it.
void ExportDiagnosis::NoteTextureError(std::string_view text) {
    if (text == kTooManyTexturesText) {
        m_textureFailure = TextureFailure::TooMany;
        return;
    }
    if (text != kMissingTextureText) {
        m_otherBox = true;
        return;
    }
    m_textureFailure = TextureFailure::Missing;
    TextureTable table;
    GatherTextures(m_model, table);
    for (int i = 0; i < table.count; ++i) {
        TextureSlot probe{table.slots[static_cast<std::size_t>(i)].name};
        if (!ProbeTimFile(probe)) {
            m_missingTim = MakeTimPath(probe.name) + ": TIM image of texture " + probe.name;
            std::error_code error;
            m_missingTimExists = fs::exists(MakeTimPath(probe.name), error);
            return;
        }
    }
}

std::string ExportDiagnosis::DescribeTextureFailure(const std::string& modelPath) const {
    if (m_textureFailure == TextureFailure::TooMany) {
        return modelPath + ": uses more than " + std::to_string(kMaxTextures) + " different textures; no file written";
    }
    if (m_missingTim.empty()) {
        return modelPath + ": a TIM image could not be opened, as the message above says; no file written";
    }
    return m_missingTim + (m_missingTimExists ? " cannot be read" : " not found") + "; no file written";
}

std::string ExportDiagnosis::Describe(const std::string& modelPath, int result, bool complete) const {
    if (result == 0 && complete) return {};
    if (m_otherBox) return modelPath + ": the export failed, as the message above says; no file written";
    if (!m_dialogOpened) return modelPath + ": the export ended without showing its dialog; no file written";
    if (m_endCode == -1) {
        return modelPath + ": the export dialog cannot be shown: " +
               (m_dialogFailure.empty() ? std::string("its window could not be made") : m_dialogFailure);
    }
    if (m_endCode != ws::kIdOk || !m_pathTaken) return modelPath + ": the export was cancelled; no file written";
    if (m_pathTaken->empty()) return modelPath + ": no file name given; no file written";
    if (m_textureFailure != TextureFailure::None) return DescribeTextureFailure(modelPath);

    const std::string& path = *m_pathTaken;
    if (HasCompanionExtension(path)) {
        return path + ": the descriptor cannot end in .ply, .mat or .grp: a companion file would be written over it";
    }
    if (result == 0) return path + ": the export ended without writing anything";
    return DescribeWriteFailure(OutputPaths(path), m_before);
}

}  // namespace host
