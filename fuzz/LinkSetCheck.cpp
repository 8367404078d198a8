/*
 * Takes one input through the linker by several routes that must agree. The first byte gives the
 * options and the rest splits into a .ply, a .mat and images. The two texts are first parsed in
 * memory, whole and in pieces. Then the parts are written as a set into a scratch folder, which
 * LinkSets, FindLinkProblems and ReadRsdSet each read, so the files must be in place before these
 * run. A set that links has its model written and read back, then is merged into quadrangles and
 * linked once more.
 */
#include "fuzz/FuzzChecks.h"

#include "consoleformats/ByteReader.h"
#include "consoleformats/Tmd.h"
#include "link/LinkFindings.h"
#include "link/Linker.h"
#include "rsdset/MatReader.h"
#include "rsdset/PlyReader.h"
#include "rsdset/Quadrangles.h"
#include "rsdset/SetReader.h"
#include "rsdset/TextureImages.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

// The input's parts, split at the separators, at most count of them: the
// last holds the rest.
std::vector<std::string_view> SplitParts(std::string_view bytes, std::size_t count) {
    std::vector<std::string_view> parts;
    // With a count of 5 the loop cuts at most four times, so a fifth separator stays inside the
    // last part.
    while (parts.size() + 1 < count) {
        std::size_t at = bytes.find(kFileSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(bytes.substr(0, at));
        bytes.remove_prefix(at + kFileSeparator.size());
    }
    parts.push_back(bytes);
    return parts;
}

// Coordinates are compared by their bits: a NaN equals the same NaN, and 0.0 differs from -0.0,
// where == would say the opposite in both cases. Lists of different lengths are unequal.
bool SameVertices(const std::vector<rsdset::Vertex>& a, const std::vector<rsdset::Vertex>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const rsdset::Vertex& x, const rsdset::Vertex& y) {
        return std::bit_cast<std::uint64_t>(x.x) == std::bit_cast<std::uint64_t>(y.x) &&
               std::bit_cast<std::uint64_t>(x.y) == std::bit_cast<std::uint64_t>(y.y) &&
               std::bit_cast<std::uint64_t>(x.z) == std::bit_cast<std::uint64_t>(y.z) && x.line == y.line;
    });
}

bool SameSpans(const rsdset::PolygonSpans& a, const rsdset::PolygonSpans& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const rsdset::PolygonSpan& x, const rsdset::PolygonSpan& y) {
                          return x.first == y.first && x.last == y.last && x.line == y.line;
                      });
}

// Order counts: the same findings in another order are a difference, so reading on several threads
// must still report them in the order of one thread.
bool SameFindings(const base::Diagnostics& a, const base::Diagnostics& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const base::Diagnostic& x, const base::Diagnostic& y) {
        return x.severity == y.severity && x.file == y.file && x.line == y.line && x.message == y.message;
    });
}

// The .ply and .mat files read in pieces of a few bytes on three threads
// keep and report what one thread does, wherever the pieces are cut.
std::string CheckReadingInPieces(std::string_view plyText, std::string_view matText, std::size_t pieceBytes) {
    using namespace rsdset;
    PlyGeometry ply, plyInPieces;
    base::Diagnostics found, foundInPieces;
    // The reading on one thread is the reference; the reading in pieces gets its own geometry and
    // findings, so that neither can influence the other.
    ParsePlyText(plyText, ply, found, 1);
    ParsePlyTextInPieces(plyText, plyInPieces, foundInPieces, 3, pieceBytes);
    const auto samePolygon = [](const PlyPolygon& x, const PlyPolygon& y) {
        return x.flag == y.flag && x.type == y.type && x.vertices == y.vertices && x.normals == y.normals &&
               x.line == y.line;
    };
    if (ply.complete != plyInPieces.complete || ply.countLine != plyInPieces.countLine ||
        !SameVertices(ply.vertices, plyInPieces.vertices) || !SameVertices(ply.normals, plyInPieces.normals) ||
        !std::equal(ply.polygons.begin(), ply.polygons.end(), plyInPieces.polygons.begin(), plyInPieces.polygons.end(),
                    samePolygon) ||
        !SameFindings(found, foundInPieces)) {
        return ".ply read in pieces of " + std::to_string(pieceBytes) + " bytes differs from one thread's reading";
    }
    MatMaterials mat, matInPieces;
    // Both lists still hold the .ply findings, already found equal; they are cleared so that the
    // comparison below is about the .mat alone.
    found.clear();
    foundInPieces.clear();
    ParseMatText(matText, mat, found, 1);
    ParseMatTextInPieces(matText, matInPieces, foundInPieces, 3, pieceBytes);
    const auto sameEntry = [](const MatEntry& x, const MatEntry& y) {
        bool same = SameSpans(x.polygons, y.polygons) && x.flag == y.flag && x.shading == y.shading &&
                    x.type == y.type && x.texture == y.texture && x.line == y.line;
        // All four points and colours are compared, whatever the entry's type.
        for (std::size_t k = 0; k < 4; ++k) {
            const Rgb& a = x.colours[k];
            const Rgb& b = y.colours[k];
            same = same && x.points[k].u == y.points[k].u && x.points[k].v == y.points[k].v && a.red == b.red &&
                   a.green == b.green && a.blue == b.blue;
        }
        return same;
    };
    if (mat.complete != matInPieces.complete || mat.count != matInPieces.count ||
        !std::equal(mat.entries.begin(), mat.entries.end(), matInPieces.entries.begin(), matInPieces.entries.end(),
                    sameEntry) ||
        !SameFindings(found, foundInPieces)) {
        return ".mat read in pieces of " + std::to_string(pieceBytes) + " bytes differs from one thread's reading";
    }
    return {};
}

}  // namespace

std::string CheckLinkSet(FuzzInput input) {
    using namespace rsdset;
    using namespace linker;
    // Without this, input[0] would read past the end and input.size() - 1 would wrap round to a
    // huge length.
    if (input.empty()) return {};
    const std::uint8_t options = input[0];
    std::string_view bytes(reinterpret_cast<const char*>(input.data()) + 1, input.size() - 1);
    std::vector<std::string_view> parts = SplitParts(bytes, 2 + kLinkImages);
    // An input without a separator gives one part; an empty second part then stands for the .mat,
    // so that parts[1] exists and parts.size() - 2 cannot go below 0.
    parts.resize(std::max<std::size_t>(parts.size(), 2));
    // The two low bits are the link options, and the six above them choose the piece size, from 1
    // to 61 bytes: an options byte of 255 gives 63 % 61 + 1 = 3.
    if (std::string fault = CheckReadingInPieces(parts[0], parts[1], (options >> 2) % 61 + 1); !fault.empty()) {
        return fault;
    }
    const fs::path folder = ScratchFolder() / "link";
    std::error_code ignored;
    // The folder is emptied so that no file of an earlier input takes part in this link. Errors
    // are ignored here because a folder that cannot be made shows when WriteBytes fails below.
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    // The text names set.grp, but no such file is written; the set is read again below without
    // groups.
    std::string rsd =
        "@RSD940102\nPLY=set.ply\nMAT=set.mat\nGRP=set.grp\nNTEX=" + std::to_string(parts.size() - 2) + "\n";
    std::vector<std::pair<std::string, std::string_view>> files = {{"set.ply", parts[0]}, {"set.mat", parts[1]}};
    for (std::size_t i = 2; i < parts.size(); ++i) {
        std::string name = "image" + std::to_string(i - 2) + ".tim";
        rsd += "TEX[" + std::to_string(i - 2) + "]=" + name + "\n";
        files.emplace_back(name, parts[i]);
    }
    // The .rsd joins the list after the loop, when its TEX lines are complete. The list holds only
    // a view of the text, so rsd must not change from here until the files are written.
    files.emplace_back("set.rsd", rsd);
    for (const auto& [name, content] : files) {
        if (!WriteBytes(folder / name, consoleformats::AsBytes(content))) return "cannot write " + name;
    }

    LinkOptions link;
    link.sets.push_back({(folder / "set.rsd").string(), SetPlacement{}});
    link.edgeUv = (options & 1) != 0 ? EdgeUv::Keep : EdgeUv::MoveOntoLastTexel;
    if ((options & 2) != 0) link.sets[0].placement = {0.3, true, {1000.5, -7, 0}};
    const LinkResult result = LinkSets(link);
    for (const base::Diagnostic& diagnostic : result.diagnostics) {
        if (diagnostic.message.empty()) return "a finding without a message";
    }
    // check's findings are the linker's, with the default options.
    if ((options & 3) == 0) {
        // FindLinkProblems is given only the path, so the two can be compared only when both
        // option bits are clear. It is the number of findings that is compared.
        const base::Diagnostics shared = FindLinkProblems((folder / "set.rsd").string());
        if (shared.size() != result.diagnostics.size()) return "check's findings differ from link's";
    }
    // A set with errors is a sound outcome, as each finding has been shown to carry a message; one
    // with warnings alone goes on.
    if (base::HasErrors(result.diagnostics)) return {};

    // A set that links gives a model that the reader takes, one primitive
    // per polygon, its vertices and normals all there.
    const std::vector<std::uint8_t> written = consoleformats::WriteTmd(result.model);
    consoleformats::TmdModel model;
    std::string error;
    if (!consoleformats::ReadTmd(written, model, error)) return "the linked model is refused: " + error;
    if (model.objects.size() != 1) return "not one object for one set";
    const consoleformats::TmdObject& object = model.objects[0];
    RsdSet set;
    base::Diagnostics read;
    // Reads the same files once more for the counts to compare with and for a set to merge. What
    // this reading reports is not examined.
    set = ReadRsdSet((folder / "set.rsd").string(), read, SetReading::WithoutGroups);
    if (object.primitives.size() != set.ply.polygons.size()) return "not one primitive per polygon";
    if (object.vertices.size() != set.ply.vertices.size() || object.normals.size() != set.ply.normals.size()) {
        return "vertices or normals lost";
    }

    // Merged into quadrangles, a set that links still links, into one
    // primitive fewer for each quadrangle; merged again, it has none left
    // to merge.
    ReadTextureImages(set, read);
    // Merging changes the set in place, so the comparisons with its polygons, vertices and normals
    // have to come before it.
    const QuadrangleCounts merged = MergeQuadrangles(set, {});
    consoleformats::TmdObject quadrangles;
    ObjectSummary summary;
    base::Diagnostics found;
    // Placement and edge choice are those of the first link, so that only the merging can change
    // the number of primitives.
    LinkRsdSet(set, link.sets[0].placement, link.edgeUv, quadrangles, summary, found);
    for (const base::Diagnostic& diagnostic : found) {
        if (diagnostic.severity == base::Severity::Error) {
            return "the set merged into quadrangles does not link: " + diagnostic.message;
        }
    }
    // If 10 primitives had 3 quadrangles merged among them, 7 must be left, and 7 + 3 gives 10
    // again.
    if (quadrangles.primitives.size() + merged.quadrangles != object.primitives.size()) {
        return "not one primitive fewer for each quadrangle";
    }
    if (MergeQuadrangles(set, {}).quadrangles != 0) return "merging again merges more";
    return {};
}
