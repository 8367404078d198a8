// Writes .ms3d files field by field in the file's own layout, from a model
// spelled out in plain structs: the sample's generator and the tests use it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace sample {

struct Vertex {
    std::array<float, 3> position{};
};

struct Triangle {
    std::array<std::uint16_t, 3> vertices{};
    std::array<std::array<float, 3>, 3> normals{{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
    std::array<float, 3> s{};
    std::array<float, 3> t{};
    std::uint8_t groupIndex = 0;  // not read: the groups list their triangles
};

struct Group {
    std::string name;
    std::vector<std::uint16_t> triangles;
    std::int8_t material = -1;
    std::uint8_t flags = 0;  // 2: hidden
};

struct Material {
    std::string name;
    std::array<float, 4> diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    std::string texture;
};

struct Model {
    std::int32_t version = 4;
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Group> groups;
    std::vector<Material> materials;
    std::string trailer;  // what follows the materials: joints, comments; not read by the host
};

class ByteWriter {
public:
    std::vector<std::uint8_t> bytes;

    void U8(std::uint8_t value) { bytes.push_back(value); }
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void F32(float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        U32(bits);
    }
    // A fixed-size field, NUL-padded; text longer than the field is cut.
    void Text(std::string_view text, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) U8(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
    void Raw(std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
};

inline std::vector<std::uint8_t> EncodeMs3d(const Model& model) {
    ByteWriter out;
    out.Raw("MS3D000000");
    out.U32(static_cast<std::uint32_t>(model.version));

    out.U16(static_cast<std::uint16_t>(model.vertices.size()));
    for (const Vertex& vertex : model.vertices) {
        out.U8(0);  // flags
        for (float value : vertex.position) out.F32(value);
        out.U8(0xFF);  // bone: none
        out.U8(1);     // reference count
    }

    out.U16(static_cast<std::uint16_t>(model.triangles.size()));
    for (const Triangle& triangle : model.triangles) {
        out.U16(0);  // flags
        for (std::uint16_t index : triangle.vertices) out.U16(index);
        for (const auto& normal : triangle.normals) {
            for (float value : normal) out.F32(value);
        }
        for (float value : triangle.s) out.F32(value);
        for (float value : triangle.t) out.F32(value);
        out.U8(1);  // smoothing group
        out.U8(triangle.groupIndex);
    }

    out.U16(static_cast<std::uint16_t>(model.groups.size()));
    for (const Group& group : model.groups) {
        out.U8(group.flags);
        out.Text(group.name, 32);
        out.U16(static_cast<std::uint16_t>(group.triangles.size()));
        for (std::uint16_t index : group.triangles) out.U16(index);
        out.U8(static_cast<std::uint8_t>(group.material));
    }

    out.U16(static_cast<std::uint16_t>(model.materials.size()));
    for (const Material& material : model.materials) {
        out.Text(material.name, 32);
        for (int i = 0; i < 4; ++i) out.F32(0.2f);  // ambient
        for (float value : material.diffuse) out.F32(value);
        for (int i = 0; i < 4; ++i) out.F32(0.1f);  // specular
        for (int i = 0; i < 4; ++i) out.F32(0.0f);  // emissive
        out.F32(16.0f);                             // shininess
        out.F32(1.0f);                              // transparency
        out.U8(0);                                  // mode
        out.Text(material.texture, 128);
        out.Text("alpha.bmp", 128);  // alpha map: not read
    }
    out.Raw(model.trailer);
    return out.bytes;
}

}  // namespace sample
