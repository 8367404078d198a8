#include "ExportRun.h"

#include "CommandLine.h"
#include "DialogBackend.h"
#include "Ms3dModel.h"
#include "PathNames.h"
#include "PlugInLoader.h"
#include "Report.h"
#include "TimProbe.h"
#include "VramCommand.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace host {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanionExtensions[] = {"ply", "mat", "grp"};

// What the program can see of an output file, to tell afterwards whether the
// export wrote it.
struct FileState {
    bool exists = false;
    fs::file_time_type modified{};
    std::uintmax_t size = 0;
};

FileState StateOf(const std::string& path) {
    std::error_code error;
    FileState state;
    if (!fs::exists(path, error)) return state;
    state.exists = true;
    state.modified = fs::last_write_time(path, error);
    state.size = fs::is_regular_file(path, error) ? fs::file_size(path, error) : 0;
    return state;
}

bool Changed(const FileState& before, const FileState& after) {
    if (!after.exists) return false;
    return !before.exists || before.modified != after.modified || before.size != after.size;
}

// Why a file cannot be opened for writing, where that can be told without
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

std::string JoinNames(const std::array<std::string, 4>& paths, std::size_t first, std::size_t end) {
    std::string joined;
    for (std::size_t i = first; i < end; ++i) {
        if (!joined.empty()) joined += i + 1 == end ? " and " : ", ";
        joined += paths[i];
    }
    return joined;
}

// After a failed export that showed no message: which file could not be
// written, from which files changed. The command writes them in order and
// stops at the first it cannot open or write whole.
std::string DescribeWriteFailure(const std::array<std::string, 4>& paths, const std::array<FileState, 4>& before) {
    std::size_t written = 0;
    while (written < paths.size() && Changed(before[written], StateOf(paths[written]))) ++written;
    const auto writtenList = [&](std::size_t end) {
        if (end == 0) return std::string("no file was written");
        return JoinNames(paths, 0, end) + (end == 1 ? " was" : " were") + " written";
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

bool SameContent(const fs::path& a, const fs::path& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    if (!first || !second) return false;
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// Copies each TIM image beside the descriptor, where the linker looks for it
// by its file name; never over a different file of the same name.
int CopyTims(const std::vector<std::string>& timPaths, const std::string& outputPath) {
    fs::path folder = fs::path(outputPath).parent_path();
    if (folder.empty()) folder = ".";
    for (const std::string& timPath : timPaths) {
        const fs::path target = folder / fs::path(timPath).filename();
        std::error_code error;
        if (fs::exists(target, error)) {
            if (fs::equivalent(timPath, target, error) || SameContent(timPath, target)) continue;
            ReportError("cannot copy " + timPath + " beside the descriptor: " + target.string() +
                        " is a different file of that name");
            return kExitFailed;
        }
        if (!fs::copy_file(timPath, target, fs::copy_options::none, error)) {
            std::error_code ignored;
            fs::remove(target, ignored);
            ReportError("cannot copy " + timPath + " to " + target.string() + ": " + error.message());
            return kExitFailed;
        }
    }
    return kExitDone;
}

// The first file among paths that is the same file as one of the inputs.
std::optional<std::pair<std::string, std::string>> FindOverwrittenInput(const std::array<std::string, 4>& paths,
                                                                        const std::vector<std::string>& inputs) {
    for (const std::string& path : paths) {
        for (const std::string& input : inputs) {
            std::error_code error;
            if (fs::equivalent(path, input, error)) return std::pair{path, input};
        }
    }
    return std::nullopt;
}

// Why an export that failed before opening any file failed, when the host
// can tell: too many textures, which stops it before any image is probed, or
// the first TIM image that cannot be opened.
std::string DescribeTextureFailure(const ExportRequest& request, const TextureTable& table,
                                   const std::vector<std::string>& timPaths, bool tooManyTextures) {
    if (tooManyTextures) {
        return request.modelPath + ": uses more than " + std::to_string(kMaxTextures) +
               " different textures; no file written";
    }
    for (std::size_t i = 0; i < timPaths.size(); ++i) {
        TextureSlot probe{table.slots[i].name};
        if (!ProbeTimFile(probe)) {
            std::error_code error;
            return timPaths[i] + ": TIM image of texture " + probe.name +
                   (fs::exists(timPaths[i], error) ? " cannot be read" : " not found") + "; no file written";
        }
    }
    return {};
}

fs::path PlugInPathFor(const ExportRequest& request) {
    if (!request.plugInPath.empty()) return request.plugInPath;
    const fs::path folder = ProgramFolder();
    return folder.empty() ? fs::path() : folder / DefaultPlugInName();
}

// Keeps the back end installed while the plug-in is loaded and running.
class BackendScope {
public:
    explicit BackendScope(ws::Backend& backend) { ws::SetBackend(&backend); }
    ~BackendScope() { ws::SetBackend(nullptr); }
    BackendScope(const BackendScope&) = delete;
    BackendScope& operator=(const BackendScope&) = delete;
};

// Loads the plug-in that the request names and runs its export of the model
// with backend installed. Gives the plug-in's result, or nothing when it could
// not be loaded (reported).
std::optional<int> RunPlugInExport(const ExportRequest& request, ws::Backend& backend, msModel* model) {
    const BackendScope backendScope(backend);

    const fs::path plugInPath = PlugInPathFor(request);
    if (plugInPath.empty()) {
        ReportError("cannot tell the folder of the program, where the plug-in stands; use --plugin PATH");
        return std::nullopt;
    }
    PlugInLoadResult plugIn = LoadPlugIn(plugInPath);
    if (!plugIn.loaded) {
        ReportError(plugIn.error);
        return std::nullopt;
    }
    if (plugIn.plugIn->GetPlugInKind() != PLUGIN_KIND_EXPORT) {
        ReportError(plugInPath.string() + ": not an export plug-in (kind " +
                    std::to_string(plugIn.plugIn->GetPlugInKind()) + ")");
        return std::nullopt;
    }
    return plugIn.plugIn->RunExport(model);
}

// --make-tims: plans the TIM images of the model's textures in the
// descriptor's folder and points the textures there, so that the plug-in
// probes those images and the .rsd names files beside it.
tim::TimSet PlanExportTims(const ExportRequest& request, ModelDescription& model) {
    std::vector<std::string> textures;
    for (const MaterialDescription& material : model.materials) {
        const std::string& texture = material.diffuseTexture;
        if (!texture.empty() && std::find(textures.begin(), textures.end(), texture) == textures.end())
            textures.push_back(texture);
    }
    const fs::path folder = fs::absolute(fs::path(request.outputPath).parent_path()).lexically_normal();
    tim::TimSet set = tim::PlanTimSet(textures, folder.string(), request.timSet);
    if (!set.error.empty()) return set;
    for (MaterialDescription& material : model.materials) {
        if (!material.diffuseTexture.empty())
            material.diffuseTexture = (folder / fs::path(material.diffuseTexture).filename()).string();
    }
    return set;
}

// After the export: the table of the images on stdout, and the map.
int ReportExportTims(const ExportRequest& request, const tim::TimSet& set) {
    std::fputs(tim::DescribeTimSet(set).c_str(), stdout);
    if (request.vramMapPath.empty()) return kExitDone;
    std::vector<vram::NamedTim> tims;
    for (const tim::TimSetEntry& entry : set.entries) tims.push_back({entry.target, entry.tim});
    std::string error;
    if (!vram::WriteVramMap(request.vramMapPath, vram::DrawVramMap(tims, request.timSet.display), error)) {
        ReportError(error);
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace

std::vector<ws::ScriptAction> MakeDialogScript(const std::string& outputPath, ExportOptions options) {
    using ws::ScriptAction;
    std::vector<ScriptAction> script{ScriptAction::Type(outputPath)};
    const std::pair<ExportOptions, const char*> boxes[] = {
        {OPT_TEXTURES, "Textures"},
        {OPT_COLOURS, "Colours"},
        {OPT_SMOOTH_SHADED, "Smooth Shaded"},
        {OPT_MAINTAIN_GROUPS, "Maintain Groups"},
    };
    for (const auto& [option, label] : boxes) {
        if ((options & option) == 0) script.push_back(ScriptAction::ClickLabel(label));
    }
    script.push_back(ScriptAction::ClickLabel("OK"));
    return script;
}

std::array<std::string, 4> OutputPaths(const std::string& outputPath) {
    return {outputPath, ReplaceExtension(outputPath, kCompanionExtensions[0]),
            ReplaceExtension(outputPath, kCompanionExtensions[1]),
            ReplaceExtension(outputPath, kCompanionExtensions[2])};
}

int RunExportRequest(const ExportRequest& request) {
    const std::array<std::string, 4> paths = OutputPaths(request.outputPath);
    if (!request.interactive && HasCompanionExtension(request.outputPath)) {
        ReportError(request.outputPath +
                    ": the descriptor cannot end in .ply, .mat or .grp: a companion file would be written over it");
        return kExitUsage;
    }

    ModelLoadResult loaded = LoadMs3dModel(request.modelPath);
    if (!loaded.error.empty()) {
        ReportError(loaded.error);
        return kExitUsage;
    }
    tim::TimSet timSet;
    if (request.makeTims) {
        timSet = PlanExportTims(request, loaded.description);
        for (const std::string& warning : timSet.warnings) ReportError("warning: " + warning);
        if (!timSet.error.empty()) {
            ReportError(timSet.error);
            return kExitFailed;
        }
    }
    BuildResult built = BuildModel(std::move(loaded.description));
    if (!built.model) {
        ReportError(request.modelPath + ": " + built.error);
        return kExitUsage;
    }
    msModel* model = GetHandle(*built.model);

    // The TIM images the export will read, as the plug-in gathers them.
    TextureTable table;
    const bool tooManyTextures =
        (request.options & OPT_TEXTURES) != 0 && GatherTextures(model, table) == GatherResult::TooManyTextures;
    std::vector<std::string> timPaths;
    for (int i = 0; i < table.count; ++i)
        timPaths.push_back(MakeTimPath(table.slots[static_cast<std::size_t>(i)].name));

    std::vector<std::string> inputs{request.modelPath};
    inputs.insert(inputs.end(), timPaths.begin(), timPaths.end());
    if (const auto overwritten = request.interactive ? std::nullopt : FindOverwrittenInput(paths, inputs)) {
        ReportError(overwritten->first + ": the export would write over " + overwritten->second);
        return kExitUsage;
    }

    if (std::string error; request.makeTims && !tim::WriteTimSet(timSet, error)) {
        ReportError(error);
        return kExitFailed;
    }

    std::array<FileState, 4> before;
    for (std::size_t i = 0; i < paths.size(); ++i) before[i] = StateOf(paths[i]);

    DialogBackend backend(MakeDialogScript(request.outputPath, request.options));
    bool boxShown = false;
    backend.OnBoxShown([&boxShown](const ws::ShownBox& box) {
        boxShown = true;
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
    });
    // The user sees each box of an interactive run on the dialog's own
    // screen; its text goes to the error stream too, once that is given back.
    std::vector<std::string> boxTexts;
    std::unique_ptr<ws::Backend> interactive;
    if (request.interactive) {
        interactive = MakeInteractiveBackend([&boxShown, &boxTexts](std::string_view caption, std::string_view text) {
            boxShown = true;
            boxTexts.push_back(std::string(caption) + ": " + std::string(text));
        });
    }
    const std::optional<int> exported =
        RunPlugInExport(request, interactive ? *interactive : static_cast<ws::Backend&>(backend), model);
    for (const std::string& text : boxTexts) std::fprintf(stderr, "%s\n", text.c_str());
    if (!exported) return kExitFailed;
    const int result = *exported;
    const fs::path plugInPath = PlugInPathFor(request);

    if (!backend.Unplayed().empty()) {
        ReportError(plugInPath.string() + ": the export dialog did not take the clicks: " + backend.Unplayed().front());
        return kExitFailed;
    }
    if (result == 0 && IsDestroyed(*built.model)) {
        if (request.makeTims) {
            if (const int reported = ReportExportTims(request, timSet); reported != kExitDone) return reported;
        }
        return request.copyTims ? CopyTims(timPaths, request.outputPath) : kExitDone;
    }
    if (result == 0) {
        ReportError((request.interactive ? request.modelPath : request.outputPath) +
                    ": the export ended without writing anything");
        return kExitFailed;
    }

    // The export failed. A missing TIM image and too many textures stop it
    // before any file is opened, with a box; the host can name the image. An
    // interactive run's options are the dialog's, so only its box tells.
    if (request.interactive ? boxShown : !Changed(before[0], StateOf(paths[0]))) {
        const std::string textureFailure = DescribeTextureFailure(request, table, timPaths, tooManyTextures);
        if (!textureFailure.empty()) {
            ReportError(textureFailure);
            return kExitFailed;
        }
        if (boxShown) {
            ReportError(request.modelPath + ": the export failed, as the message above says; no file written");
            return kExitFailed;
        }
    }
    ReportError(request.interactive ? request.modelPath + ": the export failed: a file could not be written"
                                    : DescribeWriteFailure(paths, before));
    return kExitFailed;
}

}  // namespace host
