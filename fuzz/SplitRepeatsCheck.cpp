#include "fuzz/FuzzChecks.h"

#include "prepare/SplitRepeats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace {

using models::Mesh;
using models::TextureWrap;
using Position = std::array<float, 3>;

// Bounds that keep every input's pieces well within the fuzz run's
// allocation limit: at most 16 polygons of up to 8 corners over 32 corners.
constexpr std::size_t kMostVertices = 32;
constexpr std::size_t kMostPolygons = 16;
constexpr std::size_t kVertexBytes = 7;

std::int16_t I16(FuzzInput bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

TextureWrap WrapOf(int bits) {
    constexpr TextureWrap kWraps[] = {TextureWrap::Repeat, TextureWrap::ClampToEdge, TextureWrap::MirroredRepeat,
                                      TextureWrap::Repeat};
    return kWraps[bits & 3];
}

// The mesh the bytes describe; empty when they are too few.
bool MeshFrom(FuzzInput input, Mesh& mesh, prepare::RepeatTexture& texture) {
    if (input.size() < 4) return false;
    texture.wrap = {WrapOf(input[0]), WrapOf(input[0] >> 2)};
    texture.texels = {input[1], input[2]};
    const bool colours = (input[0] & 16) != 0;
    const std::size_t vertices = 1 + input[3] % kMostVertices;
    std::size_t at = 4;
    if (input.size() < at + vertices * kVertexBytes) return false;
    mesh.name = "fuzz";
    mesh.material = 0;
    for (std::size_t i = 0; i < vertices; ++i, at += kVertexBytes) {
        // Coordinates in 1/64ths, up to 512 repeats either way; positions
        // apart for each vertex, so that an edge's ends tell its vertices.
        mesh.texcoords.push_back({I16(input, at) / 64.0f, I16(input, at + 2) / 64.0f});
        mesh.positions.push_back({static_cast<float>(static_cast<std::int8_t>(input[at + 4])) + 300.0f * float(i),
                                  static_cast<float>(static_cast<std::int8_t>(input[at + 5])),
                                  static_cast<float>(static_cast<std::int8_t>(input[at + 6]))});
        if (colours)
            mesh.colours.push_back({input[at + 4] / 255.0f, input[at + 5] / 255.0f, input[at + 6] / 255.0f, 1});
    }
    mesh.normals = {{0, 0, 1}, {0, 1, 0}};
    while (at < input.size() && mesh.cornerCounts.size() < kMostPolygons) {
        const std::uint32_t count = 3 + input[at] % 6;
        if (input.size() < at + 1 + count) break;
        for (std::uint32_t c = 0; c < count; ++c) {
            mesh.corners.push_back({input[at + 1 + c] % static_cast<std::uint32_t>(vertices), c % 2});
        }
        mesh.cornerCounts.push_back(count);
        at += 1 + count;
    }
    return !mesh.cornerCounts.empty();
}

double Distance(const Position& a, const Position& b) {
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return std::sqrt(sum);
}

// The area of each polygon as drawn: the triangles of its fan, in space.
double FanArea(const Mesh& mesh) {
    double area = 0.0;
    std::size_t first = 0;
    for (const std::uint32_t count : mesh.cornerCounts) {
        const Position& a = mesh.positions[mesh.corners[first].vertex];
        for (std::uint32_t i = 1; i + 1 < count; ++i) {
            const Position& b = mesh.positions[mesh.corners[first + i].vertex];
            const Position& c = mesh.positions[mesh.corners[first + i + 1].vertex];
            const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
            const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
            const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            area += 0.5 * std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
        }
        first += count;
    }
    return area;
}

// The length of the edges that no other polygon shares: each edge, by the
// bits of its ends in either order, counted; an edge met an odd number of
// times counts. Where cutting opened a crack, a cut edge would be met once.
double OpenEdgeLength(const Mesh& mesh) {
    std::map<std::pair<Position, Position>, int> edges;
    std::size_t first = 0;
    for (const std::uint32_t count : mesh.cornerCounts) {
        for (std::uint32_t i = 0; i < count; ++i) {
            Position a = mesh.positions[mesh.corners[first + i].vertex];
            Position b = mesh.positions[mesh.corners[first + (i + 1) % count].vertex];
            if (a == b) continue;
            if (b < a) std::swap(a, b);
            edges[{a, b}] ^= 1;
        }
        first += count;
    }
    double length = 0.0;
    for (const auto& [edge, odd] : edges) {
        if (odd != 0) length += Distance(edge.first, edge.second);
    }
    return length;
}

// Whether two edges of different corners lie on one line and overlap, as in
// a polygon flat as a line: then pieces of the one can meet pieces of the
// other end to end, and the count of open edges cannot tell a crack.
bool HasOverlappingEdges(const Mesh& mesh) {
    std::vector<std::pair<Position, Position>> edges;
    std::size_t first = 0;
    for (const std::uint32_t count : mesh.cornerCounts) {
        for (std::uint32_t i = 0; i < count; ++i) {
            const Position& a = mesh.positions[mesh.corners[first + i].vertex];
            const Position& b = mesh.positions[mesh.corners[first + (i + 1) % count].vertex];
            if (a != b) edges.emplace_back(std::min(a, b), std::max(a, b));
        }
        first += count;
    }
    const auto minus = [](const Position& a, const Position& b) {
        return std::array<double, 3>{double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]};
    };
    const auto parallel = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
        return u[1] * v[2] - u[2] * v[1] == 0.0 && u[2] * v[0] - u[0] * v[2] == 0.0 && u[0] * v[1] - u[1] * v[0] == 0.0;
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            if (edges[i] == edges[j]) continue;
            const auto direction = minus(edges[i].second, edges[i].first);
            if (!parallel(direction, minus(edges[j].first, edges[i].first)) ||
                !parallel(direction, minus(edges[j].second, edges[i].first)))
                continue;
            // On one line: do they overlap along it?
            const auto along = [&](const Position& point) {
                const auto offset = minus(point, edges[i].first);
                return offset[0] * direction[0] + offset[1] * direction[1] + offset[2] * direction[2];
            };
            const double length = along(edges[i].second);
            const double from = std::min(along(edges[j].first), along(edges[j].second));
            const double to = std::max(along(edges[j].first), along(edges[j].second));
            if (from < length && to > 0.0) return true;
        }
    }
    return false;
}

// The diagonal of the box around the positions that the corners use.
double Extent(const Mesh& mesh) {
    Position low = mesh.positions[mesh.corners[0].vertex];
    Position high = low;
    for (const models::Corner& corner : mesh.corners) {
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], mesh.positions[corner.vertex][i]);
            high[i] = std::max(high[i], mesh.positions[corner.vertex][i]);
        }
    }
    return Distance(low, high);
}

// Lengths and areas agree but for the rounding of new corners to float,
// which moves them by a few parts in ten million of the mesh's size.
bool NearLength(double a, double b, double extent) {
    return std::abs(a - b) <= 1e-4 * (std::abs(a) + std::abs(b)) + 1e-5 * extent;
}
bool NearArea(double a, double b, double extent) {
    return std::abs(a - b) <= 1e-4 * (std::abs(a) + std::abs(b)) + 1e-5 * extent * extent;
}

// What every mesh the pass gives must be: corners within its arrays, every
// coordinate that a corner uses within the picture, and a mesh that it
// changed numbered again in order of first use.
enum class Numbering { AsGiven, InOrderOfUse };

std::string CheckShape(const Mesh& mesh, Numbering numbering) {
    std::size_t corners = 0;
    for (const std::uint32_t count : mesh.cornerCounts) {
        if (count < 3) return "a polygon of fewer than 3 corners";
        corners += count;
    }
    if (corners != mesh.corners.size()) return "corner counts that do not add up to the corners";
    if (mesh.texcoords.size() != mesh.positions.size() ||
        (!mesh.colours.empty() && mesh.colours.size() != mesh.positions.size()))
        return "vertex arrays of different lengths";
    std::uint32_t nextVertex = 0;
    std::uint32_t nextNormal = 0;
    for (const models::Corner& corner : mesh.corners) {
        if (corner.vertex >= mesh.positions.size() || corner.normal >= mesh.normals.size())
            return "a corner out of range";
        const std::array<float, 2>& st = mesh.texcoords[corner.vertex];
        if (!(st[0] >= 0.0f && st[0] <= 1.0f && st[1] >= 0.0f && st[1] <= 1.0f))
            return "a coordinate outside the picture";
        if (numbering == Numbering::AsGiven) continue;
        if (corner.vertex > nextVertex || corner.normal > nextNormal) return "vertices or normals out of order of use";
        if (corner.vertex == nextVertex) ++nextVertex;
        if (corner.normal == nextNormal) ++nextNormal;
    }
    if (numbering == Numbering::InOrderOfUse &&
        (nextVertex != mesh.positions.size() || nextNormal != mesh.normals.size()))
        return "a vertex or normal unused";
    for (const std::array<float, 3>& normal : mesh.normals) {
        if (!std::all_of(normal.begin(), normal.end(), [](float value) { return std::isfinite(value); }))
            return "a normal that is not finite";
    }
    return {};
}

bool SameMesh(const Mesh& a, const Mesh& b) {
    const auto corners = [](const Mesh& mesh) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
        for (const models::Corner& corner : mesh.corners) pairs.emplace_back(corner.vertex, corner.normal);
        return pairs;
    };
    return a.positions == b.positions && a.texcoords == b.texcoords && a.colours == b.colours &&
           a.normals == b.normals && a.cornerCounts == b.cornerCounts && corners(a) == corners(b);
}

}  // namespace

std::string CheckSplitRepeats(FuzzInput input) {
    Mesh mesh;
    prepare::RepeatTexture texture;
    if (!MeshFrom(input, mesh, texture)) return {};

    // Each polygon alone: its pieces cover it as drawn, meet without a crack
    // and lie within the picture.
    std::size_t first = 0;
    for (const std::uint32_t count : mesh.cornerCounts) {
        Mesh one = mesh;
        one.corners.assign(mesh.corners.begin() + static_cast<std::ptrdiff_t>(first),
                           mesh.corners.begin() + static_cast<std::ptrdiff_t>(first + count));
        one.cornerCounts = {count};
        first += count;
        const Mesh before = one;
        prepare::RepeatSplits splits;
        const std::string refusal = prepare::SplitMeshRepeats(one, texture, splits);
        if (!refusal.empty()) {
            if (refusal.rfind("mesh \"fuzz\": polygon 0 repeats its texture ", 0) != 0)
                return "a refusal that names no polygon: " + refusal;
            if (!SameMesh(one, before)) return "a refused mesh changed";
            continue;
        }
        const Numbering numbering = SameMesh(one, before) ? Numbering::AsGiven : Numbering::InOrderOfUse;
        if (std::string fault = CheckShape(one, numbering); !fault.empty()) return fault;
        const long long pieces = static_cast<long long>(one.cornerCounts.size());
        if (pieces > prepare::kMostPieces) return "more pieces than a polygon may become";
        if (splits.polygons != (pieces > 1 ? 1 : 0) || splits.pieces != (pieces > 1 ? pieces : 0))
            return "pieces counted wrongly";
        const double extent = Extent(before);
        if (!NearArea(FanArea(one), FanArea(before), extent)) return "a polygon's area changed by cutting";
        if (!HasOverlappingEdges(before) && !NearLength(OpenEdgeLength(one), OpenEdgeLength(before), extent))
            return "a crack between the pieces of a polygon";
    }

    // The whole mesh: where no coordinate is clamped, polygons that share an
    // edge are cut at the same points along it.
    const Mesh before = mesh;
    prepare::RepeatSplits splits;
    if (!prepare::SplitMeshRepeats(mesh, texture, splits).empty()) return {};
    const Numbering numbering = SameMesh(mesh, before) ? Numbering::AsGiven : Numbering::InOrderOfUse;
    if (std::string fault = CheckShape(mesh, numbering); !fault.empty()) return fault;
    const double extent = Extent(before);
    if (!NearArea(FanArea(mesh), FanArea(before), extent)) return "the mesh's area changed by cutting";
    if (texture.texels == std::array<int, 2>{0, 0} && !HasOverlappingEdges(before) &&
        !NearLength(OpenEdgeLength(mesh), OpenEdgeLength(before), extent))
        return "a crack between polygons that share an edge";
    return {};
}
