#include "MeshBuilding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace host {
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
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

std::array<float, 3> Normalized(const Sum& sum) {
    const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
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
    m_slots.assign(std::max(capacity, m_slots.size()), Slot{});
    m_count = 0;
}

std::pair<std::uint32_t, bool> KeyNumbers::Number(std::uint64_t key) {
    Slot& slot = SlotOf(key);
    if (slot.numberPlusOne != 0) return {slot.numberPlusOne - 1, false};
    slot = {key, ++m_count};
    if (2 * std::size_t(m_count) > m_slots.size()) Grow();
    return {m_count - 1, true};
}

KeyNumbers::Slot& KeyNumbers::SlotOf(std::uint64_t key) {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = HashOfKey(key) & mask;; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.numberPlusOne == 0 || slot.key == key) return slot;
    }
}

void KeyNumbers::Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& slot : old) {
        if (slot.numberPlusOne != 0) SlotOf(slot.key) = slot;
    }
}

std::string MeshBuilder::Build(const MeshSource& source, std::span<const MeshFace> faces, const std::string& label,
                               MeshDescription& mesh) {
    if (faces.size() > kMaxMeshElements) return TooMany(label, faces.size(), "triangles");

    // The made normals' sums, one for each position of a corner without a
    // normal, numbered by position.
    m_madePositions.Clear(0);
    for (const MeshFace& face : faces) {
        for (const MeshCorner& corner : face) {
            if (corner.normal == kNoIndex) m_madePositions.Number(corner.position);
        }
    }
    m_madeSums.assign(m_madePositions.Count(), Sum{});
    if (!m_madeSums.empty()) {
        for (const MeshFace& face : faces) {
            const Sum area = AreaNormal(source.positions[face[0].position], source.positions[face[1].position],
                                        source.positions[face[2].position]);
            for (const MeshCorner& corner : face) {
                const std::uint32_t made = m_madePositions.Find(corner.position);
                if (made == KeyNumbers::kAbsent) continue;
                // A triangle that meets a position at two corners counts once.
                if (&corner != &face[0] && corner.position == face[0].position) continue;
                if (&corner == &face[2] && corner.position == face[1].position) continue;
                for (std::size_t i = 0; i < 3; ++i) m_madeSums[made][i] += area[i];
            }
        }
    }

    // The last corner met at each position, so that the tables are asked
    // only where a corner differs from it: most corners at a position share
    // its vertex and normal. Neighbouring corners have neighbouring
    // positions, which this direct-mapped array keeps close in memory; it
    // has a place for each position the mesh's range holds, up to two per
    // triangle.
    std::uint32_t lowest = kNoIndex, highest = 0;
    for (const MeshFace& face : faces) {
        for (const MeshCorner& corner : face) {
            lowest = std::min(lowest, corner.position);
            highest = std::max(highest, corner.position);
        }
    }
    const std::size_t range = faces.empty() ? 1 : std::size_t(highest - lowest) + 1;
    std::size_t recentSize = 16;
    while (recentSize < std::min(range, 2 * faces.size())) recentSize *= 2;
    m_recent.assign(recentSize, Recent{});
    const std::size_t recentMask = recentSize - 1;

    // A closed mesh has about half as many vertices as triangles.
    m_vertexNumbers.Clear(faces.size() / 2 + 1);
    m_normalNumbers.Clear(faces.size() / 2 + 1);  // file normals, then made ones above 2^32
    const std::size_t most = std::min(3 * faces.size(), kMaxMeshElements + 1);
    mesh.vertices.reserve(most);
    mesh.normals.reserve(most);
    mesh.triangles.reserve(faces.size());
    for (const MeshFace& face : faces) {
        MeshTriangle triangle;
        for (std::size_t c = 0; c < 3; ++c) {
            const MeshCorner& corner = face[c];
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
                    mesh.vertices.push_back({position[0], position[1], position[2], st[0], st[1]});
                }
                last.texcoord = corner.texcoord;
                last.vertexNumber = static_cast<std::uint16_t>(vertex);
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
                last.normalNumber = static_cast<std::uint16_t>(normal);
            }
            last.position = corner.position;
            // Until the end an index past 65535 is cut short, and the mesh
            // refused there.
            triangle.vertexIndices[c] = last.vertexNumber;
            triangle.normalIndices[c] = last.normalNumber;
        }
        mesh.triangles.push_back(triangle);
    }
    if (mesh.vertices.size() > kMaxMeshElements) return TooMany(label, mesh.vertices.size(), "vertices");
    if (mesh.normals.size() > kMaxMeshElements) return TooMany(label, mesh.normals.size(), "normals");
    return {};
}

std::string CheckTexturePath(const std::string& label, const std::string& path) {
    for (char c : path) {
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

std::string CheckRelativeReference(std::string_view reference) {
    if (reference.empty()) return "is empty";
    // A scheme ("http:", "file:") or a drive ("C:"): letters, then a colon.
    std::size_t i = 0;
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (isLetter(reference[0])) {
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
    int depth = 0;
    std::size_t start = 0;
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
    const std::size_t begin = message.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    message.remove_prefix(begin);
    std::string_view line = message.substr(0, message.find_first_of("\r\n"));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '.')) line.remove_suffix(1);
    return std::string(line);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace host
