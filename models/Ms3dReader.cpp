// Reads the sections of an .ms3d file: little-endian, byte-packed, read
// field by field.
#include "Ms3dFile.h"

#include "ByteReader.h"

#include <algorithm>

namespace host {
namespace {

constexpr std::string_view kMagic = "MS3D000000";
constexpr std::size_t kHeaderSize = 14;  // magic, 32-bit version

using consoleformats::ByteReader;

std::string Truncated(const char* what, std::size_t index, std::size_t count) {
    return "truncated in " + std::string(what) + " " + std::to_string(index) + " of " + std::to_string(count);
}

std::string TruncatedCount(const char* section) {
    return "truncated before the " + std::string(section) + " count";
}

// Each section starts with a 16-bit count; reads that many elements of at
// least elementSize bytes each with readOne, or names the element in which
// the bytes end.
template <typename Element, typename ReadOne>
std::string ReadSection(ByteReader& cursor, const char* section, const char* element, std::size_t elementSize,
                        std::vector<Element>& out, ReadOne readOne) {
    const std::size_t count = cursor.U16();
    if (cursor.Failed()) return TruncatedCount(section);
    // Room for the elements that the bytes left can hold, not for the count:
    // a short file that claims thousands of them allocates nothing for the
    // claim.
    out.reserve(std::min(count, cursor.Remaining() / elementSize));
    for (std::size_t i = 0; i < count; ++i) {
        Element read;
        readOne(read);
        if (cursor.Failed()) return Truncated(element, i, count);
        out.push_back(std::move(read));
    }
    return {};
}

}  // namespace

Ms3dParseResult ParseMs3d(std::span<const std::uint8_t> bytes) {
    Ms3dParseResult result;
    Ms3dFile& file = result.file;
    ByteReader cursor(bytes);

    const std::string magic = cursor.Text(kMagic.size());
    file.version = static_cast<std::int32_t>(cursor.U32());
    if (cursor.Failed()) {
        result.error = "not an .ms3d model: shorter than its " + std::to_string(kHeaderSize) + "-byte header";
        return result;
    }
    if (magic != kMagic) {
        result.error = "not an .ms3d model: its header does not start with \"MS3D000000\"";
        return result;
    }
    if (file.version != 3 && file.version != 4) {
        result.error = "version " + std::to_string(file.version) + " is not read (versions 3 and 4 are)";
        return result;
    }

    // Vertex: flags, position, bone, reference count.
    result.error = ReadSection(cursor, "vertex", "vertex", 15, file.vertices, [&](Ms3dVertex& vertex) {
        cursor.Skip(1);
        cursor.Floats(vertex.position);
        cursor.Skip(2);
    });
    if (!result.error.empty()) return result;

    // Triangle: flags, vertex indices, corner normals, s, t, smoothing group,
    // group index. The group index is not used: the groups list their own.
    result.error = ReadSection(cursor, "triangle", "triangle", 70, file.triangles, [&](Ms3dTriangle& triangle) {
        cursor.Skip(2);
        for (std::uint16_t& index : triangle.vertexIndices) index = cursor.U16();
        for (std::array<float, 3>& normal : triangle.normals) cursor.Floats(normal);
        cursor.Floats(triangle.s);
        cursor.Floats(triangle.t);
        cursor.Skip(2);
    });
    if (!result.error.empty()) return result;

    // Group: flags, name, triangle count and indices, material index.
    result.error = ReadSection(cursor, "group", "group", 36, file.groups, [&](Ms3dGroup& group) {
        cursor.Skip(1);
        group.name = cursor.Text(32);
        const std::size_t count = cursor.U16();
        if (cursor.Failed()) return;
        group.triangleIndices.reserve(std::min(count, cursor.Remaining() / 2));
        for (std::size_t i = 0; i < count && !cursor.Failed(); ++i) group.triangleIndices.push_back(cursor.U16());
        group.materialIndex = static_cast<std::int8_t>(cursor.U8());
    });
    if (!result.error.empty()) return result;

    // Material: name, ambient, diffuse, specular, emissive, shininess,
    // transparency, mode, texture, alpha map.
    result.error = ReadSection(cursor, "material", "material", 361, file.materials, [&](Ms3dMaterial& material) {
        material.name = cursor.Text(32);
        cursor.Skip(16);
        cursor.Floats(material.diffuse);
        cursor.Skip(16 + 16 + 4 + 4 + 1);
        material.texture = cursor.Text(128);
        cursor.Skip(128);
    });
    return result;
}

}  // namespace host
