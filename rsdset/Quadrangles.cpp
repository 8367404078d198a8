#include "rsdset/Quadrangles.h"

#include "base/Workers.h"
#include "rsdset/MaterialRules.h"
#include "rsdset/PairMatching.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>
#include <span>

namespace rsdset {
namespace {

// A corner of the quadrangle whose turn has a sine below this (about 0.006
// degrees) stands on a line with its neighbours: the quadrangle is taken
// for degenerate.
constexpr double kLeastTurn = 1e-4;

struct Direction {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

Direction Difference(const Vertex& to, const Vertex& from) {
    return {to.x - from.x, to.y - from.y, to.z - from.z};
}

Direction Cross(const Direction& a, const Direction& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const Direction& a, const Direction& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Length(const Direction& a) {
    return std::sqrt(Dot(a, a));
}

Direction DirectionOf(const Vertex& vector) {
    return {vector.x, vector.y, vector.z};
}

// Whether the angle between two directions has at least the cosine given;
// a direction without length, or not finite, is within no angle.
bool WithinAngle(const Direction& a, const Direction& b, double cosine) {
    const double lengths = Length(a) * Length(b);
    return lengths > 0.0 && std::isfinite(lengths) && Dot(a, b) >= cosine * lengths;
}

bool SameVector(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool SameColour(const Rgb& a, const Rgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool SamePoint(const TexturePoint& a, const TexturePoint& b) {
    return a.u == b.u && a.v == b.v;
}

bool IsGradient(const MatEntry& material) {
    return material.type == 'G' || material.type == 'H';
}

bool IsLit(const MatEntry& material) {
    return (material.flag & kFlagFixedColour) == 0;
}

// The values of two material lines that a polygon draws with, but for
// those given per corner: the texture coordinates, and a gradient's colours.
bool SameMaterialValues(const MatEntry& a, const MatEntry& b) {
    if (a.flag != b.flag || a.shading != b.shading || a.type != b.type) return false;
    if (a.IsTextured() && a.texture != b.texture) return false;
    if ((a.type == 'C' || a.type == 'D') && !SameColour(a.colours[0], b.colours[0])) return false;
    return true;
}

// The values per corner as well.
bool SameCornerValues(const MatEntry& a, const MatEntry& b) {
    for (std::size_t k = 0; k < 4; ++k) {
        if (a.IsTextured() && !SamePoint(a.points[k], b.points[k])) return false;
        if (IsGradient(a) && !SameColour(a.colours[k], b.colours[k])) return false;
    }
    return true;
}

// The groups each polygon is in, ascending, each once.
class GroupMembers {
public:
    GroupMembers(const GrpGroups& grp, std::size_t polygonCount) {
        if (grp.groups.empty()) return;
        m_starts.assign(polygonCount + 1, 0);
        // Counted first, then filled: one pass over the groups each.
        std::vector<std::uint32_t> lastGroup(polygonCount, kNoGroup);
        const auto each = [&](auto&& take) {
            for (std::size_t g = 0; g < grp.groups.size(); ++g) {
                for (const PolygonSpan& span : grp.groups[g].polygons) {
                    const auto end = std::min(static_cast<std::size_t>(span.last) + 1, polygonCount);
                    for (auto p = static_cast<std::size_t>(span.first); p < end; ++p) {
                        if (lastGroup[p] == g) continue;
                        lastGroup[p] = static_cast<std::uint32_t>(g);
                        take(p, static_cast<std::uint32_t>(g));
                    }
                }
            }
        };
        each([this](std::size_t p, std::uint32_t) { ++m_starts[p + 1]; });
        for (std::size_t p = 0; p < polygonCount; ++p) m_starts[p + 1] += m_starts[p];
        m_groups.resize(m_starts.back());
        std::vector<std::size_t> next(m_starts.begin(), m_starts.end() - 1);
        lastGroup.assign(polygonCount, kNoGroup);
        each([&](std::size_t p, std::uint32_t g) { m_groups[next[p]++] = g; });
    }

    bool Same(std::size_t a, std::size_t b) const {
        if (m_starts.empty()) return true;
        const std::span<const std::uint32_t> first = Of(a);
        const std::span<const std::uint32_t> second = Of(b);
        return std::equal(first.begin(), first.end(), second.begin(), second.end());
    }

private:
    static constexpr std::uint32_t kNoGroup = UINT32_MAX;

    std::span<const std::uint32_t> Of(std::size_t p) const {
        return std::span(m_groups).subspan(m_starts[p], m_starts[p + 1] - m_starts[p]);
    }

    std::vector<std::size_t> m_starts;  // per polygon, and one past the last; empty without groups
    std::vector<std::uint32_t> m_groups;
};

// What the pairs are found from: each polygon's material, plane and groups.
class SetFacts {
public:
    SetFacts(const RsdSet& set, const QuadrangleSettings& settings, base::Workers* workers)
        : m_set(set),
          m_workers(workers),
          m_materials(AssignMaterials(set.mat, set.ply.polygons.size())),
          m_groups(set.grp, set.ply.polygons.size()),
          m_planeCosine(std::cos(settings.planeDegrees * std::numbers::pi / 180.0)),
          m_flatCosine(std::cos(settings.flatLitDegrees * std::numbers::pi / 180.0)) {
        const std::size_t polygonCount = set.ply.polygons.size();
        m_corners.assign(polygonCount, {});
        m_planes.assign(polygonCount, {});
        m_usable.assign(polygonCount, 0);
        InRuns(polygonCount, [this](std::size_t first, std::size_t end) {
            for (std::size_t p = first; p < end; ++p) m_usable[p] = MeasureTriangle(p) ? 1 : 0;
        });
    }

    const MatEntry& MaterialOf(std::size_t polygon) const {
        return rsdset::MaterialOf(m_set.mat, m_materials, polygon);
    }
    // The index of the material line the polygon takes, or kNoMaterial.
    int LineOf(std::size_t polygon) const { return m_materials.entries[polygon]; }

    std::vector<QuadranglePair> FindPairs() const {
        const std::vector<PlyPolygon>& polygons = Polygons();
        const std::size_t vertexCount = m_set.ply.vertices.size();
        // The triangles at each vertex: each shared edge is found from the
        // shorter list of its two ends.
        std::vector<std::uint32_t> starts(vertexCount + 1, 0);
        for (std::size_t t = 0; t < polygons.size(); ++t) {
            if (!m_usable[t]) continue;
            for (std::size_t k = 0; k < 3; ++k) ++starts[VertexOf(t, k) + 1];
        }
        for (std::size_t v = 0; v < vertexCount; ++v) starts[v + 1] += starts[v];
        std::vector<std::uint32_t> around(starts.back());
        std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
        for (std::size_t t = 0; t < polygons.size(); ++t) {
            if (!m_usable[t]) continue;
            for (std::size_t k = 0; k < 3; ++k) around[next[VertexOf(t, k)]++] = static_cast<std::uint32_t>(t);
        }
        const auto trianglesAt = [&](std::size_t v) {
            return std::span(around).subspan(starts[v], starts[v + 1] - starts[v]);
        };

        // Each run of triangles finds its own pairs, in the order of their
        // first triangles; the runs' lists are then joined in order.
        std::vector<std::vector<QuadranglePair>> found((polygons.size() + kPolygonsPerRun - 1) / kPolygonsPerRun);
        InRuns(polygons.size(), [&](std::size_t first, std::size_t end) {
            std::vector<QuadranglePair>& pairs = found[first / kPolygonsPerRun];
            for (std::size_t t = first; t < end; ++t) {
                if (!m_usable[t]) continue;
                const std::size_t firstOfT = pairs.size();
                for (std::size_t k = 0; k < 3; ++k) {
                    // The edge runs from -> to in t, and to -> from in a
                    // triangle wound the same way.
                    const std::size_t from = VertexOf(t, k);
                    const std::size_t to = VertexOf(t, (k + 1) % 3);
                    const auto fromList = trianglesAt(from);
                    const auto toList = trianglesAt(to);
                    for (const std::uint32_t s : fromList.size() <= toList.size() ? fromList : toList) {
                        if (s <= t) continue;
                        for (std::size_t m = 0; m < 3; ++m) {
                            if (VertexOf(s, m) != to || VertexOf(s, (m + 1) % 3) != from) continue;
                            if (std::optional<QuadranglePair> pair = Check(t, k, s, m)) pairs.push_back(*pair);
                        }
                    }
                }
                std::sort(pairs.begin() + static_cast<std::ptrdiff_t>(firstOfT), pairs.end(),
                          [](const QuadranglePair& a, const QuadranglePair& b) { return a.second < b.second; });
            }
        });
        std::size_t total = 0;
        for (const std::vector<QuadranglePair>& run : found) total += run.size();
        std::vector<QuadranglePair> pairs;
        pairs.reserve(total);
        for (const std::vector<QuadranglePair>& run : found) pairs.insert(pairs.end(), run.begin(), run.end());
        return pairs;
    }

private:
    // Polygons a thread of its own measures or finds the pairs of, where a
    // set has enough of them to go to the workers.
    static constexpr std::size_t kPolygonsPerRun = 8192;

    // work(first, end) for runs of polygons, each on a worker where there
    // are several runs and workers, else one after the other here.
    template <typename Work>
    void InRuns(std::size_t count, const Work& work) const {
        const std::size_t runs = (count + kPolygonsPerRun - 1) / kPolygonsPerRun;
        const auto run = [&](std::size_t r) { work(r * kPolygonsPerRun, std::min(count, (r + 1) * kPolygonsPerRun)); };
        if (m_workers != nullptr && m_workers->Threads() >= 2 && runs >= 2) {
            m_workers->Run(runs, run);
        } else {
            for (std::size_t r = 0; r < runs; ++r) run(r);
        }
    }

    const std::vector<PlyPolygon>& Polygons() const { return m_set.ply.polygons; }

    std::size_t VertexOf(std::size_t polygon, std::size_t corner) const { return m_corners[polygon][corner]; }

    const Vertex& PositionOf(std::size_t polygon, std::size_t corner) const {
        return m_set.ply.vertices[VertexOf(polygon, corner)];
    }

    const Vertex& NormalOf(std::size_t polygon, std::size_t corner) const {
        return m_set.ply.normals[static_cast<std::size_t>(Polygons()[polygon].normals[corner])];
    }

    // A triangle whose vertices, and normals where they light it, are in
    // range and which has an area: its plane is kept.
    bool MeasureTriangle(std::size_t p) {
        const PlyPolygon& polygon = Polygons()[p];
        if (polygon.type != PolygonType::Triangle) return false;
        const auto inRange = [](std::int64_t index, std::size_t count) {
            return index >= 0 && static_cast<std::uint64_t>(index) < count;
        };
        const bool lit = IsLit(MaterialOf(p));
        for (std::size_t k = 0; k < 3; ++k) {
            if (!inRange(polygon.vertices[k], m_set.ply.vertices.size())) return false;
            if (lit && !inRange(polygon.normals[k], m_set.ply.normals.size())) return false;
            m_corners[p][k] = static_cast<std::uint32_t>(polygon.vertices[k]);
        }
        const Vertex& a = PositionOf(p, 0);
        const Direction plane = Cross(Difference(PositionOf(p, 1), a), Difference(PositionOf(p, 2), a));
        const double area = Length(plane);
        if (!(area > 0.0 && std::isfinite(area))) return false;
        m_planes[p] = {plane.x / area, plane.y / area, plane.z / area};
        return true;
    }

    // The two normals light alike: the same, or within the angle allowed
    // where the pair is lit flat.
    bool LightAlike(const Vertex& a, const Vertex& b) const {
        return SameVector(a, b) || WithinAngle(DirectionOf(a), DirectionOf(b), m_flatCosine);
    }

    // Triangle t's edge from corner k and triangle s's edge from corner m,
    // the same edge run the other way: the pair, where it can be merged.
    std::optional<QuadranglePair> Check(std::size_t t, std::size_t k, std::size_t s, std::size_t m) const {
        const PlyPolygon& first = Polygons()[t];
        const PlyPolygon& second = Polygons()[s];
        // Corners a, b, c of the first triangle in its winding, the shared
        // edge b-c; d of the second, whose b and c are its m + 1 and m.
        const std::size_t a = (k + 2) % 3, b = k, c = (k + 1) % 3;
        const std::size_t d = (m + 2) % 3, secondB = (m + 1) % 3, secondC = m;
        if (first.flag != second.flag || first.vertices[a] == second.vertices[d]) return std::nullopt;
        const MatEntry& material = MaterialOf(t);
        const MatEntry& secondMaterial = MaterialOf(s);
        if (!SameMaterialValues(material, secondMaterial) || !m_groups.Same(t, s)) return std::nullopt;
        if (material.IsTextured() && (!SamePoint(material.points[b], secondMaterial.points[secondB]) ||
                                      !SamePoint(material.points[c], secondMaterial.points[secondC]))) {
            return std::nullopt;
        }
        if (IsGradient(material) && (!SameColour(material.colours[b], secondMaterial.colours[secondB]) ||
                                     !SameColour(material.colours[c], secondMaterial.colours[secondC]))) {
            return std::nullopt;
        }
        const bool lit = IsLit(material);
        const bool flatLit = lit && material.shading == 'F';
        if (lit && !flatLit &&
            (!SameVector(NormalOf(t, b), NormalOf(s, secondB)) || !SameVector(NormalOf(t, c), NormalOf(s, secondC)))) {
            return std::nullopt;
        }
        if (!(Dot(m_planes[t], m_planes[s]) >= (flatLit ? m_flatCosine : m_planeCosine))) return std::nullopt;
        // Lit flat, each triangle takes its first corner's normal, and the
        // quadrangle its corner a's.
        if (flatLit && (!LightAlike(NormalOf(t, a), NormalOf(t, 0)) || !LightAlike(NormalOf(t, a), NormalOf(s, 0)))) {
            return std::nullopt;
        }
        if (!IsConvex({&PositionOf(t, a), &PositionOf(t, b), &PositionOf(s, d), &PositionOf(t, c)}, t, s)) {
            return std::nullopt;
        }
        QuadranglePair pair;
        pair.first = static_cast<std::uint32_t>(t);
        pair.second = static_cast<std::uint32_t>(s);
        pair.firstCorners = {static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(c)};
        pair.secondCorner = static_cast<std::uint8_t>(d);
        return pair;
    }

    // The outline a, b, d, c turns the same way as the first triangle at
    // every corner, seen along the two triangles' planes together. The
    // sine of each turn is compared squared, which spares the roots.
    bool IsConvex(const std::array<const Vertex*, 4>& outline, std::size_t t, std::size_t s) const {
        const Direction& one = m_planes[t];
        const Direction& other = m_planes[s];
        const Direction up = {one.x + other.x, one.y + other.y, one.z + other.z};
        const double upSquared = Dot(up, up);
        for (std::size_t i = 0; i < 4; ++i) {
            const Direction in = Difference(*outline[i], *outline[(i + 3) % 4]);
            const Direction out = Difference(*outline[(i + 1) % 4], *outline[i]);
            const double turn = Dot(Cross(in, out), up);
            if (!(turn > 0.0 && turn * turn > kLeastTurn * kLeastTurn * Dot(in, in) * Dot(out, out) * upSquared)) {
                return false;
            }
        }
        return true;
    }

    const RsdSet& m_set;
    base::Workers* m_workers;
    PolygonMaterials m_materials;
    GroupMembers m_groups;
    double m_planeCosine;
    double m_flatCosine;
    std::vector<std::array<std::uint32_t, 3>> m_corners;  // per polygon: a triangle's vertices, where usable
    std::vector<Direction> m_planes;                      // per polygon: a triangle's plane, of length 1
    std::vector<std::uint8_t> m_usable;                   // per polygon: a triangle that may be merged
};

constexpr std::uint32_t kNotFirst = UINT32_MAX;

// The polygon numbers after the merge.
struct Renumbering {
    std::vector<std::int64_t> numbers;        // per polygon before it: its number after, where it stays
    std::vector<bool> removed;                // per polygon: a second triangle, merged into its first
    std::vector<std::uint32_t> quadrangleAt;  // per polygon: which quadrangle's first triangle it is, or kNotFirst
    std::int64_t removedCount = 0;
};

Renumbering Renumber(std::size_t polygonCount, std::span<const QuadranglePair> pairs,
                     std::span<const std::size_t> chosen) {
    Renumbering renumbering;
    renumbering.numbers.assign(polygonCount, 0);
    renumbering.removed.assign(polygonCount, false);
    renumbering.quadrangleAt.assign(polygonCount, kNotFirst);
    for (std::size_t q = 0; q < chosen.size(); ++q) {
        renumbering.quadrangleAt[pairs[chosen[q]].first] = static_cast<std::uint32_t>(q);
        renumbering.removed[pairs[chosen[q]].second] = true;
    }
    std::int64_t next = 0;
    for (std::size_t p = 0; p < polygonCount; ++p) {
        if (renumbering.removed[p]) continue;
        renumbering.numbers[p] = next++;
    }
    renumbering.removedCount = static_cast<std::int64_t>(polygonCount) - next;
    return renumbering;
}

PlyPolygon MakeQuadrangle(const PlyPolygon& first, const PlyPolygon& second, const QuadranglePair& pair) {
    PlyPolygon quadrangle;
    quadrangle.flag = (first.flag & ~3u) | static_cast<std::uint32_t>(PolygonType::Quadrangle);
    quadrangle.type = PolygonType::Quadrangle;
    for (std::size_t k = 0; k < 3; ++k) {
        quadrangle.vertices[k] = first.vertices[pair.firstCorners[k]];
        quadrangle.normals[k] = first.normals[pair.firstCorners[k]];
    }
    quadrangle.vertices[3] = second.vertices[pair.secondCorner];
    quadrangle.normals[3] = second.normals[pair.secondCorner];
    quadrangle.line = first.line;
    return quadrangle;
}

// A material line's values and its line number, without its polygons.
MatEntry ValuesOf(const MatEntry& entry) {
    MatEntry values;
    values.flag = entry.flag;
    values.shading = entry.shading;
    values.type = entry.type;
    values.texture = entry.texture;
    values.points = entry.points;
    values.colours = entry.colours;
    values.line = entry.line;
    return values;
}

// What a quadrangle's line takes from its second triangle's: the values
// of its fourth corner.
struct FourthCorner {
    TexturePoint point;
    Rgb colour;
};

// Gives the first triangle's material the values of the quadrangle's
// corners: its own three, and the second triangle's fourth.
void SetCornerValues(MatEntry& material, const FourthCorner& fourth, const QuadranglePair& pair) {
    const std::array<TexturePoint, 4> points = material.points;
    const std::array<Rgb, 4> colours = material.colours;
    for (std::size_t k = 0; k < 3; ++k) {
        material.points[k] = points[pair.firstCorners[k]];
        if (IsGradient(material)) material.colours[k] = colours[pair.firstCorners[k]];
    }
    material.points[3] = fourth.point;
    if (IsGradient(material)) material.colours[3] = fourth.colour;
}

// The first triangle's material with the values of the quadrangle's corners.
MatEntry QuadrangleMaterial(const MatEntry& first, const FourthCorner& fourth, const QuadranglePair& pair) {
    MatEntry quadrangle = ValuesOf(first);
    SetCornerValues(quadrangle, fourth, pair);
    return quadrangle;
}

// The polygon numbers of one span after the merge: those that stay, which
// follow one another, and those past the polygons, which move down by the
// polygons removed. A polygon for which placeElsewhere is true ends the
// piece before it and is left out of it.
template <typename Spans, typename PlaceElsewhere>
void RenumberSpan(const PolygonSpan& span, const Renumbering& renumbering, Spans& spans,
                  const PlaceElsewhere& placeElsewhere) {
    const auto polygonCount = static_cast<std::int64_t>(renumbering.numbers.size());
    std::optional<PolygonSpan> piece;
    const auto add = [&](std::int64_t first, std::int64_t last) {
        if (piece) {
            piece->last = last;
        } else {
            piece = PolygonSpan{first, last, span.line};
        }
    };
    const auto close = [&] {
        if (piece) spans.push_back(*piece);
        piece.reset();
    };
    const std::int64_t end = std::min(span.last + 1, polygonCount);
    for (std::int64_t p = span.first; p < end; ++p) {
        const auto polygon = static_cast<std::size_t>(p);
        if (renumbering.removed[polygon]) continue;
        const std::int64_t number = renumbering.numbers[polygon];
        if (placeElsewhere(polygon, number, close)) continue;
        add(number, number);
    }
    if (span.last >= polygonCount) {
        add(std::max(span.first, polygonCount) - renumbering.removedCount, span.last - renumbering.removedCount);
    }
    close();
}

// Each material line's polygons renumbered. A quadrangle whose own values
// differ from its line's gets a line of its own in its line's place, which
// the line's pieces before and after it stand around, so that the last line
// still wins wherever it won. The lines are rewritten in place, each one's
// after it is read, while they take no more places than they had; from the
// first that would take more, they go to a list of their own.
void RenumberMaterials(const SetFacts& facts, MatMaterials& mat, std::span<const QuadranglePair> pairs,
                       std::span<const std::size_t> chosen, const Renumbering& renumbering) {
    // A second triangle's line may stand before its first's and be
    // rewritten first: what the quadrangle takes from it is kept.
    std::vector<FourthCorner> fourth(chosen.size());
    for (std::size_t q = 0; q < chosen.size(); ++q) {
        const QuadranglePair& pair = pairs[chosen[q]];
        const MatEntry& second = facts.MaterialOf(pair.second);
        fourth[q] = {second.points[pair.secondCorner], second.colours[pair.secondCorner]};
    }
    std::vector<MatEntry>& entries = mat.entries;
    std::vector<MatEntry> written;  // every line, once the lines take more places than they had
    std::vector<MatEntry> lines;    // the lines that one line becomes
    std::size_t kept = 0;
    const auto place = [&](MatEntry&& line) {
        if (written.empty()) {
            entries[kept++] = std::move(line);
        } else {
            written.push_back(std::move(line));
        }
    };
    const auto polygonCount = static_cast<std::int64_t>(renumbering.numbers.size());
    for (std::size_t e = 0; e < entries.size(); ++e) {
        MatEntry& entry = entries[e];
        // A line of one polygon, as the plug-in writes each: it keeps its
        // place, moved down, or gives it to its quadrangle's line, or goes.
        if (entry.polygons.size() == 1 && entry.polygons[0].first == entry.polygons[0].last &&
            entry.polygons[0].first < polygonCount) {
            const auto polygon = static_cast<std::size_t>(entry.polygons[0].first);
            if (renumbering.removed[polygon]) continue;
            const std::int64_t number = renumbering.numbers[polygon];
            const std::uint32_t quadrangle = renumbering.quadrangleAt[polygon];
            // The line is the quadrangle's alone: it takes the corners' values.
            if (quadrangle != kNotFirst && facts.LineOf(polygon) == static_cast<int>(e)) {
                SetCornerValues(entry, fourth[quadrangle], pairs[chosen[quadrangle]]);
            }
            entry.polygons.clear();
            entry.polygons.push_back({number, number, entry.line});
            if (written.empty() && kept == e) {
                ++kept;
            } else {
                place(std::move(entry));
            }
            continue;
        }
        lines.clear();
        MatEntry run = ValuesOf(entry);
        const auto closeRun = [&] {
            if (run.polygons.empty()) return;
            lines.push_back(std::move(run));
            run = ValuesOf(entry);
        };
        const auto ownLine = [&](std::size_t polygon, std::int64_t number, const auto& closePiece) {
            const std::uint32_t quadrangle = renumbering.quadrangleAt[polygon];
            if (quadrangle == kNotFirst || facts.LineOf(polygon) != static_cast<int>(e)) return false;
            MatEntry own = QuadrangleMaterial(entry, fourth[quadrangle], pairs[chosen[quadrangle]]);
            if (SameCornerValues(own, entry)) return false;
            closePiece();
            closeRun();
            own.polygons.push_back({number, number, entry.line});
            lines.push_back(std::move(own));
            return true;
        };
        for (const PolygonSpan& span : entry.polygons) RenumberSpan(span, renumbering, run.polygons, ownLine);
        closeRun();
        if (written.empty() && kept + lines.size() <= e + 1) {
            for (MatEntry& line : lines) entries[kept++] = std::move(line);
            continue;
        }
        if (written.empty()) {
            written.reserve(entries.size() + lines.size());
            std::move(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(kept),
                      std::back_inserter(written));
        }
        std::move(lines.begin(), lines.end(), std::back_inserter(written));
    }
    if (written.empty()) {
        entries.resize(kept);
    } else {
        entries = std::move(written);
    }
}

void RenumberGroups(GrpGroups& grp, const Renumbering& renumbering) {
    const auto stays = [](std::size_t, std::int64_t, const auto&) { return false; };
    for (Group& group : grp.groups) {
        std::vector<PolygonSpan> spans;
        for (const PolygonSpan& span : group.polygons) RenumberSpan(span, renumbering, spans, stays);
        group.polygons = std::move(spans);
        group.polygonCount = 0;
        for (const PolygonSpan& span : group.polygons) group.polygonCount += span.last - span.first + 1;
        group.polygonLines = group.polygons.empty() ? 0 : 1;
    }
}

}  // namespace

std::vector<QuadranglePair> FindQuadranglePairs(const RsdSet& set, const QuadrangleSettings& settings,
                                                base::Workers* workers) {
    return SetFacts(set, settings, workers).FindPairs();
}

QuadrangleCounts MergeQuadrangles(RsdSet& set, const QuadrangleSettings& settings, base::Workers* workers) {
    QuadrangleCounts counts;
    std::vector<PlyPolygon>& polygons = set.ply.polygons;
    counts.triangles =
        static_cast<std::size_t>(std::count_if(polygons.begin(), polygons.end(), [](const PlyPolygon& polygon) {
            return polygon.type == PolygonType::Triangle;
        }));
    if (!set.ply.complete || !set.mat.complete) return counts;
    const SetFacts facts(set, settings, workers);
    const std::vector<QuadranglePair> pairs = facts.FindPairs();
    std::vector<CandidatePair> candidates;
    candidates.reserve(pairs.size());
    for (const QuadranglePair& pair : pairs) candidates.push_back({pair.first, pair.second});
    const std::vector<std::size_t> chosen = MatchPairs(polygons.size(), candidates);
    counts.quadrangles = chosen.size();
    if (chosen.empty()) return counts;

    const Renumbering renumbering = Renumber(polygons.size(), pairs, chosen);
    RenumberMaterials(facts, set.mat, pairs, chosen, renumbering);
    // In place: a polygon moves only down, and a second triangle stands
    // after its first, so nothing is overwritten before it is read.
    std::size_t kept = 0;
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        if (renumbering.removed[p]) continue;
        const std::uint32_t quadrangle = renumbering.quadrangleAt[p];
        if (quadrangle != kNotFirst) {
            const QuadranglePair& pair = pairs[chosen[quadrangle]];
            polygons[kept] = MakeQuadrangle(polygons[p], polygons[pair.second], pair);
        } else if (kept != p) {
            polygons[kept] = polygons[p];
        }
        ++kept;
    }
    polygons.resize(kept);
    RenumberGroups(set.grp, renumbering);
    set.mat.count = static_cast<std::int64_t>(set.mat.entries.size());
    return counts;
}

}  // namespace rsdset
