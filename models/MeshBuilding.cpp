/*
 * Turns indexed triangle corners into a mesh whose vertices and normals are stored once and
 * referred to by 16-bit numbers, and checks the names a model file gives for other files. The
 * numbering works in two passes over the faces: the first sums face normals at positions that lack
 * one, the second hands out numbers in order of first use and copies the values. The checks report
 * through a returned string, empty when nothing is wrong, so a mesh is usable only after an empty
 * result. Corner indices are used without a range test, so callers must have checked them.
 */
#include "MeshBuilding.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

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

}  // namespace

std::string BuildMesh(const MeshSource& source, std::span<const MeshFace> faces, const std::string& label,
                      MeshDescription& mesh) {
    // Refused before any memory is reserved. It also bounds the corners, so the 32-bit numbers
    // given below cannot overflow.
    if (faces.size() > kMaxMeshElements) return TooMany(label, faces.size(), "triangles");

    // The made normals' sums, for the positions of corners without a normal.
    std::unordered_map<std::uint32_t, Sum> madeSums;
    // Only positions with at least one corner lacking a normal get an entry. The map is complete
    // before any area is added, because a later triangle may be the one that asks for a normal at
    // a position an earlier triangle also touches.
    for (const MeshFace& face : faces) {
        for (const MeshCorner& corner : face) {
            if (corner.normal == kNoIndex) madeSums.try_emplace(corner.position, Sum{});
        }
    }
    if (!madeSums.empty()) {
        for (const MeshFace& face : faces) {
            // The area is left unnormalized, so that a large triangle weighs more in the sum than
            // a small one. Triangles whose own corners all have normals still add their share
            // where they meet a position in the map.
            const Sum area = AreaNormal(source.positions[face[0].position], source.positions[face[1].position],
                                        source.positions[face[2].position]);
            for (const MeshCorner& corner : face) {
                auto found = madeSums.find(corner.position);
                if (found == madeSums.end()) continue;
                // A triangle that meets a position at two corners counts once.
                if (&corner != &face[0] && corner.position == face[0].position) continue;
                // Together with the test above, this leaves one addition per distinct position,
                // whichever two corners coincide.
                if (&corner == &face[2] && corner.position == face[1].position) continue;
                for (int i = 0; i < 3; ++i) found->second[i] += area[i];
            }
        }
    }

    // Hash tables sized for every corner up front: no rehash, and no ordered
    // tree's rebalancing, for numbers that only need looking up.
    std::unordered_map<std::uint64_t, std::uint32_t> vertexNumbers;
    std::unordered_map<std::uint64_t, std::uint32_t> normalNumbers;  // file normals, then made ones above 2^32
    vertexNumbers.reserve(3 * faces.size());
    normalNumbers.reserve(3 * faces.size());
    mesh.triangles.reserve(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        MeshTriangle triangle{};
        for (std::size_t c = 0; c < 3; ++c) {
            const MeshCorner& corner = faces[f][c];
            // The position fills the upper half and the texture coordinate the lower: position 2
            // with coordinate 5 gives 0x0000000200000005. A corner without a coordinate has
            // kNoIndex there, so it stays apart from one that uses coordinate 0, even where both
            // end up as (0, 0).
            const std::uint64_t vertexKey = (std::uint64_t(corner.position) << 32) | corner.texcoord;
            // The number offered is the index the next vertex will have, so a new key must be
            // followed by exactly one push_back, or later numbers point at the wrong vertex.
            auto [vertexAt, newVertex] = vertexNumbers.try_emplace(vertexKey, std::uint32_t(mesh.vertices.size()));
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
            // A file normal's index stays below 2^32, and a made normal has bit 32 set: position 7
            // gives 0x100000007, which cannot meet file normal 7. Made normals are thus shared by
            // position, whatever the texture coordinates.
            const std::uint64_t normalKey =
                corner.normal == kNoIndex ? (std::uint64_t(1) << 32) | corner.position : corner.normal;
            auto [normalAt, newNormal] = normalNumbers.try_emplace(normalKey, std::uint32_t(mesh.normals.size()));
            if (newNormal) {
                std::array<float, 3> normal;
                if (corner.normal == kNoIndex) {
                    normal = Normalized(madeSums.at(corner.position));
                } else {
                    // A normal that is not finite carries no direction.
                    normal = source.normals[corner.normal];
                    if (!IsFinite(normal)) normal = {0.0f, 0.0f, 0.0f};
                }
                mesh.normals.push_back(normal);
            }
            triangle.vertexIndices[c] = static_cast<std::uint16_t>(vertexAt->second);
            triangle.normalIndices[c] = static_cast<std::uint16_t>(normalAt->second);
        }
        mesh.triangles.push_back(triangle);
    }
    // Until here an index past 65535 is cut short, and the mesh refused.
    if (mesh.vertices.size() > kMaxMeshElements) return TooMany(label, mesh.vertices.size(), "vertices");
    // The tables count in 32 bits, so the message can give the full number needed. At the limit of
    // 65535 elements the highest index is 65534, which the casts above keep whole.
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

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace host
