// Reads the sections of an .ms3d file: little-endian, byte-packed, read
// field by field.
#include "models/Ms3dFile.h"

#include "consoleformats/ByteReader.h"

#include <algorithm>

namespace models {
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

// Reads count elements of at least elementSize bytes each with readOne, or
// names the element in which the bytes end.
template <typename Element, typename ReadOne>
std::string ReadElements(ByteReader& cursor, std::size_t count, const char* element, std::size_t elementSize,
                         std::vector<Element>& out, ReadOne readOne) {
    // Memory for the elements that the bytes left can hold, not for the count:
    // a short file that claims thousands of them allocates nothing for the
    // claim.
    out.reserve(std::min(count, cursor.Remaining() / elementSize));
    for (std::size_t i = 0; i < count; ++i) {
        Element read;
        readOne(cursor, read);
        if (cursor.Failed()) return Truncated(element, i, count);
        out.push_back(std::move(read));
    }
    return {};
}

// Each section starts with a 16-bit count of its elements.
template <typename Element, typename ReadOne>
std::string ReadSection(ByteReader& cursor, const char* section, const char* element, std::size_t elementSize,
                        std::vector<Element>& out, ReadOne readOne) {
    const std::size_t count = cursor.U16();
    if (cursor.Failed()) return TruncatedCount(section);
    return ReadElements(cursor, count, element, elementSize, out, readOne);
}

// A section of fixed-size records after its 16-bit count, kept where it
// stands in the bytes; or the element in which the bytes end.
std::string KeepRecords(ByteReader& cursor, const char* element, std::size_t recordSize,
                        std::span<const std::uint8_t>& records) {
    const std::size_t count = cursor.U16();
    if (cursor.Failed()) return TruncatedCount(element);
    if (count > cursor.Remaining() / recordSize) return Truncated(element, cursor.Remaining() / recordSize, count);
    records = cursor.Bytes(count * recordSize);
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

    // Vertices and triangles: kept in place, read when the model is built.
    result.error = KeepRecords(cursor, "vertex", kMs3dVertexSize, file.vertexRecords);
    if (!result.error.empty()) return result;
    result.error = KeepRecords(cursor, "triangle", kMs3dTriangleSize, file.triangleRecords);
    if (!result.error.empty()) return result;

    // Group: flags, name, triangle count and indices, material index.
    result.error = ReadSection(cursor, "group", "group", 36, file.groups, [](ByteReader& in, Ms3dGroup& group) {
        in.Skip(1);
        group.name = in.Text(32);
        const std::size_t count = in.U16();
        // The indices taken whole, then read two bytes each: a group whose
        // indices the bytes do not hold fails the reader, as reading them one
        // by one would.
        const std::span<const std::uint8_t> indices = in.Bytes(2 * count);
        if (in.Failed()) return;
        group.triangleIndices.resize(count);
        for (std::size_t i = 0; i < count; ++i) group.triangleIndices[i] = Ms3dU16(&indices[2 * i]);
        group.materialIndex = static_cast<std::int8_t>(in.U8());
    });
    if (!result.error.empty()) return result;

    // Material: name, ambient, diffuse, specular, emissive, shininess,
    // transparency, mode, texture, alpha map.
    result.error =
        ReadSection(cursor, "material", "material", 361, file.materials, [](ByteReader& in, Ms3dMaterial& material) {
            material.name = in.Text(32);
            in.Skip(16);
            in.Floats(material.diffuse);
            in.Skip(16 + 16 + 4 + 4 + 1);
            material.texture = in.Text(128);
            in.Skip(128);
        });
    return result;
}

}  // namespace models
