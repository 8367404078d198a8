#include "host/ProjectExporter.h"

#include "consoleformats/Tim.h"
#include "consoleformats/Tmd.h"
#include "fileio/WholeFile.h"
#include "host/ChildProcess.h"
#include "host/TextureFinding.h"
#include "images/Picture.h"
#include "link/Linker.h"
#include "models/ModelLoad.h"
#include "plugin/PathNames.h"
#include "prepare/Prepare.h"
#include "rsdset/SetReader.h"
#include "rsdset/TextureFileNames.h"
#include "rsdset/TextureImages.h"
#include "tim/TimConvert.h"

#include <charconv>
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

// The project file's keys that this build's export has no option for yet:
// a model that sets one is refused rather than built without it.
std::string UnsupportedSetting(const project::ExportSettings& settings) {
    if (settings.fit) return "fit";
    if (settings.maxPolygons != 0) return "max-polygons";
    if (settings.vertexColours) return "vertex-colours";
    if (settings.textureSize != 0) return "texture-size";
    if (settings.asIs) return "as-is";
    return {};
}

bool RefuseUnsupported(const project::ModelEntry& model, base::Diagnostics& diagnostics) {
    const std::string key = UnsupportedSetting(model.settings);
    if (key.empty()) return false;
    diagnostics.push_back(Error(model.name + ": " + key + " is not supported by this build"));
    return true;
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

// One texture's TIM image, planned as `export --make-tims` plans it: the
// image that stands beside the texture (or found away from it) copied as it
// stands, else made from the picture held in the model, else from the
// picture file. Adds the files it reads, and the TIM image's path where
// none stands, whose coming would change the plan.
bool PlanTim(const models::Model& model, const TextureFound& found, int bitsPerPixel, project::TimNeed& need,
             std::vector<std::string>& inputs, base::Diagnostics& diagnostics) {
    const std::string beside = ReplaceExtension(found.path, "tim");
    const std::string copied = found.tim.empty() ? beside : found.tim;
    std::error_code code;
    need.texture = found.path;
    if (fs::is_regular_file(copied, code)) {
        inputs.push_back(copied);
        std::vector<std::uint8_t> bytes;
        std::string error;
        consoleformats::TimFile tim;
        if (!fileio::ReadWholeFile(copied, bytes, error)) {
            diagnostics.push_back(Error(error));
            return false;
        }
        if (!consoleformats::ParseTim(bytes, tim, error)) {
            diagnostics.push_back(Error(copied + ": not a TIM image that can be copied: " + error));
            return false;
        }
        need.picture = copied;
        need.pictureHash = project::HashBytes(bytes);
        need.width = static_cast<int>(tim.PixelWidth());
        need.height = tim.imageBlock.height;
        need.bitsPerPixel = consoleformats::BitsPerPixel(tim.mode);
        need.fixed = PlacementOf(tim);
        return true;
    }
    inputs.push_back(beside);
    images::Picture picture;
    std::string error;
    if (const std::vector<std::uint8_t>* embedded = models::FindPicture(model, found.path)) {
        if (!images::DecodePicture(*embedded, found.path, picture, error)) {
            diagnostics.push_back(Error(error));
            return false;
        }
        need.pictureHash = project::HashBytes(*embedded);
    } else {
        if (!found.lookedFor.empty()) {
            diagnostics.push_back(
                Error(found.path + ": not found, and no TIM image stands beside it either (" + found.lookedFor + ")"));
            return false;
        }
        inputs.push_back(found.path);
        const std::optional<project::ContentHash> hash = project::HashFile(found.path);
        if (!hash || !images::ReadPicture(found.path, picture, error)) {
            diagnostics.push_back(Error(hash ? error : found.path + ": cannot be read"));
            return false;
        }
        need.pictureHash = *hash;
    }
    need.picture = found.path;
    need.width = picture.width;
    need.height = picture.height;
    tim::TimSettings settings;
    settings.bitsPerPixel = bitsPerPixel;
    need.bitsPerPixel = tim::ChooseBitsPerPixel(picture, settings);
    return true;
}

// The picture of a TIM image to be made, by its bytes' hash: the file the
// plan read, or a picture held in the model file.
bool ReadNeededPicture(const project::TimJob& job, images::Picture& picture, base::Diagnostics& diagnostics) {
    const project::TimNeed& need = *job.need;
    std::string error;
    if (project::HashFile(need.picture) == need.pictureHash) {
        if (images::ReadPicture(need.picture, picture, error)) return true;
        diagnostics.push_back(Error(error));
        return false;
    }
    models::Model model;
    base::Diagnostics found;
    std::vector<std::string> filesRead;
    if (models::LoadModel(job.model->path, model, found, filesRead)) {
        for (const models::Picture& held : model.pictures) {
            if (project::HashBytes(held.bytes) != need.pictureHash) continue;
            if (images::DecodePicture(held.bytes, held.texturePath, picture, error)) return true;
            diagnostics.push_back(Error(error));
            return false;
        }
    }
    diagnostics.push_back(Error(Shown(need.picture) + ": changed or removed while the build ran"));
    return false;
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
    if (settings.scale != 1.0) arguments.insert(arguments.end(), {"--scale", Shortest(settings.scale)});
    for (const project::PlacedTim& tim : job.tims) arguments.insert(arguments.end(), {"--tim", tim.path});
    arguments.insert(arguments.end(), {"--", job.model->path});
    return arguments;
}

}  // namespace

project::ModelPlan ProjectExporter::PlanModel(const project::ModelEntry& entry) {
    project::ModelPlan plan;
    plan.inputs.push_back(entry.path);
    if (RefuseUnsupported(entry, plan.diagnostics)) return plan;
    models::Model model;
    base::Diagnostics found;
    std::vector<std::string> filesRead;
    prepare::Settings settings;
    settings.scale = entry.settings.scale;
    const bool read =
        models::LoadModel(entry.path, model, found, filesRead) && prepare::RunPasses(model, settings, found);
    plan.inputs.insert(plan.inputs.end(), filesRead.begin(), filesRead.end());
    if (!read) {
        AddFindings(found, base::Severity::Error, plan.diagnostics);
        return plan;
    }
    if (!entry.settings.textures) return plan;  // no TIM image is read

    TextureSearch search;
    search.pictures = true;
    for (const std::string& folder : entry.settings.textureFolders) {
        std::error_code code;
        if (!fs::is_directory(folder, code)) {
            plan.diagnostics.push_back(Error(entry.name + ": texture-folders: " + Shown(folder) + " is not a folder"));
            return plan;
        }
        search.folders.push_back({Shown(folder), fs::absolute(folder, code).lexically_normal()});
    }
    for (const TextureFound& texture : FindTextures(model, search)) {
        project::TimNeed need;
        if (!PlanTim(model, texture, entry.settings.bitsPerPixel, need, plan.inputs, plan.diagnostics)) return plan;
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
    images::Picture picture;
    if (!ReadNeededPicture(job, picture, diagnostics)) return diagnostics;
    const std::string shown = Shown(need.picture);
    for (const base::Diagnostic& warning : picture.warnings)
        diagnostics.push_back(Warning(warning.file + ": " + warning.message));
    tim::TimSettings settings;
    settings.bitsPerPixel = need.bitsPerPixel;
    settings.image = job.placement.image;
    settings.palette = job.placement.palette;
    tim::TimConversion conversion = tim::ConvertPicture(picture, settings);
    for (const std::string& warning : conversion.warnings) diagnostics.push_back(Warning(shown + ": " + warning));
    if (!conversion.error.empty()) {
        diagnostics.push_back(Error(shown + ": " + conversion.error));
        return diagnostics;
    }
    if (conversion.width != need.width || conversion.height != need.height ||
        conversion.bitsPerPixel != need.bitsPerPixel) {
        diagnostics.push_back(Error(shown + ": changed while the build ran"));
        return diagnostics;
    }
    if (!fileio::WriteWholeFile(job.path, consoleformats::EncodeTim(conversion.tim), error))
        diagnostics.push_back(Error(error));
    return diagnostics;
}

base::Diagnostics ProjectExporter::ExportModel(const project::ExportJob& job) {
    base::Diagnostics diagnostics;
    if (RefuseUnsupported(*job.model, diagnostics)) return diagnostics;
    const ChildRun run = RunChildProcess(m_program, ExportArguments(job));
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
