#include "RsdChecker.h"

#include "FileLookup.h"
#include "RsdReader.h"

#include <algorithm>
#include <filesystem>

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

// The linker finds a TIM image by its file name alone: beside the .rsd
// first, then in ../TIM. An image found only by the path as written is read
// all the same, with a warning.
void ReadTextures(RsdSet& set, Findings& findings) {
    std::filesystem::path folder = std::filesystem::path(set.path).parent_path();
    std::filesystem::path timFolder = (folder.empty() ? std::filesystem::path("..") : folder / "..") / "TIM";
    for (auto& [index, reference] : set.textures) {
        if (index >= set.ntex || reference.name.empty()) continue;
        std::string fileName = FileNameOf(reference.name);
        std::optional<std::filesystem::path> found = FindInFolder(folder, fileName);
        if (!found) found = FindInFolder(timFolder, fileName);
        if (!found) {
            found = FindRelative(folder, reference.name);
            if (!found) {
                findings.Error(set.path, reference.line, "cannot find the TIM image " + reference.name);
                continue;
            }
            findings.Warning(set.path, reference.line,
                             "the linker will not find " + reference.name + ": it looks for " + fileName +
                                 " beside the .rsd file and in ../TIM only");
        }
        consoleformats::TimImage image;
        std::string error;
        if (!ReadTimImage(found->string(), image, error)) {
            findings.Error(set.path, reference.line, error);
            continue;
        }
        reference.image = std::move(image);
    }
}

void CheckGeometry(const PlyGeometry& ply, Findings& findings) {
    auto vertexCount = static_cast<std::int64_t>(ply.vertices.size());
    auto normalCount = static_cast<std::int64_t>(ply.normals.size());
    for (const PlyPolygon& polygon : ply.polygons) {
        for (int k = 0; k < polygon.CornerCount(); ++k) {
            std::int64_t vertex = polygon.vertices[static_cast<std::size_t>(k)];
            std::int64_t normal = polygon.normals[static_cast<std::size_t>(k)];
            std::string corner = " of corner " + std::to_string(k) + " is out of range (";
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
    auto polygonCount = static_cast<std::int64_t>(ply.polygons.size());
    if (polygonCount > kLinkerPolygonLimit) {
        findings.Warning(ply.path, ply.countLine,
                         std::to_string(polygonCount) + " polygons: the linker guarantees no more than " +
                             std::to_string(kLinkerPolygonLimit) + " per model");
    }
    // Coordinates must fit 16 bits; one warning for all the vertices.
    auto outside = [](double value) { return value < -32768.0 || value > 32767.0; };
    std::int64_t wide = 0;
    int firstLine = 0;
    for (const Vertex& vertex : ply.vertices) {
        if (outside(vertex.x) || outside(vertex.y) || outside(vertex.z)) {
            if (wide++ == 0) firstLine = vertex.line;
        }
    }
    if (wide > 0) {
        findings.Warning(ply.path, firstLine,
                         std::to_string(wide) + (wide == 1 ? " vertex has" : " vertices have") +
                             " coordinates that do not fit 16 bits (-32768 to 32767)");
    }
}

void CheckMaterials(const RsdSet& set, Findings& findings) {
    const MatMaterials& mat = set.mat;
    bool knowPolygons = set.ply.complete;
    auto polygonCount = static_cast<std::int64_t>(set.ply.polygons.size());
    // quadrangles[i]: the number of quadrangles among polygons 0 to i - 1,
    // so that a span's quadrangles are counted without walking it.
    std::vector<std::int64_t> quadrangles(set.ply.polygons.size() + 1, 0);
    for (std::size_t i = 0; i < set.ply.polygons.size(); ++i) {
        quadrangles[i + 1] = quadrangles[i] + (set.ply.polygons[i].type == PolygonType::Quadrangle ? 1 : 0);
    }
    for (const MatEntry& entry : mat.entries) {
        bool anyQuadrangle = false;
        for (const PolygonSpan& span : entry.polygons) {
            if (knowPolygons && span.last >= polygonCount) {
                findings.Error(mat.path, entry.line,
                               "polygon number " + std::to_string(std::max(span.first, polygonCount)) +
                                   " is out of range (" + std::to_string(polygonCount) + " polygons)");
                break;
            }
            if (knowPolygons) {
                auto first = static_cast<std::size_t>(span.first);
                auto end = static_cast<std::size_t>(span.last) + 1;
                anyQuadrangle = anyQuadrangle || quadrangles[end] > quadrangles[first];
            }
        }
        if ((entry.type == 'D' || entry.type == 'H') && !(entry.flag & kFlagFixedColour)) {
            findings.Warning(
                mat.path, entry.line,
                std::string("a ") + entry.type + " material without flag bit 0: the linker drops its colour");
        }
        if (!entry.IsTextured()) continue;
        if (entry.texture < 0 || entry.texture >= set.ntex) {
            findings.Error(
                mat.path, entry.line,
                "texture number " + std::to_string(entry.texture) + " is not below NTEX=" + std::to_string(set.ntex));
            continue;
        }
        auto reference = set.textures.find(entry.texture);
        if (reference == set.textures.end() || !reference->second.image) continue;
        const consoleformats::TimImage& image = *reference->second.image;
        int corners = anyQuadrangle ? 4 : 3;
        for (int k = 0; k < corners; ++k) {
            const TexturePoint& point = entry.points[static_cast<std::size_t>(k)];
            if (point.u < 0 || point.v < 0 || point.u >= image.width || point.v >= image.height) {
                findings.Warning(mat.path, entry.line,
                                 "texture coordinates (" + std::to_string(point.u) + ", " + std::to_string(point.v) +
                                     ") of corner " + std::to_string(k) + " lie outside the " +
                                     std::to_string(image.width) + " x " + std::to_string(image.height) +
                                     " image of TEX[" + std::to_string(entry.texture) + "]");
                break;
            }
        }
    }
    if (!knowPolygons || !mat.complete) return;

    // Every polygon takes exactly one material: count them per polygon from
    // the spans' ends, then report runs of none and of more than one.
    std::vector<std::int64_t> steps(static_cast<std::size_t>(polygonCount) + 1, 0);
    for (const MatEntry& entry : mat.entries) {
        for (const PolygonSpan& span : entry.polygons) {
            if (span.first >= polygonCount) continue;
            steps[static_cast<std::size_t>(span.first)] += 1;
            steps[static_cast<std::size_t>(std::min(span.last + 1, polygonCount))] -= 1;
        }
    }
    auto linesCovering = [&mat](std::int64_t polygon) {
        std::vector<int> lines;
        for (const MatEntry& entry : mat.entries) {
            for (const PolygonSpan& span : entry.polygons) {
                if (span.first <= polygon && polygon <= span.last) lines.push_back(entry.line);
            }
        }
        return lines;
    };
    std::int64_t materials = 0;
    std::int64_t runStart = 0;
    std::int64_t runKind = -1;  // 0: no material, 2: more than one, -1: none open
    auto closeRun = [&](std::int64_t end) {
        if (runKind == 0) {
            findings.Error(set.ply.path, set.ply.polygons[static_cast<std::size_t>(runStart)].line,
                           PolygonRun(runStart, end - 1) + (end - 1 == runStart ? " has" : " have") +
                               " no material in " + mat.path);
        } else if (runKind == 2) {
            // Two spans at least cover the run's first polygon.
            std::vector<int> lines = linesCovering(runStart);
            if (lines.size() >= 2) {
                findings.Error(mat.path, lines[1],
                               PolygonRun(runStart, end - 1) + " already " + (end - 1 == runStart ? "has" : "have") +
                                   " a material from line " + std::to_string(lines[0]));
            }
        }
        runKind = -1;
    };
    for (std::int64_t polygon = 0; polygon <= polygonCount; ++polygon) {
        std::int64_t kind = -1;
        if (polygon < polygonCount) {
            materials += steps[static_cast<std::size_t>(polygon)];
            kind = materials == 0 ? 0 : materials > 1 ? 2 : -1;
        }
        if (kind != runKind) {
            closeRun(polygon);
            runStart = polygon;
            runKind = kind;
        }
    }
}

void CheckGroups(const RsdSet& set, Findings& findings) {
    if (!set.ply.complete) return;
    auto polygonCount = static_cast<std::int64_t>(set.ply.polygons.size());
    for (const Group& group : set.grp.groups) {
        for (const PolygonSpan& span : group.polygons) {
            if (span.last >= polygonCount) {
                findings.Error(set.grp.path, span.line,
                               "the group " + Quoted(group.name) + " reaches polygon " + std::to_string(span.last) +
                                   ", beyond the " + std::to_string(polygonCount) + " polygons");
                break;
            }
        }
    }
}

}  // namespace

void CheckRsdSet(RsdSet& set, Diagnostics& diagnostics) {
    Findings findings(diagnostics);
    ReadTextures(set, findings);
    if (set.ply.complete) CheckGeometry(set.ply, findings);
    CheckMaterials(set, findings);
    CheckGroups(set, findings);
}

RsdSet LoadRsdSet(const std::string& path, Diagnostics& diagnostics) {
    RsdSet set = ReadRsdSet(path, diagnostics);
    CheckRsdSet(set, diagnostics);
    return set;
}
