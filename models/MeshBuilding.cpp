#include "models/MeshBuilding.h"

#include "models/PolygonFan.h"
#include "platform/modellib/HostModel.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace models {
namespace {

// The plug-in reads texture paths into 256-byte buffers.
constexpr std::size_t kMaxTexturePath = 255;

bool IsFinite(std::span<const float> values) {
    for (float value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

std::string TooMany(const std::string& label, std::size_t count, const char* what) {
    return label + ": needs " + std::to_string(count) + " " + what + ", more than the 65535 a mesh can hold";
}

using Sum = std::array<double, 3>;

// Twice the triangle's area along its normal: the cross product of two edges.
Sum AreaNormal(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c) {
    // Each operand is widened before the subtraction, so that two large floats of opposite sign
    // cannot overflow. With a = (0,0,0), b = (2,0,0) and c = (0,1,0) the result is (0,0,2): the
    // area is 1, and the direction follows the order of the corners.
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

std::array<float, 3> Normalized(const Sum& sum) {
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
    // Written as a negated comparison so that NaN takes this way out too. A zero sum, from
    // triangles without area or from faces that cancel out, gives a zero normal instead of a
    // division by zero.
    if (!(length > 0.0) || !std::isfinite(length)) return {0.0f, 0.0f, 0.0f};
    return {float(sum[0] / length), float(sum[1] / length), float(sum[2] / length)};
}

// Keys are small indices side by side: mixed so that neighbours spread.
std::size_t HashOfKey(std::uint64_t key) {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    return std::size_t(key);
}

}  // namespace

void KeyNumbers::Clear(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    m_slots.assign(std::max(capacity, m_slots.size()), 0);
    m_keys.clear();
}

std::pair<std::uint32_t, bool> KeyNumbers::Number(std::uint64_t key) {
    std::uint32_t& slot = m_slots[SlotOf(key)];
    if (slot != 0) return {slot - 1, false};
    m_keys.push_back(key);
    const std::uint32_t number = std::uint32_t(m_keys.size() - 1);
    slot = number + 1;
    if (2 * m_keys.size() > m_slots.size()) Grow();
    return {number, true};
}

std::size_t KeyNumbers::SlotOf(std::uint64_t key) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = HashOfKey(key) & mask;; at = (at + 1) & mask) {
        if (m_slots[at] == 0 || m_keys[m_slots[at] - 1] == key) return at;
    }
}

void KeyNumbers::Grow() {
    m_slots.assign(m_slots.size() * 2, 0);
    for (std::size_t number = 0; number < m_keys.size(); ++number) {
        m_slots[SlotOf(m_keys[number])] = std::uint32_t(number + 1);
    }
}

std::string MeshBuilder::Build(const MeshSource& source, std::span<const MeshCorner> corners,
                               std::span<const std::uint32_t> polygonCorners,
                               std::span<const std::uint32_t> cornerCounts, const std::string& label, Mesh& mesh) {
    using host::kMaxMeshElements;
    const std::size_t triangleCount = cornerCounts.empty() ? polygonCorners.size() / 3 : FanTriangleCount(cornerCounts);
    if (triangleCount > kMaxMeshElements) return TooMany(label, triangleCount, "triangles");
    if (cornerCounts.empty()) {
        m_triangleCounts.assign(polygonCorners.size() / 3, 3);
        cornerCounts = m_triangleCounts;
    }
    const auto cornerAt = [&](std::size_t at) -> const MeshCorner& { return corners[polygonCorners[at]]; };

    // The positions of corners without a normal, numbered, each to get a
    // made normal's sum; and the range of the positions used. Where the
    // polygons share corners the table is the shorter to read, and a corner
    // it holds that no polygon uses changes no output.
    const bool sharedCorners = corners.size() < polygonCorners.size();
    m_madePositions.Clear(0);
    std::uint32_t lowest = kNoIndex, highest = 0;
    const auto survey = [&](const MeshCorner& corner) {
        if (corner.normal == kNoIndex) m_madePositions.Number(corner.position);
        lowest = std::min(lowest, corner.position);
        highest = std::max(highest, corner.position);
    };
    if (sharedCorners) {
        for (const MeshCorner& corner : corners) survey(corner);
    } else {
        for (const std::uint32_t index : polygonCorners) survey(corners[index]);
    }
    m_madeSums.assign(m_madePositions.Count(), Sum{});
    if (!m_madeSums.empty()) {
        ForEachFanTriangle(cornerCounts, [&](std::size_t a, std::size_t b, std::size_t c) {
            const MeshCorner* face[3] = {&cornerAt(a), &cornerAt(b), &cornerAt(c)};
            const Sum area = AreaNormal(source.positions[face[0]->position], source.positions[face[1]->position],
                                        source.positions[face[2]->position]);
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t position = face[k]->position;
                const std::uint32_t made = m_madePositions.Find(position);
                if (made == KeyNumbers::kAbsent) continue;
                // A triangle that meets a position at two corners counts once.
                if (k != 0 && position == face[0]->position) continue;
                if (k == 2 && position == face[1]->position) continue;
                for (std::size_t i = 0; i < 3; ++i) m_madeSums[made][i] += area[i];
            }
        });
    }

    // The last corner met at each position, so that the tables are asked
    // only where a corner differs from it: most corners at a position share
    // its vertex and normal. Neighbouring corners have neighbouring
    // positions, which this direct-mapped array keeps close in memory; it
    // has a place for each position the mesh's range holds, up to two per
    // triangle. Where the polygons share corners, the numbers kept by
    // corner below take its place, and one place is enough.
    const std::size_t range = lowest > highest ? 1 : std::size_t(highest - lowest) + 1;
    std::size_t recentSize = 1;
    if (!sharedCorners) {
        recentSize = 16;
        while (recentSize < std::min(range, 2 * triangleCount)) recentSize *= 2;
    }
    m_recent.assign(recentSize, Recent{});
    const std::size_t recentMask = recentSize - 1;

    // A closed mesh has about half as many vertices as triangles.
    m_vertexNumbers.Clear(triangleCount / 2 + 1);
    m_normalNumbers.Clear(triangleCount / 2 + 1);  // file normals, then made ones above 2^32
    // No more vertices or normals than corners met: memory for those once.
    const std::size_t most =
        std::min({polygonCorners.size(), sharedCorners ? corners.size() : polygonCorners.size(), kMaxMeshElements + 1});
    mesh.positions.reserve(most);
    mesh.texcoords.reserve(most);
    if (!source.colours.empty()) mesh.colours.reserve(most);
    mesh.normals.reserve(most);
    mesh.corners.resize(polygonCorners.size());
    mesh.cornerCounts.assign(cornerCounts.begin(), cornerCounts.end());
    // Where the polygons share corners, as an indexed mesh's do, each
    // corner's numbers are kept by its index: a corner met again costs one
    // read of a small array. Every number is kept for good once given, so
    // any of them may be remembered. The corners are numbered in the
    // polygons' order, which numbers every vertex and normal where the
    // triangles of their fans would first meet it.
    m_cornerNumbers.assign(sharedCorners ? corners.size() : 0, Corner{kNoIndex, kNoIndex});
    for (std::size_t at = 0; at < polygonCorners.size(); ++at) {
        const std::uint32_t index = polygonCorners[at];
        Corner& numbers = mesh.corners[at];
        if (sharedCorners && m_cornerNumbers[index].vertex != kNoIndex) {
            numbers = m_cornerNumbers[index];
            continue;
        }
        const MeshCorner& corner = corners[index];
        Recent& last = m_recent[(corner.position - lowest) & recentMask];
        const bool samePosition = last.position == corner.position;
        if (!samePosition || last.texcoord != corner.texcoord) {
            const auto [vertex, newVertex] =
                m_vertexNumbers.Number((std::uint64_t(corner.position) << 32) | corner.texcoord);
            if (newVertex) {
                const std::array<float, 3>& position = source.positions[corner.position];
                if (!IsFinite(position)) {
                    return label + ": position " + std::to_string(corner.position) + " is not finite";
                }
                std::array<float, 2> st{0.0f, 0.0f};
                if (corner.texcoord != kNoIndex) {
                    st = source.texcoords[corner.texcoord];
                    if (!IsFinite(st)) {
                        return label + ": texture coordinate " + std::to_string(corner.texcoord) + " is not finite";
                    }
                }
                mesh.positions.push_back(position);
                mesh.texcoords.push_back(st);
                if (!source.colours.empty()) {
                    const bool byPosition = source.colourIndex == ColourIndex::Position;
                    assert(byPosition || corner.texcoord != kNoIndex);
                    mesh.colours.push_back(source.colours[byPosition ? corner.position : corner.texcoord]);
                }
            }
            last.texcoord = corner.texcoord;
            last.vertexNumber = vertex;
        }
        if (!samePosition || last.normal != corner.normal) {
            const std::uint64_t normalKey =
                corner.normal == kNoIndex ? (std::uint64_t(1) << 32) | corner.position : corner.normal;
            const auto [normal, newNormal] = m_normalNumbers.Number(normalKey);
            if (newNormal) {
                if (corner.normal == kNoIndex) {
                    mesh.normals.push_back(Normalized(m_madeSums[m_madePositions.Find(corner.position)]));
                } else {
                    // A normal that is not finite carries no direction.
                    const std::array<float, 3>& given = source.normals[corner.normal];
                    mesh.normals.push_back(IsFinite(given) ? given : std::array<float, 3>{0.0f, 0.0f, 0.0f});
                }
            }
            last.normal = corner.normal;
            last.normalNumber = normal;
        }
        last.position = corner.position;
        numbers = {last.vertexNumber, last.normalNumber};
        if (sharedCorners) m_cornerNumbers[index] = numbers;
    }
    if (mesh.positions.size() > kMaxMeshElements) return TooMany(label, mesh.positions.size(), "vertices");
    if (mesh.normals.size() > kMaxMeshElements) return TooMany(label, mesh.normals.size(), "normals");
    return {};
}

std::string CheckTexturePath(const std::string& label, const std::string& path) {
    for (char c : path) {
        // Plain char may be signed, and bytes from 0x80 up would then be negative. As unsigned
        // they pass the test, so UTF-8 names are accepted.
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte >= 0x01 && byte <= 0x1F) || byte == 0x7F) {
            char text[8];
            std::snprintf(text, sizeof text, "0x%02X", byte);
            return label + ": texture path holds the control character " + text;
        }
    }
    if (path.size() > kMaxTexturePath) {
        return label + ": texture path " + path + " is longer than " + std::to_string(kMaxTexturePath) + " bytes";
    }
    return {};
}

// The result is a phrase without a subject, for the caller to put after the name. The check works
// on the text alone and does not look at the disk.
std::string CheckRelativeReference(std::string_view reference) {
    if (reference.empty()) return "is empty";
    // A scheme ("http:", "file:") or a drive ("C:"): letters, then a colon.
    std::size_t i = 0;
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (isLetter(reference[0])) {
        // The scan stops at the first character that cannot belong to a scheme, so in "maps/a:b"
        // it ends at the slash and the later colon does not count.
        while (i < reference.size() && (isLetter(reference[i]) || (reference[i] >= '0' && reference[i] <= '9') ||
                                        reference[i] == '+' || reference[i] == '-' || reference[i] == '.')) {
            ++i;
        }
        if (i < reference.size() && reference[i] == ':')
            return "names a scheme or a drive: only relative paths are read";
    }
    if (reference[0] == '/' || reference[0] == '\\') return "is an absolute path: only relative paths are read";
    for (char c : reference) {
        if (c == '\0') return "holds a NUL byte";
    }
    // Depth below the model's folder, tested at each step and not just at the end: "a/../b.bin"
    // goes 1, 0, 1 and passes, while "a/../../b.bin" goes 1, 0, -1 and is refused.
    int depth = 0;
    std::size_t start = 0;
    // The bound is inclusive because a name ending in a separator leaves start equal to the size,
    // where substr still gives an empty part. The next start is past the end and stops the loop.
    while (start <= reference.size()) {
        std::size_t end = reference.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = reference.size();
        const std::string_view part = reference.substr(start, end - start);
        if (part == "..") {
            if (--depth < 0) return "leaves the model's folder";
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return {};
}

std::string FirstLine(std::string_view message) {
    // Leading line breaks must go first, or the search for the line's end would stop at once and
    // give an empty line. Trailing full stops are cut as well: "\n cannot open. \r\nmore" becomes
    // "cannot open".
    const std::size_t begin = message.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    message.remove_prefix(begin);
    std::string_view line = message.substr(0, message.find_first_of("\r\n"));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '.')) line.remove_suffix(1);
    return std::string(line);
}

}  // namespace models
