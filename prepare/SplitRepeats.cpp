#include "prepare/SplitRepeats.h"

#include "rsd/TimProbe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

namespace prepare {
namespace {

using models::TextureWrap;

// A corner of a polygon or of a piece, as the cutting works on it: its
// coordinates in the repeats of the picture (s, t), and what the mesh holds
// for it. Values are doubles while cutting, rounded to float once.
struct Point {
    std::array<double, 2> st{};
    std::array<double, 3> position{};
    std::array<double, 3> normal{};
    std::array<double, 4> colour{};
    std::optional<std::uint32_t> normalIndex;  // the corner's own normal, for a corner of the polygon
};

using Polygon = std::vector<Point>;

// One axis of a polygon's coordinates: the lines it is cut along, in
// order, and how each piece between them is shifted into its repeat.
struct AxisCuts {
    TextureWrap wrap = TextureWrap::Repeat;
    std::vector<double> lines;
    double low = 0.0;       // the smallest coordinate, once clamped
    double high = 0.0;      // the largest
    long long repeats = 1;  // the pieces along this axis: lines + 1, counted before the lines are made
};

// The point on the segment from a to b where the axis's coordinate is
// value. The two ends are taken in a fixed order of their values, so that
// every polygon that has the segment makes the same point.
Point PointOnSegment(const Point& a, const Point& b, int axis, double value) {
    const bool swapped = std::tie(b.position, b.st) < std::tie(a.position, a.st);
    const Point& from = swapped ? b : a;
    const Point& to = swapped ? a : b;
    const double along = (value - from.st[axis]) / (to.st[axis] - from.st[axis]);
    const auto mix = [along](double x, double y) { return x + along * (y - x); };
    Point point;
    for (int i = 0; i < 2; ++i) point.st[i] = mix(from.st[i], to.st[i]);
    point.st[axis] = value;  // exactly on the line
    for (int i = 0; i < 3; ++i) point.position[i] = mix(from.position[i], to.position[i]);
    for (int i = 0; i < 4; ++i) point.colour[i] = mix(from.colour[i], to.colour[i]);
    double length = 0.0;
    for (int i = 0; i < 3; ++i) {
        point.normal[i] = mix(from.normal[i], to.normal[i]);
        length += point.normal[i] * point.normal[i];
    }
    length = std::sqrt(length);
    if (length > 0.0 && std::isfinite(length)) {
        for (double& component : point.normal) component /= length;
    } else {
        point.normal = from.normal;
    }
    return point;
}

// Cuts a convex polygon along axis = value into the part at or below it
// and the part at or above it; a corner on the line goes to both. A part of
// fewer than three corners is left empty.
void SplitPolygon(const Polygon& polygon, int axis, double value, Polygon& below, Polygon& above) {
    below.clear();
    above.clear();
    // A polygon on one side, touching the line at most, goes to that side
    // alone; one that lies on the line, to the side above.
    const auto beyond = [&](double sign) {
        return std::any_of(polygon.begin(), polygon.end(),
                           [&](const Point& point) { return sign * (point.st[axis] - value) > 0.0; });
    };
    if (!beyond(-1.0)) {
        above = polygon;
        return;
    }
    if (!beyond(1.0)) {
        below = polygon;
        return;
    }
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        const double da = a.st[axis] - value;
        const double db = b.st[axis] - value;
        if (da <= 0.0) below.push_back(a);
        if (da >= 0.0) above.push_back(a);
        if ((da < 0.0 && db > 0.0) || (da > 0.0 && db < 0.0)) {
            const Point cut = PointOnSegment(a, b, axis, value);
            below.push_back(cut);
            above.push_back(cut);
        }
    }
    if (below.size() < 3) below.clear();
    if (above.size() < 3) above.clear();
}

// The whole numbers strictly between low and high, or for ClampToEdge the
// edges 0 and 1 among them; a line with no more than half a texel of the
// polygon beyond it is not cut along: the coordinates beyond it are clamped
// onto it instead.
AxisCuts CutsOf(Polygon& polygon, int axis, TextureWrap wrap, int texels) {
    AxisCuts cuts;
    cuts.wrap = wrap;
    const auto [lowest, highest] = std::minmax_element(
        polygon.begin(), polygon.end(), [axis](const Point& a, const Point& b) { return a.st[axis] < b.st[axis]; });
    double low = lowest->st[axis];
    double high = highest->st[axis];
    const double half = texels > 0 ? 0.5 / texels : 0.0;
    // The lines from first to last; none when first is past last.
    double first = 1.0;
    double last = 0.0;
    if (wrap != TextureWrap::ClampToEdge) {
        first = std::floor(low) + 1.0;
        last = std::ceil(high) - 1.0;
    } else {
        const bool zero = low < 0.0 && 0.0 < high;
        const bool one = low < 1.0 && 1.0 < high;
        if (zero || one) {
            first = zero ? 0.0 : 1.0;
            last = one ? 1.0 : 0.0;
        }
    }
    if (first <= last && first - low <= half) {
        for (Point& point : polygon) point.st[axis] = std::max(point.st[axis], first);
        low = first;
        first += 1.0;
    }
    if (first <= last && high - last <= half) {
        for (Point& point : polygon) point.st[axis] = std::min(point.st[axis], last);
        high = last;
        last -= 1.0;
    }
    cuts.low = low;
    cuts.high = high;
    cuts.repeats = first <= last ? static_cast<long long>(std::min(last - first + 2.0, 1e18)) : 1;
    if (cuts.repeats <= kMostPieces) {
        for (long long i = 0; i + 1 < cuts.repeats; ++i) cuts.lines.push_back(first + static_cast<double>(i));
    }
    return cuts;
}

// The coordinate within the picture of a point in piece number `piece`
// along the axis (0 for the one below the first line).
double ShiftedIntoRepeat(double value, const AxisCuts& cuts, std::size_t piece) {
    if (cuts.wrap == TextureWrap::ClampToEdge) return std::clamp(value, 0.0, 1.0);
    double repeat = 0.0;
    if (!cuts.lines.empty()) {
        repeat = piece == 0 ? cuts.lines[0] - 1.0 : cuts.lines[piece - 1];
    } else if (cuts.low < 0.0 || cuts.high > 1.0) {
        repeat = std::floor(cuts.low);
    }
    double within = value - repeat;
    if (cuts.wrap == TextureWrap::MirroredRepeat && std::fmod(repeat, 2.0) != 0.0) within = 1.0 - within;
    return std::clamp(within, 0.0, 1.0);
}

double Cross(const Point& a, const Point& b, const Point& c) {
    return (b.st[0] - a.st[0]) * (c.st[1] - b.st[1]) - (b.st[1] - a.st[1]) * (c.st[0] - b.st[0]);
}

// Whether the polygon is strictly convex in its coordinates, turning once
// around (no corner on a line with its neighbours, none repeated), and its
// positions follow its coordinates in one plane (as a triangle's always
// do): then its pieces are the pieces of the polygon as drawn.
bool CutWhole(const Polygon& polygon) {
    if (polygon.size() == 3) return true;
    const std::size_t n = polygon.size();
    double turning = 0.0;
    const double first = Cross(polygon[0], polygon[1], polygon[2]);
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        const Point& c = polygon[(i + 2) % n];
        const double cross = Cross(a, b, c);
        if (!(cross * first > 0.0)) return false;
        const double dot = (b.st[0] - a.st[0]) * (c.st[0] - b.st[0]) + (b.st[1] - a.st[1]) * (c.st[1] - b.st[1]);
        turning += std::atan2(cross, dot);
    }
    if (std::abs(std::abs(turning) - 2.0 * std::numbers::pi) > 1e-6) return false;

    // The positions as a function of the coordinates, from the first three
    // corners, must give every other corner.
    const Point& p0 = polygon[0];
    const std::array<double, 2> e1{polygon[1].st[0] - p0.st[0], polygon[1].st[1] - p0.st[1]};
    const std::array<double, 2> e2{polygon[2].st[0] - p0.st[0], polygon[2].st[1] - p0.st[1]};
    const double determinant = e1[0] * e2[1] - e1[1] * e2[0];
    if (determinant == 0.0) return false;
    double extent = 0.0;
    for (const Point& point : polygon) {
        for (int i = 0; i < 3; ++i) extent = std::max(extent, std::abs(point.position[i] - p0.position[i]));
    }
    for (std::size_t k = 3; k < n; ++k) {
        const double ds = polygon[k].st[0] - p0.st[0];
        const double dt = polygon[k].st[1] - p0.st[1];
        const double alpha = (ds * e2[1] - dt * e2[0]) / determinant;
        const double beta = (e1[0] * dt - e1[1] * ds) / determinant;
        for (int i = 0; i < 3; ++i) {
            const double predicted = p0.position[i] + alpha * (polygon[1].position[i] - p0.position[i]) +
                                     beta * (polygon[2].position[i] - p0.position[i]);
            if (!(std::abs(predicted - polygon[k].position[i]) <= 1e-5 * extent)) return false;
        }
    }
    return true;
}

// A piece with its place among the repeats: the piece numbers along s and t.
struct Piece {
    Polygon corners;
    std::size_t pieceS = 0;
    std::size_t pieceT = 0;
};

// Cuts a convex polygon along every line of both axes: first into strips
// along s, then each strip along t, so that two strips that share an edge
// cut it at the same points. Stops once there are more than kMostPieces
// pieces: the polygon is refused then.
void CutConvex(const Polygon& polygon, const std::array<AxisCuts, 2>& cuts, std::vector<Piece>& pieces) {
    Polygon below;
    Polygon above;
    Polygon rest = polygon;
    std::vector<std::pair<Polygon, std::size_t>> strips;
    for (std::size_t i = 0; i < cuts[0].lines.size() && !rest.empty(); ++i) {
        SplitPolygon(rest, 0, cuts[0].lines[i], below, above);
        if (!below.empty()) strips.emplace_back(below, i);
        rest.swap(above);
    }
    if (!rest.empty()) strips.emplace_back(rest, cuts[0].lines.size());
    for (auto& [strip, pieceS] : strips) {
        Polygon part = std::move(strip);
        for (std::size_t j = 0; j < cuts[1].lines.size() && !part.empty(); ++j) {
            SplitPolygon(part, 1, cuts[1].lines[j], below, above);
            if (!below.empty()) pieces.push_back({below, pieceS, j});
            part.swap(above);
            if (static_cast<long long>(pieces.size()) > kMostPieces) return;
        }
        if (!part.empty()) pieces.push_back({std::move(part), pieceS, cuts[1].lines.size()});
        if (static_cast<long long>(pieces.size()) > kMostPieces) return;
    }
}

std::string CountText(long long count) {
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, count).ptr;
    return std::string(text, end);
}

// A float's bits, for keys of values that must agree exactly.
std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Builds the mesh's new arrays: every vertex and normal by its values, the
// ones the mesh has first, so that corners left as they were keep theirs.
class MeshRebuild {
public:
    explicit MeshRebuild(models::Mesh& mesh) : m_mesh(mesh) {
        for (std::uint32_t i = 0; i < mesh.positions.size(); ++i) {
            m_vertices.emplace(VertexKey(mesh.positions[i], mesh.texcoords[i], ColourAt(i)), i);
        }
        for (std::uint32_t i = 0; i < mesh.normals.size(); ++i) m_normals.emplace(NormalKey(mesh.normals[i]), i);
    }

    models::Corner Add(const Point& point, const std::array<double, 2>& st) {
        const std::array<float, 3> position{float(point.position[0]), float(point.position[1]),
                                            float(point.position[2])};
        const std::array<float, 2> texcoord{float(st[0]), float(st[1])};
        const std::array<float, 4> colour{float(point.colour[0]), float(point.colour[1]), float(point.colour[2]),
                                          float(point.colour[3])};
        models::Corner corner;
        const auto [vertex, newVertex] = m_vertices.emplace(VertexKey(position, texcoord, colour),
                                                            static_cast<std::uint32_t>(m_mesh.positions.size()));
        if (newVertex) {
            m_mesh.positions.push_back(position);
            m_mesh.texcoords.push_back(texcoord);
            if (!m_mesh.colours.empty()) m_mesh.colours.push_back(colour);
        }
        corner.vertex = vertex->second;
        if (point.normalIndex) {
            corner.normal = *point.normalIndex;
        } else {
            const std::array<float, 3> normal{float(point.normal[0]), float(point.normal[1]), float(point.normal[2])};
            const auto [found, newNormal] =
                m_normals.emplace(NormalKey(normal), static_cast<std::uint32_t>(m_mesh.normals.size()));
            if (newNormal) m_mesh.normals.push_back(normal);
            corner.normal = found->second;
        }
        return corner;
    }

private:
    using Key = std::array<std::uint32_t, 9>;

    std::array<float, 4> ColourAt(std::uint32_t vertex) const {
        return m_mesh.colours.empty() ? std::array<float, 4>{} : m_mesh.colours[vertex];
    }
    static Key VertexKey(const std::array<float, 3>& position, const std::array<float, 2>& st,
                         const std::array<float, 4>& colour) {
        return {Bits(position[0]), Bits(position[1]), Bits(position[2]), Bits(st[0]),    Bits(st[1]),
                Bits(colour[0]),   Bits(colour[1]),   Bits(colour[2]),   Bits(colour[3])};
    }
    static std::array<std::uint32_t, 3> NormalKey(const std::array<float, 3>& normal) {
        return {Bits(normal[0]), Bits(normal[1]), Bits(normal[2])};
    }

    models::Mesh& m_mesh;
    std::map<Key, std::uint32_t> m_vertices;
    std::map<std::array<std::uint32_t, 3>, std::uint32_t> m_normals;
};

// Numbers the mesh's vertices and normals again in order of first use by
// its corners, leaving out those that no corner uses any more.
void RenumberInOrderOfUse(models::Mesh& mesh) {
    constexpr std::uint32_t kUnused = 0xFFFFFFFF;
    std::vector<std::uint32_t> vertexNumbers(mesh.positions.size(), kUnused);
    std::vector<std::uint32_t> normalNumbers(mesh.normals.size(), kUnused);
    models::Mesh renumbered;
    for (models::Corner& corner : mesh.corners) {
        std::uint32_t& vertex = vertexNumbers[corner.vertex];
        if (vertex == kUnused) {
            vertex = static_cast<std::uint32_t>(renumbered.positions.size());
            renumbered.positions.push_back(mesh.positions[corner.vertex]);
            renumbered.texcoords.push_back(mesh.texcoords[corner.vertex]);
            if (!mesh.colours.empty()) renumbered.colours.push_back(mesh.colours[corner.vertex]);
        }
        std::uint32_t& normal = normalNumbers[corner.normal];
        if (normal == kUnused) {
            normal = static_cast<std::uint32_t>(renumbered.normals.size());
            renumbered.normals.push_back(mesh.normals[corner.normal]);
        }
        corner = {vertex, normal};
    }
    mesh.positions = std::move(renumbered.positions);
    mesh.texcoords = std::move(renumbered.texcoords);
    mesh.colours = std::move(renumbered.colours);
    mesh.normals = std::move(renumbered.normals);
}

// The texture's size in texels: from the TIM images planned for the
// export, or else from the TIM image beside the texture; 0 x 0 when there
// is none, as the export will then say.
std::array<int, 2> TexelsOf(const PreparedModel& prepared, const std::string& texture) {
    const std::string timPath = MakeTimPath(texture);
    for (const tim::TimSetEntry& entry : prepared.tims.entries) {
        if (entry.target == timPath) return {entry.width, entry.height};
    }
    TextureSlot slot;
    slot.name = texture;
    if (!ProbeTimFile(slot)) return {0, 0};
    return {std::max<int>(slot.width, 0), std::max<int>(slot.height, 0)};
}

}  // namespace

std::string SplitMeshRepeats(models::Mesh& mesh, const RepeatTexture& texture, RepeatSplits& splits) {
    // Most meshes lie within their picture: nothing to do for them.
    if (std::all_of(mesh.texcoords.begin(), mesh.texcoords.end(), [](const std::array<float, 2>& st) {
            return st[0] >= 0.0f && st[0] <= 1.0f && st[1] >= 0.0f && st[1] <= 1.0f;
        }))
        return {};
    std::vector<models::Corner> corners;
    std::vector<std::uint32_t> cornerCounts;
    RepeatSplits found;
    bool changed = false;
    models::Mesh rebuilt = mesh;  // the mesh is left as it is when a polygon is refused
    MeshRebuild rebuild(rebuilt);
    std::size_t first = 0;
    for (std::size_t polygonNumber = 0; polygonNumber < mesh.cornerCounts.size(); ++polygonNumber) {
        const std::uint32_t count = mesh.cornerCounts[polygonNumber];
        const std::span<const models::Corner> own(mesh.corners.data() + first, count);
        first += count;
        const bool within = std::all_of(own.begin(), own.end(), [&mesh](const models::Corner& corner) {
            const std::array<float, 2>& st = mesh.texcoords[corner.vertex];
            return st[0] >= 0.0f && st[0] <= 1.0f && st[1] >= 0.0f && st[1] <= 1.0f;
        });
        if (within) {
            corners.insert(corners.end(), own.begin(), own.end());
            cornerCounts.push_back(count);
            continue;
        }

        Polygon polygon;
        for (const models::Corner& corner : own) {
            Point point;
            for (int i = 0; i < 2; ++i) point.st[i] = mesh.texcoords[corner.vertex][i];
            for (int i = 0; i < 3; ++i) point.position[i] = mesh.positions[corner.vertex][i];
            for (int i = 0; i < 3; ++i) point.normal[i] = mesh.normals[corner.normal][i];
            if (!mesh.colours.empty()) {
                for (int i = 0; i < 4; ++i) point.colour[i] = mesh.colours[corner.vertex][i];
            }
            point.normalIndex = corner.normal;
            polygon.push_back(point);
        }
        const std::array<AxisCuts, 2> cuts{CutsOf(polygon, 0, texture.wrap[0], texture.texels[0]),
                                           CutsOf(polygon, 1, texture.wrap[1], texture.texels[1])};
        const auto refusal = [&]() {
            return "mesh \"" + mesh.name + "\": polygon " + CountText(static_cast<long long>(polygonNumber)) +
                   " repeats its texture " + CountText(cuts[0].repeats) + " x " + CountText(cuts[1].repeats) +
                   " times: cut where it repeats, it would become more than " + CountText(kMostPieces) +
                   " pieces; bake the tiling into the picture, or tile less";
        };
        if (cuts[0].repeats > kMostPieces || cuts[1].repeats > kMostPieces) return refusal();

        std::vector<Piece> pieces;
        if (CutWhole(polygon)) {
            CutConvex(polygon, cuts, pieces);
        } else {
            // Triangle by triangle of the fan that the polygon is drawn as.
            for (std::size_t i = 1; i + 1 < polygon.size() && static_cast<long long>(pieces.size()) <= kMostPieces;
                 ++i) {
                CutConvex({polygon[0], polygon[i], polygon[i + 1]}, cuts, pieces);
            }
        }
        if (static_cast<long long>(pieces.size()) > kMostPieces) return refusal();
        if (pieces.size() > 1) {
            found.polygons += 1;
            found.pieces += static_cast<long long>(pieces.size());
        }
        for (const Piece& piece : pieces) {
            for (const Point& point : piece.corners) {
                const std::array<double, 2> st{ShiftedIntoRepeat(point.st[0], cuts[0], piece.pieceS),
                                               ShiftedIntoRepeat(point.st[1], cuts[1], piece.pieceT)};
                corners.push_back(rebuild.Add(point, st));
            }
            cornerCounts.push_back(static_cast<std::uint32_t>(piece.corners.size()));
        }
        changed = true;
    }
    if (!changed) return {};
    rebuilt.corners = std::move(corners);
    rebuilt.cornerCounts = std::move(cornerCounts);
    RenumberInOrderOfUse(rebuilt);
    mesh = std::move(rebuilt);
    splits.polygons += found.polygons;
    splits.pieces += found.pieces;
    return {};
}

void SplitRepeats(PreparedModel& prepared, const Settings& settings, base::Diagnostics& diagnostics) {
    if (settings.road != Road::Console || !settings.textures) return;
    models::Model& model = prepared.model;
    for (models::Mesh& mesh : model.meshes) {
        if (mesh.material < 0 || static_cast<std::size_t>(mesh.material) >= model.materials.size()) continue;
        const models::Material& material = model.materials[static_cast<std::size_t>(mesh.material)];
        if (material.diffuseTexture.empty()) continue;
        const RepeatTexture texture{material.textureWrap, TexelsOf(prepared, material.diffuseTexture)};
        if (std::string refusal = SplitMeshRepeats(mesh, texture, prepared.splits); !refusal.empty()) {
            diagnostics.push_back({base::Severity::Error, model.path, 0, std::move(refusal)});
            return;
        }
    }
}

}  // namespace prepare
