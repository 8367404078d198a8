#include "check/RsdChecker.h"

#include "base/Text.h"
#include "base/Workers.h"
#include "link/LinkFindings.h"
#include "rsdset/SetReader.h"
#include "rsdset/TextureImages.h"
#include "vram/Overlaps.h"

#include <algorithm>
#include <filesystem>

namespace check {

using rsdset::RsdSet;

namespace {

using namespace rsdset;

using base::Quoted;

// Texture coordinates outside the image that the linker lets through:
// within the page, the console samples what lies beside the image. A
// coordinate equal to the width or height is the linker's to count.
void CheckTexturePoints(const MatEntry& entry, const TextureReference& texture, int corners, const std::string& matPath,
                        base::DiagnosticRecorder& findings) {
    const consoleformats::TimImage& image = *texture.image;
    // The image's texel offset in its page: what leaves 0 to 255 from
    // there, the linker refuses.
    const int perUnit = consoleformats::TexelsPerUnit(image.mode);
    const int uOffset = texture.file ? texture.file->imageBlock.x % 64 * perUnit : 0;
    const int vOffset = texture.file ? texture.file->imageBlock.y % 256 : 0;
    const auto inPage = [](int value) { return value >= 0 && value <= 255; };
    const auto inside = [](int value, int size) { return value >= 0 && value <= size; };
    for (int k = 0; k < corners; ++k) {
        const TexturePoint& point = entry.points[static_cast<std::size_t>(k)];
        if (!inPage(uOffset + point.u) || !inPage(vOffset + point.v)) return;
        if (inside(point.u, image.width) && inside(point.v, image.height)) continue;
        findings.Warning(matPath, entry.line,
                         "texture coordinates (" + std::to_string(point.u) + ", " + std::to_string(point.v) +
                             ") of corner " + std::to_string(k) + " lie outside the " + std::to_string(image.width) +
                             " x " + std::to_string(image.height) + " image of TEX[" + std::to_string(entry.texture) +
                             "]");
        return;
    }
}

// The corners of each textured material line that its polygons use.
void CheckMaterialTextures(const RsdSet& set, base::DiagnosticRecorder& findings) {
    if (!set.ply.complete) return;
    const auto polygonCount = static_cast<std::int64_t>(set.ply.polygons.size());
    // quadrangles[i]: the number of quadrangles among polygons 0 to i - 1,
    // so that a span's quadrangles are counted without walking it.
    std::vector<std::int64_t> quadrangles(set.ply.polygons.size() + 1, 0);
    for (std::size_t i = 0; i < set.ply.polygons.size(); ++i) {
        quadrangles[i + 1] = quadrangles[i] + (set.ply.polygons[i].type == PolygonType::Quadrangle ? 1 : 0);
    }
    for (const MatEntry& entry : set.mat.entries) {
        if (!entry.IsTextured()) continue;
        const auto reference = set.textures.find(entry.texture);
        if (entry.texture >= set.ntex || reference == set.textures.end() || !reference->second.image) continue;
        bool anyQuadrangle = false;
        for (const PolygonSpan& span : entry.polygons) {
            const auto first = static_cast<std::size_t>(std::min(span.first, polygonCount));
            const auto end = static_cast<std::size_t>(std::min(span.last + 1, polygonCount));
            anyQuadrangle = anyQuadrangle || (end > first && quadrangles[end] > quadrangles[first]);
        }
        CheckTexturePoints(entry, reference->second, anyQuadrangle ? 4 : 3, set.mat.path, findings);
    }
}

// The linker's findings say what it does; where the export itself wrote
// what it warns about, say what the user can do.
void AddAdvice(base::Diagnostic& diagnostic) {
    std::string& message = diagnostic.message;
    if (message.starts_with("a D material without flag bit 0") ||
        message.starts_with("a H material without flag bit 0")) {
        message += " ('kestrix export --no-colours' writes T materials instead)";
    }
    const std::string moved = " equal to the image's width or height moved onto its last texel";
    if (const std::size_t at = message.find(moved); at != std::string::npos) {
        message.replace(at, message.size() - at,
                        " equal to the image's width or height, one texel past its edge, as an export writes u or v "
                        "of 1.0: 'kestrix link' moves them onto the last texel (--keep-uv keeps them)");
    }
}

// The images are loaded into video memory at their own places, where the
// linker points the polygons: two that overlap spoil each other.
void CheckTexturePlaces(const RsdSet& set, base::DiagnosticRecorder& findings) {
    std::vector<vram::NamedTim> named;
    std::vector<const TextureReference*> references;
    for (const auto& [index, reference] : set.textures) {
        if (!reference.file) continue;
        named.push_back({"TEX[" + std::to_string(index) + "]", &*reference.file});
        references.push_back(&reference);
    }
    for (const vram::TimOverlap& overlap : vram::FindOverlaps(named, vram::OverlapListing::LaterOverwritesEarlier)) {
        const TextureReference& later = *references[overlap.second.tim];
        findings.Warning(set.path, later.line,
                         named[overlap.second.tim].name + ": " + vram::DescribeOverwrite(named, overlap));
    }
}

void CheckGroups(const RsdSet& set, base::DiagnosticRecorder& findings) {
    if (!set.ply.complete) return;
    const auto polygonCount = static_cast<std::int64_t>(set.ply.polygons.size());
    for (const Group& group : set.grp.groups) {
        for (const PolygonSpan& span : group.polygons) {
            if (span.last < polygonCount) continue;
            findings.Error(set.grp.path, span.line,
                           "the group " + Quoted(group.name) + " reaches polygon " + std::to_string(span.last) +
                               ", beyond the " + std::to_string(polygonCount) + " polygons");
            break;
        }
    }
}

}  // namespace

void CheckRsdSet(RsdSet& set, base::Diagnostics& diagnostics, base::Workers* workers) {
    ReadTextureImages(set, diagnostics);
    // What `kestrix link` refuses and warns about, by its own code, so that
    // the two agree.
    for (base::Diagnostic diagnostic : linker::FindLinkProblems(set, workers)) {
        AddAdvice(diagnostic);
        diagnostics.push_back(std::move(diagnostic));
    }
    base::DiagnosticRecorder findings(diagnostics);
    CheckMaterialTextures(set, findings);
    CheckTexturePlaces(set, findings);
    CheckGroups(set, findings);
}

RsdSet LoadRsdSet(const std::string& path, base::Diagnostics& diagnostics) {
    // The same helper threads read the set's large files and link its polygons.
    base::Workers& workers = base::WorkersOfTheRun();
    RsdSet set = ReadRsdSet(path, diagnostics, SetReading::WithGroups, workers);
    CheckRsdSet(set, diagnostics, &workers);
    return set;
}

}  // namespace check
