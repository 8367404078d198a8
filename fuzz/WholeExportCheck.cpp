/*
 * Runs a fuzzed model through the plug-in's whole export and returns an empty string or a
 * description of the first broken rule. The input's first byte picks the export options; the rest
 * is a model followed by texture images. These are laid out in an emptied scratch folder, the
 * model is built in the host's library, and a scripted window backend stands in for the user while
 * the plug-in runs. The result code then decides what must hold: 0 calls for a destroyed model, no
 * message and a correct file set, -1 for a living model, one message and no output files.
 */
#include "fuzz/FuzzChecks.h"

#include "fuzz/FileSetCheck.h"
#include "host/ExportRun.h"
#include "host/HostModelBuilding.h"
#include "host/PlugInLoader.h"
#include "models/Ms3dFile.h"
#include "models/Ms3dModel.h"
#include "platform/modellib/HostModel.h"
#include "platform/winsys/ScriptedBackend.h"
#include "platform/winsys/WindowSystem.h"
#include "plugin/ExportOptions.h"
#include "plugin/PathNames.h"
#include "rsd/TimProbe.h"

#include <algorithm>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The plug-in module built with the checks, loaded once as the host loads it.
CPlugInBase& PlugIn() {
    // The static is set up on the first call and reused by every later one; a failed load aborts,
    // as no input could be checked without the plug-in.
    static const host::PlugInLoadResult loaded = host::LoadPlugIn(KESTRIX_PLUGIN_PATH);
    if (!loaded.loaded) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        std::abort();
    }
    return loaded.plugIn.Get();
}

std::vector<FuzzInput> SplitOnSeparator(FuzzInput input) {
    const std::string_view bytes(reinterpret_cast<const char*>(input.data()), input.size());
    std::vector<FuzzInput> parts;
    std::size_t start = 0;
    for (;;) {
        // The parts are views into the input, not copies, and there is always at least one,
        // possibly empty.
        const std::size_t at = bytes.find(kTimSeparator, start);
        if (at == std::string_view::npos) {
            parts.push_back(input.subspan(start));
            return parts;
        }
        parts.push_back(input.subspan(start, at - start));
        start = at + kTimSeparator.size();
    }
}

// Writes the image at the texture's TIM path, where that lies inside the
// folder: a fuzzed name never writes anywhere else.
void PlaceImage(const fs::path& folder, const std::string& texture, FuzzInput image) {
    const fs::path path = fs::path(MakeTimPath(texture)).lexically_normal();
    // Compared by path component, not by character: for folder /s/export, /s/export/a.tim matches
    // to the folder's end, while /s/export2/a.tim stops at the last component. Normalizing first
    // resolves any ".." that would lead back out.
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    if (end != folder.end() || path == folder) return;
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    WriteBytes(path, image);  // where a folder has the name, the folder stays
}

}  // namespace

// Keeps the order of first use, which decides the image each texture gets: materials using a, b, a
// give a, b.
std::vector<std::string> DistinctTextures(const models::Model& model) {
    std::vector<std::string> textures;
    for (const models::Material& material : model.materials) {
        const std::string& name = material.diffuseTexture;
        if (!name.empty() && std::find(textures.begin(), textures.end(), name) == textures.end()) {
            textures.push_back(name);
        }
    }
    return textures;
}

void LoadExportPlugIn() {
    PlugIn();
}

std::string CheckWholeExport(FuzzInput input) {
    if (input.empty()) return {};
    // The mask drops bits that are no option, so any first byte is usable.
    const ExportOptions options = input[0] & kAllOptions;
    const std::vector<FuzzInput> parts = SplitOnSeparator(input.subspan(1));
    if (!models::ParseMs3d(parts[0]).error.empty()) return {};

    const fs::path folder = ScratchFolder() / "export";
    std::error_code error;
    fs::remove_all(folder, error);
    // False also when the folder still exists, so a failed removal above is caught here and no
    // earlier run's files are mistaken for this one's.
    if (!fs::create_directory(folder, error)) return "cannot make " + folder.string();
    models::Model model;
    base::Diagnostics diagnostics;
    if (!models::ReadMs3dModel({(folder / "model.ms3d").string(), parts[0], folder, {}, {}}, model, diagnostics)) {
        return {};
    }

    const std::vector<std::string> textures = DistinctTextures(model);
    // Part 0 is the model, so texture k takes part k + 1. With three textures and three parts, the
    // third texture gets no image; surplus parts are ignored.
    for (std::size_t k = 0; k < textures.size() && k + 1 < parts.size(); ++k) {
        PlaceImage(folder, textures[k], parts[k + 1]);
    }

    const host::BuildResult built = host::BuildModel(host::DescribeHostModel(std::move(model)));
    if (!built.model) return "the model library refuses what the reader accepted: " + built.error;

    const std::string rsd = (folder / "out.rsd").string();
    ws::ScriptedBackend backend(host::MakeDialogScript(rsd, options));
    ws::SetBackend(&backend);
    const int result = PlugIn().RunExport(host::GetHandle(*built.model));
    // The backend is a local object, so it is unregistered before it goes out of scope; its boxes
    // stay readable until then.
    ws::SetBackend(nullptr);

    const bool destroyed = host::IsDestroyed(*built.model);
    const std::vector<ws::ShownBox>& boxes = backend.Boxes();
    if (result == 0) {
        if (!destroyed) return "a complete export left the model to the host";
        if (!boxes.empty()) return "a complete export showed \"" + boxes[0].text + "\"";
        return CheckFileSet(rsd, options);
    }
    if (result != -1) return "the export gave " + std::to_string(result);
    if (destroyed) return "a failed export ended the model";
    // In a fresh folder only the model and its textures can stop an export,
    // each with its message and before any file is opened.
    if (boxes.size() != 1) return "a failed export showed " + std::to_string(boxes.size()) + " messages";
    for (const std::string& path : host::OutputPaths(rsd)) {
        if (fs::exists(path, error)) return "a failed export wrote " + fs::path(path).filename().string();
    }
    return {};
}
