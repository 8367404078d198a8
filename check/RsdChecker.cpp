#include "RsdChecker.h"

#include "FileLookup.h"
#include "RsdReader.h"

#include <algorithm>
#include <filesystem>

namespace check {
namespace {

class Findings {
public:
    explicit Findings(Diagnostics& diagnostics) : m_diagnostics(diagnostics) {}

    void Error(const std::string& file, int line, std::string message) {
        m_diagnostics.push_back({Severity::Error, file, line, std::move(message)});
    }
    void Warning(const std::string& file, int line, std::string message) {
        m_diagnostics.push_back({Severity::Warning, file, line, std::move(message)});
    }

private:
    Diagnostics& m_diagnostics;
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string PolygonRun(std::int64_t first, std::int64_t last) {
    return first == last ? "polygon " + std::to_string(first)
                         : "polygons " + std::to_string(first) + " to " + std::to_string(last);
}

void CheckIndices(const PlyGeometry& ply, Findings& findings) {
    const auto vertexCount = static_cast<std::int64_t>(ply.vertices.size());
    const auto normalCount = static_cast<std::int64_t>(ply.normals.size());
    for (const PlyPolygon& polygon : ply.polygons) {
        for (int k = 0; k < polygon.CornerCount(); ++k) {
            const std::int64_t vertex = polygon.vertices[static_cast<std::size_t>(k)];
            const std::int64_t normal = polygon.normals[static_cast<std::size_t>(k)];
            const std::string corner = " of corner " + std::to_string(k) + " is out of range (";
            if (vertex < 0 || vertex >= vertexCount) {
                findings.Error(
                    ply.path, polygon.line,
                    "vertex index " + std::to_string(vertex) + corner + std::to_string(vertexCount) + " vertices)");
                break;
            }
            if (normal < 0 || normal >= normalCount) {
                findings.Error(
                    ply.path, polygon.line,
                    "normal index " + std::to_string(normal) + corner + std::to_string(normalCount) + " normals)");
                break;
            }
        }
    }
}

void CheckSize(const PlyGeometry& ply, Findings& findings) {
    const auto polygonCount = static_cast<std::int64_t>(ply.polygons.size());
    if (polygonCount > kLinkerPolygonLimit) {
        findings.Warning(ply.path, ply.countLine,
                         std::to_string(polygonCount) + " polygons: the linker guarantees no more than " +
                             std::to_string(kLinkerPolygonLimit) + " per model");
    }
    // Coordinates must fit 16 bits; one warning for all the vertices.
    const auto outside = [](double value) { return value < -32768.0 || value > 32767.0; };
    std::int64_t wide = 0;
    int firstLine = 0;
    for (const Vertex& vertex : ply.vertices) {
        if (!outside(vertex.x) && !outside(vertex.y) && !outside(vertex.z)) continue;
        if (wide++ == 0) firstLine = vertex.line;
    }
    if (wide > 0) {
        findings.Warning(ply.path, firstLine,
                         std::to_string(wide) + (wide == 1 ? " vertex has" : " vertices have") +
                             " coordinates that do not fit 16 bits (-32768 to 32767)");
    }
}

// The library of the console's hobbyist edition draws no lines or sprites
// from a model; one warning for each kind, at its first polygon.
void CheckLinesAndSprites(const PlyGeometry& ply, Findings& findings) {
    for (const auto& [type, what] : {std::pair{PolygonType::Line, "line"}, std::pair{PolygonType::Sprite, "sprite"}}) {
        std::int64_t count = 0;
        int firstLine = 0;
        for (const PlyPolygon& polygon : ply.polygons) {
            if (polygon.type != type) continue;
            if (count++ == 0) firstLine = polygon.line;
        }
        if (count == 0) continue;
        findings.Warning(ply.path, firstLine,
                         std::to_string(count) + " " + what + (count == 1 ? "" : "s") +
                             ": the library of the console's hobbyist edition does not draw " + what +
                             "s from a model");
    }
}

// Texture coordinates equal to the image's width or height, which an export
// writes for u or v of 1.0: counted over the set, reported once.
struct EdgeCoordinates {
    std::int64_t count = 0;
    int firstLine = 0;
};

// The texture coordinates of the corners that a material line's polygons
// use: outside the image is a warning of its own line; one texel past the
// right or bottom edge is counted for the set.
void CheckTexturePoints(const MatEntry& entry, const consoleformats::TimImage& image, int corners,
                        const std::string& matPath, EdgeCoordinates& edges, Findings& findings) {
    const auto inside = [](int value, int size) { return value >= 0 && value <= size; };
    for (int k = 0; k < corners; ++k) {
        const TexturePoint& point = entry.points[static_cast<std::size_t>(k)];
        if (!inside(point.u, image.width) || !inside(point.v, image.height)) {
            findings.Warning(matPath, entry.line,
                             "texture coordinates (" + std::to_string(point.u) + ", " + std::to_string(point.v) +
                                 ") of corner " + std::to_string(k) + " lie outside the " +
                                 std::to_string(image.width) + " x " + std::to_string(image.height) + " image of TEX[" +
                                 std::to_string(entry.texture) + "]");
            return;
        }
    }
    for (int k = 0; k < corners; ++k) {
        const TexturePoint& point = entry.points[static_cast<std::size_t>(k)];
        const int onEdge = (point.u == image.width ? 1 : 0) + (point.v == image.height ? 1 : 0);
        if (onEdge > 0 && edges.count == 0) edges.firstLine = entry.line;
        edges.count += onEdge;
    }
}

// Each material line by itself: its polygon numbers, its flag, its texture.
void CheckMaterialLines(const RsdSet& set, Findings& findings) {
    const MatMaterials& mat = set.mat;
    const bool knowPolygons = set.ply.complete;
    const auto polygonCount = static_cast<std::int64_t>(set.ply.polygons.size());
    // quadrangles[i]: the number of quadrangles among polygons 0 to i - 1,
    // so that a span's quadrangles are counted without walking it.
    std::vector<std::int64_t> quadrangles(set.ply.polygons.size() + 1, 0);
    for (std::size_t i = 0; i < set.ply.polygons.size(); ++i) {
        quadrangles[i + 1] = quadrangles[i] + (set.ply.polygons[i].type == PolygonType::Quadrangle ? 1 : 0);
    }
    EdgeCoordinates edges;
    for (const MatEntry& entry : mat.entries) {
        bool anyQuadrangle = false;
        for (const PolygonSpan& span : entry.polygons) {
            if (!knowPolygons) break;
            if (span.last >= polygonCount) {
                findings.Error(mat.path, entry.line,
                               "polygon number " + std::to_string(std::max(span.first, polygonCount)) +
                                   " is out of range (" + std::to_string(polygonCount) + " polygons)");
                break;
            }
            const auto first = static_cast<std::size_t>(span.first);
            const auto end = static_cast<std::size_t>(span.last) + 1;
            anyQuadrangle = anyQuadrangle || quadrangles[end] > quadrangles[first];
        }
        if ((entry.type == 'D' || entry.type == 'H') && !(entry.flag & kFlagFixedColour)) {
            findings.Warning(mat.path, entry.line,
                             std::string("a ") + entry.type +
                                 " material without flag bit 0: the linker drops its colour "
                                 "('kestrix export --no-colours' writes T materials instead)");
        }
        if (!entry.IsTextured()) continue;
        if (entry.texture < 0 || entry.texture >= set.ntex) {
            findings.Error(
                mat.path, entry.line,
                "texture number " + std::to_string(entry.texture) + " is not below NTEX=" + std::to_string(set.ntex));
            continue;
        }
        const auto reference = set.textures.find(entry.texture);
        if (reference == set.textures.end() || !reference->second.image) continue;
        CheckTexturePoints(entry, *reference->second.image, anyQuadrangle ? 4 : 3, mat.path, edges, findings);
    }
    if (edges.count > 0) {
        const bool one = edges.count == 1;
        findings.Warning(
            mat.path, edges.firstLine,
            std::to_string(edges.count) +
                (one ? " texture coordinate equals its image's" : " texture coordinates equal their image's") +
                " width or height, one texel past the edge: 'kestrix link' moves " + (one ? "it" : "them") +
                " onto the last texel");
    }
}

// The lines of the material file that cover the polygon, in file order.
std::vector<int> LinesCovering(const MatMaterials& mat, std::int64_t polygon) {
    std::vector<int> lines;
    for (const MatEntry& entry : mat.entries) {
        for (const PolygonSpan& span : entry.polygons) {
            if (span.first <= polygon && polygon <= span.last) lines.push_back(entry.line);
        }
    }
    return lines;
}

enum class Coverage { One, None, Several };

void ReportCoverageRun(const RsdSet& set, Coverage coverage, std::int64_t first, std::int64_t last,
                       Findings& findings) {
    const bool single = first == last;
    if (coverage == Coverage::None) {
        findings.Warning(set.ply.path, set.ply.polygons[static_cast<std::size_t>(first)].line,
                         PolygonRun(first, last) + (single ? " has" : " have") + " no material in " + set.mat.path +
                             ": the linker makes " + (single ? "it" : "them") + " lit, flat and grey");
    } else if (coverage == Coverage::Several) {
        // Two spans at least cover the run's first polygon.
        const std::vector<int> lines = LinesCovering(set.mat, first);
        if (lines.size() < 2) return;
        findings.Warning(set.mat.path, lines[1],
                         PolygonRun(first, last) + " already " + (single ? "has" : "have") + " a material from line " +
                             std::to_string(lines[0]) + ": the linker takes the last one");
    }
}

// Every polygon should take exactly one material: count them per polygon
// from the spans' ends, then report runs of none and of more than one.
void CheckMaterialCoverage(const RsdSet& set, Findings& findings) {
    if (!set.ply.complete || !set.mat.complete) return;
    const auto polygonCount = static_cast<std::int64_t>(set.ply.polygons.size());
    std::vector<std::int64_t> steps(static_cast<std::size_t>(polygonCount) + 1, 0);
    for (const MatEntry& entry : set.mat.entries) {
        for (const PolygonSpan& span : entry.polygons) {
            if (span.first >= polygonCount) continue;
            steps[static_cast<std::size_t>(span.first)] += 1;
            steps[static_cast<std::size_t>(std::min(span.last + 1, polygonCount))] -= 1;
        }
    }
    std::int64_t materials = 0;
    std::int64_t runStart = 0;
    Coverage runCoverage = Coverage::One;
    for (std::int64_t polygon = 0; polygon <= polygonCount; ++polygon) {
        Coverage coverage = Coverage::One;
        if (polygon < polygonCount) {
            materials += steps[static_cast<std::size_t>(polygon)];
            coverage = materials == 0 ? Coverage::None : materials > 1 ? Coverage::Several : Coverage::One;
        }
        if (coverage == runCoverage) continue;
        ReportCoverageRun(set, runCoverage, runStart, polygon - 1, findings);
        runStart = polygon;
        runCoverage = coverage;
    }
}

void CheckGroups(const RsdSet& set, Findings& findings) {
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

void CheckRsdSet(RsdSet& set, Diagnostics& diagnostics) {
    ReadTextureImages(set, diagnostics);
    Findings findings(diagnostics);
    if (set.ply.complete) {
        CheckIndices(set.ply, findings);
        CheckSize(set.ply, findings);
        CheckLinesAndSprites(set.ply, findings);
    }
    CheckMaterialLines(set, findings);
    CheckMaterialCoverage(set, findings);
    CheckGroups(set, findings);
}

RsdSet LoadRsdSet(const std::string& path, Diagnostics& diagnostics) {
    RsdSet set = ReadRsdSet(path, diagnostics);
    CheckRsdSet(set, diagnostics);
    return set;
}

}  // namespace check
