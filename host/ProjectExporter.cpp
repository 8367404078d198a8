#include "host/ProjectExporter.h"

#include "consoleformats/Tim.h"
#include "consoleformats/Tmd.h"
#include "fileio/WholeFile.h"
#include "host/ChildProcess.h"
#include "host/TextureFinding.h"
#include "link/Linker.h"
#include "models/ModelLoad.h"
#include "plugin/PathNames.h"
#include "prepare/FitPictures.h"
#include "prepare/MakeTims.h"
#include "prepare/Prepare.h"
#include "prepare/TimSetFindings.h"
#include "rsdset/SetReader.h"
#include "rsdset/TextureFileNames.h"
#include "rsdset/TextureImages.h"
#include "tim/TimSet.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>

namespace host {
namespace {

namespace fs = std::filesystem;

base::Diagnostic Error(std::string message) {
    return {base::Severity::Error, "", 0, std::move(message)};
}

// A warning of the TIM images' making, worded as `export --make-tims`
// words its own.
base::Diagnostic Warning(const std::string& message) {
    return {base::Severity::Warning, "", 0, "warning: " + message};
}

// A path as messages show it: from the current folder where it lies below
// it, else whole.
std::string Shown(const fs::path& path) {
    std::error_code code;
    const fs::path current = fs::current_path(code);
    const fs::path absolute = fs::absolute(path, code);
    if (code) return path.string();
    const fs::path relative = absolute.lexically_normal().lexically_relative(current);
    if (relative.empty() || *relative.begin() == "..") return path.string();
    return relative.string();
}

// The export's findings, as `kestrix export` reports them.
void AddFindings(const base::Diagnostics& found, base::Severity severity, base::Diagnostics& diagnostics) {
    for (const base::Diagnostic& finding : found) {
        if (finding.severity == severity)
            diagnostics.push_back({severity, "", 0, finding.file + ": " + finding.message});
    }
}

// The place of a TIM image copied as it stands, from its own header.
vram::Placement PlacementOf(const consoleformats::TimFile& tim) {
    vram::Placement placement;
    placement.image = {tim.imageBlock.x, tim.imageBlock.y};
    if (tim.hasPalette) placement.palette = consoleformats::VramPoint{tim.paletteBlock.x, tim.paletteBlock.y};
    return placement;
}

// The passes' settings of a model's export: the console road, as `kestrix
// export` takes it with its TIM images given, unless as-is.
prepare::Settings PassSettings(const project::ExportSettings& settings) {
    prepare::Settings passes;
    passes.scale = settings.scale;
    passes.fit = settings.fit.value_or(0.0);
    passes.maxPolygons = static_cast<std::size_t>(settings.maxPolygons);
    passes.road = settings.asIs ? prepare::Road::AsRead : prepare::Road::Console;
    passes.textures = settings.textures;
    if (settings.textureSize != 0) passes.textureSize = settings.textureSize;
    passes.timSet.bitsPerPixel = settings.bitsPerPixel;
    return passes;
}

// Reads the model and runs the passes on it as its export does, then finds
// its textures as `export --make-tims` finds them (none with textures off).
// Adds the files it reads beside the model; false, with the error, when the
// model is refused or a texture is found nowhere.
bool ReadModelAndTextures(const project::ModelEntry& entry, const prepare::Settings& settings, models::Model& model,
                          std::vector<TextureFound>& textures, std::vector<std::string>& filesRead,
                          base::Diagnostics& diagnostics) {
    base::Diagnostics found;
    const models::VertexColours colours =
        entry.settings.vertexColours ? models::VertexColours::Kept : models::VertexColours::Ignored;
    if (!models::LoadModel(entry.path, model, found, filesRead, colours) ||
        !prepare::RunPasses(model, settings, found)) {
        AddFindings(found, base::Severity::Error, diagnostics);
        return false;
    }
    if (!entry.settings.textures) return true;  // no TIM image is read
    TextureSearch search;
    search.pictures = true;
    for (const std::string& folder : entry.settings.textureFolders) {
        std::error_code code;
        if (!fs::is_directory(folder, code)) {
            diagnostics.push_back(Error(entry.name + ": texture-folders: " + Shown(folder) + " is not a folder"));
            return false;
        }
        search.folders.push_back({Shown(folder), fs::absolute(folder, code).lexically_normal()});
    }
    textures = FindTextures(model, search);
    for (const TextureFound& texture : textures) {
        if (texture.lookedFor.empty()) continue;
        diagnostics.push_back(
            Error(texture.path + ": not found, and no TIM image stands beside it either (" + texture.lookedFor + ")"));
        return false;
    }
    return true;
}

// One texture's TIM image read as `export --make-tims` reads it (the image
// that stands beside the texture, or was found away from it, to be copied;
// else its picture, held in the model or in a file) into prepared.tims, and
// fitted to the size it is made at. Each texture is read alone: the build
// names the images itself, so two textures of one file name in two folders
// make two images.
bool ReadTim(const TextureFound& texture, const prepare::Settings& settings, const std::string& folder,
             prepare::PreparedModel& prepared, base::Diagnostics& diagnostics) {
    const std::vector<std::uint8_t>* embedded = models::FindPicture(prepared.model, texture.path);
    const tim::TextureInput input{texture.path,
                                  embedded ? std::span<const std::uint8_t>(*embedded) : std::span<const std::uint8_t>(),
                                  texture.tim};
    prepared.tims = tim::ReadTimSet({input}, folder, settings.timSet);
    base::Diagnostics found;
    prepare::MoveTimSetFindings(prepared.tims, found);
    if (!base::HasErrors(found)) prepare::FitPictures(prepared, settings, found);
    for (const base::Diagnostic& finding : found)
        diagnostics.push_back(finding.severity == base::Severity::Warning ? Warning(finding.message) : finding);
    return !base::HasErrors(found) && prepared.tims.entries.size() == 1;
}

// The hash of a texture's picture as the build compares it: of the bytes
// held in the model, or of the file.
std::optional<project::ContentHash> PictureHash(const models::Model& model, const std::string& texture) {
    if (const std::vector<std::uint8_t>* embedded = models::FindPicture(model, texture))
        return project::HashBytes(*embedded);
    return project::HashFile(texture);
}

std::string Shortest(double value) {
    char text[32];
    const auto [end, code] = std::to_chars(text, text + sizeof text, value);
    return code == std::errc() ? std::string(text, end) : std::string();
}

// The child's lines: warnings where it succeeded, else what made it fail.
void AddOutput(const std::string& output, base::Severity severity, base::Diagnostics& diagnostics) {
    std::string_view left(output);
    while (!left.empty()) {
        const std::size_t end = left.find('\n');
        std::string_view line = left.substr(0, end);
        left = end == std::string_view::npos ? std::string_view() : left.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        // Each line as the export printed it, but for the program's name,
        // which the build's own report puts back.
        if (line.starts_with("kestrix: ")) line.remove_prefix(9);
        diagnostics.push_back({severity, "", 0, std::string(line)});
    }
}

// The arguments after the program's name of a model's export: its options,
// -o the set's descriptor in the job's folder, a --tim for each TIM image,
// and the model, after "--" whatever its name.
std::vector<std::string> ExportArguments(const project::ExportJob& job) {
    const project::ExportSettings& settings = job.model->settings;
    std::vector<std::string> arguments{"export", "-o", Shown(fs::path(job.folder) / (job.model->name + ".rsd"))};
    if (!settings.textures) arguments.emplace_back("--no-textures");
    if (!settings.colours) arguments.emplace_back("--no-colours");
    if (!settings.smooth) arguments.emplace_back("--flat");
    if (!settings.groups) arguments.emplace_back("--no-groups");
    if (settings.quads) arguments.emplace_back("--quads");
    if (settings.fit) {
        arguments.insert(arguments.end(), {"--fit", Shortest(*settings.fit)});
    } else if (settings.scale != 1.0) {
        arguments.insert(arguments.end(), {"--scale", Shortest(settings.scale)});
    }
    if (settings.maxPolygons != 0)
        arguments.insert(arguments.end(), {"--max-polygons", std::to_string(settings.maxPolygons)});
    if (settings.vertexColours) arguments.emplace_back("--vertex-colours");
    // The TIM images put the export on the console road, as the build's
    // links take it; a model without any is exported as read, which only
    // the road's warnings of sizes tell apart.
    if (settings.asIs && !job.tims.empty()) arguments.emplace_back("--as-is");
    for (const project::PlacedTim& tim : job.tims) arguments.insert(arguments.end(), {"--tim", tim.path});
    arguments.insert(arguments.end(), {"--", job.model->path});
    return arguments;
}

// Each export plays its script on the plug-in's dialog. On Windows the
// dialog is a real window, and the windows of exports run side by side
// take the keyboard focus from each other, so that one export's typing
// lands in no control; there the exports take turns. Planning, the TIM
// images and the links still run side by side.
ChildRun RunExport(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
#ifdef _WIN32
    static std::mutex turns;
    const std::lock_guard<std::mutex> turn(turns);
#endif
    return RunChildProcess(program, arguments);
}

}  // namespace

project::ModelPlan ProjectExporter::PlanModel(const project::ModelEntry& entry) {
    project::ModelPlan plan;
    plan.inputs.push_back(entry.path);
    const prepare::Settings settings = PassSettings(entry.settings);
    prepare::PreparedModel prepared;
    std::vector<TextureFound> textures;
    std::vector<std::string> filesRead;
    const bool read = ReadModelAndTextures(entry, settings, prepared.model, textures, filesRead, plan.diagnostics);
    plan.inputs.insert(plan.inputs.end(), filesRead.begin(), filesRead.end());
    if (!read) return plan;
    for (const TextureFound& texture : textures) {
        // Warnings are the TIM images' own, given when they are made.
        base::Diagnostics found;
        if (!ReadTim(texture, settings, {}, prepared, found)) {
            for (const base::Diagnostic& error : found) {
                if (error.severity == base::Severity::Error) plan.diagnostics.push_back(error);
            }
            return plan;
        }
        const tim::TimSetEntry& image = prepared.tims.entries[0];
        project::TimNeed need;
        need.texture = texture.path;
        need.bitsPerPixel = image.bitsPerPixel;
        if (image.copied) {
            need.picture = image.source;
            need.pictureHash = project::HashBytes(image.bytes);
            need.width = image.width;
            need.height = image.height;
            need.fixed = PlacementOf(image.tim);
            plan.inputs.push_back(image.source);
        } else {
            const std::optional<project::ContentHash> hash = PictureHash(prepared.model, texture.path);
            if (!hash) {
                plan.diagnostics.push_back(Error(texture.path + ": cannot be read"));
                return plan;
            }
            need.picture = texture.path;
            need.pictureHash = *hash;
            need.width = image.size.width;
            need.height = image.size.height;
            if (models::FindPicture(prepared.model, texture.path) == nullptr) plan.inputs.push_back(texture.path);
            // A TIM image put beside the picture later is copied instead.
            plan.inputs.push_back(ReplaceExtension(texture.path, "tim"));
        }
        plan.tims.push_back(std::move(need));
    }
    return plan;
}

base::Diagnostics ProjectExporter::MakeTim(const project::TimJob& job) {
    base::Diagnostics diagnostics;
    const project::TimNeed& need = *job.need;
    std::string error;
    if (need.fixed) {
        // Copied as it stands: its own header gives the place the layout kept.
        std::vector<std::uint8_t> bytes;
        if (!fileio::ReadWholeFile(need.picture, bytes, error)) {
            diagnostics.push_back(Error(error));
        } else if (project::HashBytes(bytes) != need.pictureHash) {
            diagnostics.push_back(Error(Shown(need.picture) + ": changed while the build ran"));
        } else if (!fileio::WriteWholeFile(job.path, bytes, error)) {
            diagnostics.push_back(Error(error));
        }
        return diagnostics;
    }
    // Made as `export --make-tims` makes it for the first model that uses
    // it, whose coordinates tell whether its picture is scaled across its
    // edges, but at the build's place.
    prepare::Settings settings = PassSettings(job.model->settings);
    settings.timFolder = fs::path(job.path).parent_path().string();
    prepare::PreparedModel prepared;
    std::vector<TextureFound> textures;
    std::vector<std::string> filesRead;
    if (!ReadModelAndTextures(*job.model, settings, prepared.model, textures, filesRead, diagnostics))
        return diagnostics;
    const auto texture = std::find_if(textures.begin(), textures.end(), [&](const TextureFound& found) {
        return found.path == need.texture && PictureHash(prepared.model, found.path) == need.pictureHash;
    });
    if (texture == textures.end()) {
        diagnostics.push_back(Error(Shown(need.picture) + ": changed or removed while the build ran"));
        return diagnostics;
    }
    if (!ReadTim(*texture, settings, settings.timFolder, prepared, diagnostics)) return diagnostics;
    tim::TimSetEntry& entry = prepared.tims.entries[0];
    if (entry.copied || entry.size.width != need.width || entry.size.height != need.height ||
        entry.bitsPerPixel != need.bitsPerPixel) {
        diagnostics.push_back(Error(Shown(need.picture) + ": changed while the build ran"));
        return diagnostics;
    }
    entry.placement = job.placement;
    base::Diagnostics made;
    prepare::MakeTims(prepared, settings, made);
    for (const base::Diagnostic& finding : made)
        diagnostics.push_back(finding.severity == base::Severity::Warning ? Warning(finding.message) : finding);
    if (base::HasErrors(made)) return diagnostics;
    if (!fileio::WriteWholeFile(job.path, prepared.tims.entries[0].bytes, error)) diagnostics.push_back(Error(error));
    return diagnostics;
}

base::Diagnostics ProjectExporter::ExportModel(const project::ExportJob& job) {
    base::Diagnostics diagnostics;
    const ChildRun run = RunExport(m_program, ExportArguments(job));
    const bool exported = run.started && run.exitCode == 0;
    AddOutput(run.output, exported ? base::Severity::Warning : base::Severity::Error, diagnostics);
    if (!run.failure.empty()) {
        diagnostics.push_back(Error(run.started ? job.model->name + ": the export " + run.failure : run.failure));
    } else if (!exported && !base::HasErrors(diagnostics)) {
        diagnostics.push_back(
            Error(job.model->name + ": the export failed with exit code " + std::to_string(run.exitCode)));
    }
    if (!exported) return diagnostics;
    // The .rsd names each image as given; the set stands beside them once
    // it is moved into the output folder.
    std::string error;
    if (!job.tims.empty() &&
        !rsdset::NameTexturesByFileName((fs::path(job.folder) / (job.model->name + ".rsd")).string(), error)) {
        diagnostics.push_back(Error(error));
    }
    return diagnostics;
}

base::Diagnostics ProjectExporter::LinkSets(const project::LinkJob& job) {
    base::Diagnostics diagnostics;
    consoleformats::TmdModel model;
    base::Workers thisThread(1);  // the build's own threads run the links side by side
    const fs::path timFolder(job.timFolder);
    for (const std::string& path : job.sets) {
        const std::size_t first = diagnostics.size();
        rsdset::RsdSet set = rsdset::ReadRsdSet(path, diagnostics, rsdset::SetReading::WithoutGroups, thisThread);
        rsdset::ReadTextureImages(set, timFolder, diagnostics);
        consoleformats::TmdObject object;
        linker::ObjectSummary summary;
        linker::LinkRsdSet(set, {}, linker::EdgeUv::MoveOntoLastTexel, object, summary, diagnostics,
                           linker::LinkOutput::Object, &thisThread);
        model.objects.push_back(std::move(object));
        // A set read before it was moved is named where it will stand.
        const fs::path folder = fs::path(path).parent_path();
        for (std::size_t i = first; i < diagnostics.size(); ++i) {
            fs::path file(diagnostics[i].file);
            if (file.parent_path() == folder) file = timFolder / file.filename();
            diagnostics[i].file = Shown(file);
        }
    }
    if (base::HasErrors(diagnostics)) return diagnostics;
    const auto produce = [&model](const fileio::BlockSink& sink) {
        return consoleformats::WriteTmdInBlocks(model, sink);
    };
    if (std::string error; !fileio::WriteWholeFileInBlocks(job.path, produce, error))
        diagnostics.push_back(Error(error));
    return diagnostics;
}

}  // namespace host
