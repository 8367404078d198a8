// Helpers for the model readers' tests: the description as text, files
// held in memory, and glTF buffers built in code.
#pragma once

#include "models/MeshBuilding.h"
#include "models/ModelLoad.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// The description as text, one line per element, so a test states the whole
// expected model at once.
inline std::string Dump(const host::ModelDescription& description) {
    std::ostringstream out;
    for (const host::MeshDescription& mesh : description.meshes) {
        out << "mesh \"" << mesh.name << "\" material " << mesh.materialIndex << "\n";
        for (const msVertex& v : mesh.vertices) {
            out << "  v " << v.x << " " << v.y << " " << v.z << " uv " << v.u << " " << v.v << "\n";
        }
        for (const auto& n : mesh.normals) out << "  n " << n[0] << " " << n[1] << " " << n[2] << "\n";
        for (const host::MeshTriangle& t : mesh.triangles) {
            out << "  t " << t.vertexIndices[0] << " " << t.vertexIndices[1] << " " << t.vertexIndices[2] << " / "
                << t.normalIndices[0] << " " << t.normalIndices[1] << " " << t.normalIndices[2] << "\n";
        }
    }
    for (const host::MaterialDescription& material : description.materials) {
        out << "material \"" << material.name << "\" diffuse " << material.diffuse[0] << " " << material.diffuse[1]
            << " " << material.diffuse[2] << " " << material.diffuse[3] << " texture \"" << material.diffuseTexture
            << "\"\n";
    }
    return out.str();
}

// Files by their names relative to the model's folder.
struct MemoryFiles {
    std::map<std::string, std::string> files;

    host::ModelFileReader Reader() const {
        return [this](const std::string& name, std::vector<std::uint8_t>& bytes) {
            const auto found = files.find(name);
            if (found == files.end()) return false;
            bytes.assign(found->second.begin(), found->second.end());
            return true;
        };
    }
};

inline std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t a = bytes[i], b = i + 1 < bytes.size() ? bytes[i + 1] : 0,
                            c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const std::uint32_t triple = (a << 16) | (b << 8) | c;
        text += kDigits[(triple >> 18) & 63];
        text += kDigits[(triple >> 12) & 63];
        text += i + 1 < bytes.size() ? kDigits[(triple >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kDigits[triple & 63] : '=';
    }
    return text;
}

// Little-endian numbers appended to a glTF buffer.
struct Buffer {
    std::vector<std::uint8_t> bytes;

    Buffer& Floats(std::initializer_list<float> values) {
        for (float value : values) {
            std::uint8_t raw[4];
            std::memcpy(raw, &value, 4);
            bytes.insert(bytes.end(), raw, raw + 4);
        }
        return *this;
    }
    Buffer& Shorts(std::initializer_list<std::uint16_t> values) {
        for (std::uint16_t value : values) {
            bytes.push_back(std::uint8_t(value));
            bytes.push_back(std::uint8_t(value >> 8));
        }
        return *this;
    }
    std::string DataUri() const { return "data:application/octet-stream;base64," + Base64(bytes); }
};

}  // namespace testing_support
