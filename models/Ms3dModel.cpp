#include "Ms3dModel.h"

#include "TexturePath.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace host {
namespace {

// The plug-in reads texture paths into 256-byte buffers: a longer one would
// reach it cut short.
constexpr std::size_t kMaxTexturePath = 255;

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

std::string GroupLabel(std::size_t index, const Ms3dGroup& group) {
    return "group " + std::to_string(index) + " " + Quoted(group.name);
}

bool IsFinite(std::span<const float> values) {
    for (float value : values) {
        if (!std::isfinite(value)) return false;
    }
    return true;
}

std::string TooMany(const std::string& group, std::size_t count, const char* what) {
    return group + ": needs " + std::to_string(count) + " " + what + ", more than the 65535 a mesh can hold";
}

// One mesh from one group. A vertex is a file vertex with the texture
// coordinates of a corner that uses it, and a normal is a corner normal;
// both are shared where their bits agree, in order of first use.
std::string DescribeMesh(const Ms3dFile& file, std::size_t groupIndex, MeshDescription& mesh) {
    const Ms3dGroup& group = file.groups[groupIndex];
    const std::string label = GroupLabel(groupIndex, group);
    mesh.name = group.name;
    mesh.materialIndex = group.materialIndex;
    if (group.materialIndex < -1 || group.materialIndex >= static_cast<int>(file.materials.size())) {
        return label + ": material index " + std::to_string(group.materialIndex) + " is neither -1 nor one of the " +
               std::to_string(file.materials.size()) + " materials";
    }

    using VertexKey = std::tuple<std::uint16_t, std::uint32_t, std::uint32_t>;
    using NormalKey = std::array<std::uint32_t, 3>;
    std::map<VertexKey, std::size_t> vertexNumbers;
    std::map<NormalKey, std::size_t> normalNumbers;
    std::vector<std::array<std::size_t, 6>> corners;  // vertex and normal numbers, unbounded
    corners.reserve(group.triangleIndices.size());

    for (std::size_t i = 0; i < group.triangleIndices.size(); ++i) {
        const std::uint16_t triangleIndex = group.triangleIndices[i];
        if (triangleIndex >= file.triangles.size()) {
            return label + ": triangle index " + std::to_string(triangleIndex) + " (entry " + std::to_string(i) +
                   ") out of range (" + std::to_string(file.triangles.size()) + " triangles)";
        }
        const Ms3dTriangle& triangle = file.triangles[triangleIndex];
        std::array<std::size_t, 6> numbers{};
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::uint16_t vertexIndex = triangle.vertexIndices[corner];
            const float s = triangle.s[corner];
            const float t = triangle.t[corner];
            const VertexKey vertexKey{vertexIndex, std::bit_cast<std::uint32_t>(s), std::bit_cast<std::uint32_t>(t)};
            auto [vertexAt, newVertex] = vertexNumbers.try_emplace(vertexKey, mesh.vertices.size());
            if (newVertex) {
                const Ms3dVertex& source = file.vertices[vertexIndex];
                if (!IsFinite(source.position)) {
                    return label + ": vertex " + std::to_string(vertexIndex) + " has a position that is not finite";
                }
                if (!std::isfinite(s) || !std::isfinite(t)) {
                    return label + ": triangle " + std::to_string(triangleIndex) + " corner " + std::to_string(corner) +
                           " has a texture coordinate that is not finite";
                }
                mesh.vertices.push_back({source.position[0], source.position[1], source.position[2], s, t});
            }

            // A normal that is not finite carries no direction: it is taken
            // as (0, 0, 0), and shared with the other such normals.
            std::array<float, 3> normal = triangle.normals[corner];
            if (!IsFinite(normal)) normal = {0.0f, 0.0f, 0.0f};
            const NormalKey normalKey{std::bit_cast<std::uint32_t>(normal[0]), std::bit_cast<std::uint32_t>(normal[1]),
                                      std::bit_cast<std::uint32_t>(normal[2])};
            auto [normalAt, newNormal] = normalNumbers.try_emplace(normalKey, mesh.normals.size());
            if (newNormal) mesh.normals.push_back(normal);

            numbers[corner] = vertexAt->second;
            numbers[3 + corner] = normalAt->second;
        }
        corners.push_back(numbers);
    }
    if (mesh.vertices.size() > kMaxMeshElements) return TooMany(label, mesh.vertices.size(), "vertices");
    if (mesh.normals.size() > kMaxMeshElements) return TooMany(label, mesh.normals.size(), "normals");

    mesh.triangles.reserve(corners.size());
    for (const std::array<std::size_t, 6>& numbers : corners) {
        MeshTriangle triangle;
        for (std::size_t corner = 0; corner < 3; ++corner) {
            triangle.vertexIndices[corner] = static_cast<std::uint16_t>(numbers[corner]);
            triangle.normalIndices[corner] = static_cast<std::uint16_t>(numbers[3 + corner]);
        }
        mesh.triangles.push_back(triangle);
    }
    return {};
}

std::string DescribeMaterial(std::size_t index, const Ms3dMaterial& source, const std::filesystem::path& modelFolder,
                             MaterialDescription& material) {
    const std::string label = "material " + std::to_string(index) + " " + Quoted(source.name);
    const std::size_t control = FindControlCharacter(source.texture);
    if (control != std::string::npos) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(source.texture[control]));
        return label + ": texture path holds the control character " + byte;
    }
    material.name = source.name;
    material.diffuse = source.diffuse;
    material.diffuseTexture = ResolveTexturePath(source.texture, modelFolder);
    if (material.diffuseTexture.size() > kMaxTexturePath) {
        return label + ": texture path " + material.diffuseTexture + " is longer than " +
               std::to_string(kMaxTexturePath) + " bytes";
    }
    return {};
}

}  // namespace

ModelLoadResult DescribeMs3dModel(const Ms3dFile& file, const std::filesystem::path& modelFolder) {
    ModelLoadResult result;
    for (std::size_t i = 0; i < file.triangles.size(); ++i) {
        for (std::size_t corner = 0; corner < 3; ++corner) {
            const std::uint16_t vertexIndex = file.triangles[i].vertexIndices[corner];
            if (vertexIndex >= file.vertices.size()) {
                result.error = "triangle " + std::to_string(i) + " corner " + std::to_string(corner) +
                               ": vertex index " + std::to_string(vertexIndex) + " out of range (" +
                               std::to_string(file.vertices.size()) + " vertices)";
                return result;
            }
        }
    }
    ModelDescription& description = result.description;
    description.materials.resize(file.materials.size());
    for (std::size_t i = 0; i < file.materials.size(); ++i) {
        result.error = DescribeMaterial(i, file.materials[i], modelFolder, description.materials[i]);
        if (!result.error.empty()) return result;
    }
    description.meshes.resize(file.groups.size());
    for (std::size_t i = 0; i < file.groups.size(); ++i) {
        result.error = DescribeMesh(file, i, description.meshes[i]);
        if (!result.error.empty()) return result;
    }
    return result;
}

namespace {

std::string ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* stream = std::fopen(path.string().c_str(), "rb");
    if (stream == nullptr) return std::strerror(errno);
    std::uint8_t buffer[65536];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.insert(bytes.end(), buffer, buffer + read);
    const int readError = std::ferror(stream) ? errno : 0;
    std::fclose(stream);
    if (readError != 0) return std::strerror(readError);
    return {};
}

}  // namespace

ModelLoadResult LoadMs3dModel(const std::filesystem::path& path) {
    ModelLoadResult result;
    const std::string name = path.string();
    std::vector<std::uint8_t> bytes;
    if (std::string error = ReadWholeFile(path, bytes); !error.empty()) {
        result.error = name + ": cannot be read: " + error;
        return result;
    }
    const Ms3dParseResult parsed = ParseMs3d(bytes);
    if (!parsed.error.empty()) {
        result.error = name + ": " + parsed.error;
        return result;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) {
        result.error = name + ": cannot tell its folder: " + error.message();
        return result;
    }
    result = DescribeMs3dModel(parsed.file, absolute.parent_path());
    if (!result.error.empty()) result.error = name + ": " + result.error;
    return result;
}

}  // namespace host
