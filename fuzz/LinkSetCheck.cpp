#include "FuzzChecks.h"

#include "ByteReader.h"
#include "LinkFindings.h"
#include "Linker.h"
#include "RsdReader.h"
#include "Tmd.h"

#include <algorithm>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// The input's parts, split at the separators, at most count of them: the
// last holds the rest.
std::vector<std::string_view> SplitParts(std::string_view bytes, std::size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        std::size_t at = bytes.find(kFileSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(bytes.substr(0, at));
        bytes.remove_prefix(at + kFileSeparator.size());
    }
    parts.push_back(bytes);
    return parts;
}

}  // namespace

std::string CheckLinkSet(FuzzInput input) {
    using namespace check;
    if (input.empty()) return {};
    const std::uint8_t options = input[0];
    std::string_view bytes(reinterpret_cast<const char*>(input.data()) + 1, input.size() - 1);
    std::vector<std::string_view> parts = SplitParts(bytes, 2 + kLinkImages);
    parts.resize(std::max<std::size_t>(parts.size(), 2));
    const fs::path folder = ScratchFolder() / "link";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    std::string rsd =
        "@RSD940102\nPLY=set.ply\nMAT=set.mat\nGRP=set.grp\nNTEX=" + std::to_string(parts.size() - 2) + "\n";
    std::vector<std::pair<std::string, std::string_view>> files = {{"set.ply", parts[0]}, {"set.mat", parts[1]}};
    for (std::size_t i = 2; i < parts.size(); ++i) {
        std::string name = "image" + std::to_string(i - 2) + ".tim";
        rsd += "TEX[" + std::to_string(i - 2) + "]=" + name + "\n";
        files.emplace_back(name, parts[i]);
    }
    files.emplace_back("set.rsd", rsd);
    for (const auto& [name, content] : files) {
        if (!WriteBytes(folder / name, consoleformats::AsBytes(content))) return "cannot write " + name;
    }

    LinkOptions link;
    link.sets.push_back({(folder / "set.rsd").string(), SetPlacement{}});
    link.edgeUv = (options & 1) != 0 ? EdgeUv::Keep : EdgeUv::MoveOntoLastTexel;
    if ((options & 2) != 0) link.sets[0].placement = {0.3, true, {1000.5, -7, 0}};
    const LinkResult result = LinkSets(link);
    for (const Diagnostic& diagnostic : result.diagnostics) {
        if (diagnostic.message.empty()) return "a finding without a message";
    }
    // check's findings are the linker's, with the default options.
    if ((options & 3) == 0) {
        const Diagnostics shared = FindLinkProblems((folder / "set.rsd").string());
        if (shared.size() != result.diagnostics.size()) return "check's findings differ from link's";
    }
    if (HasErrors(result.diagnostics)) return {};

    // A set that links gives a model that the reader takes, one primitive
    // per polygon, its vertices and normals all there.
    const std::vector<std::uint8_t> written = consoleformats::WriteTmd(result.model);
    consoleformats::TmdModel model;
    std::string error;
    if (!consoleformats::ReadTmd(written, model, error)) return "the linked model is refused: " + error;
    if (model.objects.size() != 1) return "not one object for one set";
    const consoleformats::TmdObject& object = model.objects[0];
    RsdSet set;
    Diagnostics read;
    set = ReadRsdSet((folder / "set.rsd").string(), read, SetReading::WithoutGroups);
    if (object.primitives.size() != set.ply.polygons.size()) return "not one primitive per polygon";
    if (object.vertices.size() != set.ply.vertices.size() || object.normals.size() != set.ply.normals.size()) {
        return "vertices or normals lost";
    }
    return {};
}
