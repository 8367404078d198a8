#include "host/ExportRun.h"

#include "link/LinkCommand.h"

#include "dialog/OptionBoxes.h"
#include "dialog/Resource.h"
#include "fileio/FolderOf.h"
#include "fileio/WholeFile.h"
#include "host/DialogBackend.h"
#include "host/ExitCodes.h"
#include "host/ExportDiagnosis.h"
#include "host/ExportQuadrangles.h"
#include "host/HostModelBuilding.h"
#include "host/ModelReading.h"
#include "host/PlugInLoader.h"
#include "host/Report.h"
#include "host/TextureFinding.h"
#include "models/Model.h"
#include "plugin/PathNames.h"
#include "rsd/TextureTable.h"
#include "rsd/TimProbe.h"
#include "rsdset/SetReader.h"
#include "rsdset/SetWriter.h"
#include "rsdset/VertexColours.h"
#include "vram/VramMap.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace host {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanionExtensions[] = {"ply", "mat", "grp"};

bool SameContent(const fs::path& a, const fs::path& b) {
    std::ifstream first(a, std::ios::binary);
    std::ifstream second(b, std::ios::binary);
    if (!first || !second) return false;
    return std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
}

// Copies each TIM image beside the descriptor, where the linker looks for it
// by its file name; never over a different file of the same name.
int CopyTims(const std::vector<std::string>& timPaths, const std::string& outputPath, bool verbose) {
    const fs::path folder = fileio::FolderOf(outputPath);
    for (const std::string& timPath : timPaths) {
        const fs::path target = folder / fs::path(timPath).filename();
        std::error_code error;
        if (fs::exists(target, error)) {
            if (fs::equivalent(timPath, target, error) || SameContent(timPath, target)) continue;
            ReportError("cannot copy " + timPath + " beside the descriptor: " + target.string() +
                        " is a different file of that name");
            return kExitFailed;
        }
        // Through a temporary file beside it, renamed over it when whole.
        const std::string temporary = fileio::TemporaryPathBeside(target.string());
        if (!fs::copy_file(timPath, temporary, fs::copy_options::overwrite_existing, error)) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            ReportError("cannot copy " + timPath + " to " + target.string() + ": " + error.message());
            return kExitFailed;
        }
        if (std::string why; !fileio::RenameOver(temporary, target.string(), why)) {
            ReportError("cannot copy " + timPath + " to " + why);
            return kExitFailed;
        }
        if (verbose) std::printf("copied %s to %s\n", timPath.c_str(), target.string().c_str());
    }
    return kExitDone;
}

// What an export with textures reads of the model, and what it writes.
struct ModelSummary {
    int meshes = 0;
    long long polygons = 0;
    std::vector<std::string> timPaths;  // as the plug-in gathers the textures
};

ModelSummary SummarizeModel(msModel* model) {
    ModelSummary summary;
    summary.meshes = msModel_GetMeshCount(model);
    for (int i = 0; i < summary.meshes; ++i) summary.polygons += msMesh_GetTriangleCount(msModel_GetMeshAt(model, i));
    TextureTable table;
    GatherTextures(model, table);
    for (int i = 0; i < table.count; ++i) {
        summary.timPaths.push_back(MakeTimPath(table.slots[static_cast<std::size_t>(i)].name));
    }
    return summary;
}

void PrintWritten(const std::array<std::string, 4>& paths, const ModelSummary& summary, bool textures,
                  const prepare::RepeatSplits& splits) {
    const std::size_t textureCount = textures ? summary.timPaths.size() : 0;
    std::printf("wrote %s, %s, %s and %s: %s, %s, %s\n", paths[0].c_str(), paths[1].c_str(), paths[2].c_str(),
                paths[3].c_str(), Counted(summary.meshes, "mesh", "meshes").c_str(),
                Counted(summary.polygons, "polygon", "polygons").c_str(),
                Counted(static_cast<long long>(textureCount), "texture", "textures").c_str());
    if (splits.polygons > 0) std::printf("%s\n", DescribeRepeatSplits(splits).c_str());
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
std::optional<int> LoadAndExport(const ExportRequest& request, ws::Backend& backend, msModel* model) {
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

struct PlugInRun {
    std::optional<int> result;  // nothing: the plug-in could not be loaded (reported)
    std::string unplayed;       // the first action of the script that did not fit
    std::string failure;        // why the export is not complete; empty when it is
    std::string outputPath;     // as taken from the dialog
    ExportOptions options = 0;
};

// Runs the plug-in's export on the dialogs the request calls for: the user's
// without -o, else a script of the user's clicks. Each box the plug-in shows
// is printed on stderr as "caption: text"; for the user's dialogs once the
// terminal is given back.
PlugInRun RunPlugIn(const ExportRequest& request, Model& model, const std::vector<TextureFound>& textures) {
    std::unique_ptr<ws::ScriptPlayer> player;
    std::unique_ptr<ws::Backend> interactive;
    std::vector<std::string> boxTexts;
    if (request.interactive) {
        std::string error;
        interactive = MakeInteractiveBackend(
            [&boxTexts](std::string_view caption, std::string_view text) {
                boxTexts.push_back(std::string(caption) + ": " + std::string(text));
            },
            error);
        if (!interactive) {
            ReportError("the export dialog cannot be shown: " + error);
            return {};
        }
    } else {
        player = MakeScriptPlayer(MakeDialogScript(request.outputPath, request.options));
        player->OnBoxShown(
            [](const ws::ShownBox& box) { std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str()); });
    }
    ExportDiagnosis diagnosis(GetHandle(model), interactive ? *interactive : player->AsBackend());
    for (const TextureFound& texture : textures) {
        if (!texture.lookedFor.empty()) diagnosis.NoteTextureSearch(texture.path, texture.lookedFor);
    }

    PlugInRun run;
    run.result = LoadAndExport(request, diagnosis, GetHandle(model));
    for (const std::string& text : boxTexts) std::fprintf(stderr, "%s\n", text.c_str());
    if (!run.result) return run;
    if (player && diagnosis.DialogShown() && !player->Unplayed().empty()) run.unplayed = player->Unplayed().front();
    run.failure = diagnosis.Describe(request.modelPath, *run.result, IsDestroyed(model));
    run.outputPath = diagnosis.PathTaken().value_or(std::string());
    run.options = diagnosis.OptionsTaken();
    return run;
}

// Each texture found as its modeller meant it, before anything reads it
// (with textures on: else none is read). Gives kExitDone, or the exit code
// of a failure, reported: a --textures folder that is not one, or with
// --make-tims a texture found nowhere.
int FindExportTextures(const ExportRequest& request, models::Model& model, std::vector<TextureFound>& found) {
    if ((request.options & OPT_TEXTURES) == 0) return kExitDone;
    TextureSearch search;
    search.pictures = request.makeTims;
    if (std::string error; !MakeTextureFolders(request.textureFolders, search.folders, error)) {
        ReportError(error);
        return kExitUsage;
    }
    found = FindTextures(model, search);
    for (const TextureFound& texture : found) {
        if (request.makeTims && !texture.lookedFor.empty()) {
            ReportError(texture.path + ": not found, and no TIM image stands beside it either (" + texture.lookedFor +
                        ")");
            return kExitFailed;
        }
    }
    return kExitDone;
}

// --tim: each distinct texture, in the order of first use, pointed at its
// given TIM image, so that the plug-in probes that image and the .rsd names
// it as given. Gives kExitDone, or kExitUsage when the counts differ
// (reported).
int UseGivenTims(const ExportRequest& request, models::Model& model) {
    std::vector<std::string> textures;
    for (models::Material& material : model.materials) {
        std::string& texture = material.diffuseTexture;
        if (texture.empty()) continue;
        auto known = std::find(textures.begin(), textures.end(), texture);
        if (known == textures.end()) known = textures.insert(known, texture);
        const auto index = static_cast<std::size_t>(known - textures.begin());
        texture = index < request.tims.size() ? request.tims[index] : std::string();
    }
    if (textures.size() != request.tims.size()) {
        ReportError(request.modelPath + ": the model uses " +
                    Counted(static_cast<long long>(textures.size()), "texture", "textures") + ", and --tim gives " +
                    Counted(static_cast<long long>(request.tims.size()), "image", "images"));
        return kExitUsage;
    }
    return kExitDone;
}

// --make-tims writes the images before the plug-in writes the set, and the
// map after it: an output that cannot be written stops the export before
// any file is. Gives the line that says which, or empty.
std::string FindUnwritableOutput(const ExportRequest& request) {
    std::vector<std::string> outputs;
    for (const std::string& path : OutputPaths(request.outputPath)) outputs.push_back(path);
    if (!request.vramMapPath.empty()) outputs.push_back(request.vramMapPath);
    for (const std::string& path : outputs) {
        if (const std::string why = WhyNotWritable(path); !why.empty()) {
            return path + ": cannot be opened for writing: " + why + " (no file was written)";
        }
    }
    return {};
}

// --vertex-colours: the set the plug-in wrote, read, coloured and written
// again in the plug-in's layout.
int ColourExportedSet(const std::string& outputPath, std::span<const rsdset::PolygonColours> colours) {
    base::Diagnostics diagnostics;
    rsdset::RsdSet set = rsdset::ReadRsdSet(outputPath, diagnostics);
    if (!base::HasErrors(diagnostics)) rsdset::ApplyVertexColours(set, colours, diagnostics);
    if (!base::HasErrors(diagnostics)) rsdset::WriteRsdSet(set, outputPath, diagnostics);
    for (const base::Diagnostic& diagnostic : diagnostics) {
        if (diagnostic.severity == base::Severity::Error) ReportError(base::FormatDiagnostic(diagnostic));
    }
    return base::HasErrors(diagnostics) ? kExitFailed : kExitDone;
}

// After the export: the table of the images on stdout, and the map.
int ReportExportTims(const ExportRequest& request, const tim::TimSet& set) {
    std::fputs(tim::DescribeTimSet(set).c_str(), stdout);
    if (request.vramMapPath.empty()) return kExitDone;
    std::vector<vram::NamedTim> tims;
    for (const tim::TimSetEntry& entry : set.entries) tims.push_back({entry.target, &entry.tim});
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
    for (const auto& [box, option] : kOptionBoxes) {
        if ((options & option) == 0) script.push_back(ScriptAction::Click(box));
    }
    script.push_back(ScriptAction::Click(ws::kIdOk));
    return script;
}

std::array<std::string, 4> OutputPaths(const std::string& outputPath) {
    return {outputPath, ReplaceExtension(outputPath, kCompanionExtensions[0]),
            ReplaceExtension(outputPath, kCompanionExtensions[1]),
            ReplaceExtension(outputPath, kCompanionExtensions[2])};
}

int RunExportRequest(const ExportRequest& request) {
    if (!request.interactive && HasCompanionExtension(request.outputPath)) {
        ReportError(request.outputPath +
                    ": the descriptor cannot end in .ply, .mat or .grp: a companion file would be written over it");
        return kExitUsage;
    }
    prepare::Settings settings = request.prepare;
    settings.textures = (request.options & OPT_TEXTURES) != 0;
    settings.timSet = request.timSet;
    // --make-tims: the images planned in the descriptor's folder, and the
    // textures pointed at them, before the model is built; written only
    // once nothing stops the export.
    if (request.makeTims) {
        std::error_code error;
        const fs::path folder = fileio::AbsoluteFolderOf(request.outputPath, error);
        if (error) {
            ReportError(request.outputPath + ": its folder cannot be found: " + error.message());
            return kExitFailed;
        }
        settings.timFolder = folder.lexically_normal().string();
    }
    prepare::PreparedModel prepared;
    std::vector<std::string> modelFiles;  // the model's .mtl libraries and buffers
    if (!ReadPreparedModel(request.modelPath, settings, prepared.model, modelFiles, request.vertexColours)) {
        return kExitUsage;
    }
    std::vector<TextureFound> texturesFound;
    if (!request.tims.empty()) {
        if (const int failed = UseGivenTims(request, prepared.model); failed != kExitDone) return failed;
    } else if (const int failed = FindExportTextures(request, prepared.model, texturesFound); failed != kExitDone) {
        return failed;
    }
    for (const TextureFound& found : texturesFound) {
        if (!found.tim.empty()) prepared.timsFound[found.path] = found.tim;
    }
    if (!PrepareTextures(prepared, settings)) return kExitFailed;
    const tim::TimSet timSet = std::move(prepared.tims);
    // After the passes, which may cut polygons: the colours in the order the
    // plug-in numbers the polygons.
    const std::vector<rsdset::PolygonColours> polygonColours = ListPolygonColours(prepared.model);
    std::optional<ModelPointer> built = BuildHostModel(std::move(prepared.model));
    if (!built) return kExitUsage;
    msModel* model = GetHandle(**built);

    // What the export will read and write, while the model is whole: the
    // plug-in ends it after a complete export.
    const ModelSummary summary = SummarizeModel(model);
    if (!request.interactive) {
        std::vector<std::string> inputs{request.modelPath};
        inputs.insert(inputs.end(), modelFiles.begin(), modelFiles.end());
        if ((request.options & OPT_TEXTURES) != 0) {
            inputs.insert(inputs.end(), summary.timPaths.begin(), summary.timPaths.end());
        }
        if (const auto overwritten = FindOverwrittenInput(OutputPaths(request.outputPath), inputs)) {
            ReportError(overwritten->first + ": the export would write over " + overwritten->second);
            return kExitUsage;
        }
    }

    if (request.makeTims) {
        if (const std::string unwritable = FindUnwritableOutput(request); !unwritable.empty()) {
            ReportError(unwritable);
            return kExitFailed;
        }
        if (std::string error; !tim::WriteTimSet(timSet, error)) {
            ReportError(error);
            return kExitFailed;
        }
    }

    const PlugInRun run = RunPlugIn(request, **built, texturesFound);
    if (!run.result) return kExitFailed;
    if (!run.unplayed.empty()) {
        ReportError(PlugInPathFor(request).string() + ": the export dialog did not take the clicks: " + run.unplayed);
        return kExitFailed;
    }
    if (!run.failure.empty()) {
        ReportError(run.failure);
        return kExitFailed;
    }
    if (!polygonColours.empty()) {
        if (const int coloured = ColourExportedSet(run.outputPath, polygonColours); coloured != kExitDone) {
            return coloured;
        }
    }

    if (request.makeTims) {
        if (const int reported = ReportExportTims(request, timSet); reported != kExitDone) return reported;
    }
    const bool textures = (run.options & OPT_TEXTURES) != 0;
    if (request.verbose) PrintWritten(OutputPaths(run.outputPath), summary, textures, prepared.splits);
    if (request.quadrangles) {
        if (const int merged = MergeExportedQuadrangles(run.outputPath, request.verbose); merged != kExitDone) {
            return merged;
        }
    }
    if (request.copyTims && textures) {
        const int copied = CopyTims(summary.timPaths, request.outputPath, request.verbose);
        if (copied != kExitDone) return copied;
    }
    return request.link ? linker::LinkExportedSet(run.outputPath) : kExitDone;
}

}  // namespace host
