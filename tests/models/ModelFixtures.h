// Helpers for the model readers' tests: the model as text, files held in
// memory, a reader run on bytes, and glTF buffers built in code.
#pragma once

#include "models/ModelLoad.h"
#include "models/ModelSource.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// The model as text, one line per element, so a test states the whole
// expected model at once: each polygon as its corners' vertices, then their
// normals; a vertex's colour where the mesh has colours.
inline std::string DumpMesh(const models::Mesh& mesh) {
    std::ostringstream out;
    out << "mesh \"" << mesh.name << "\" material " << mesh.material << "\n";
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const auto& p = mesh.positions[i];
        const auto& st = mesh.texcoords[i];
        out << "  v " << p[0] << " " << p[1] << " " << p[2] << " uv " << st[0] << " " << st[1];
        if (!mesh.colours.empty()) {
            const auto& c = mesh.colours[i];
            out << " colour " << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
        }
        out << "\n";
    }
    for (const auto& n : mesh.normals) out << "  n " << n[0] << " " << n[1] << " " << n[2] << "\n";
    std::size_t first = 0;
    for (const std::uint32_t count : mesh.cornerCounts) {
        out << "  p";
        for (std::size_t c = first; c < first + count; ++c) out << " " << mesh.corners[c].vertex;
        out << " /";
        for (std::size_t c = first; c < first + count; ++c) out << " " << mesh.corners[c].normal;
        out << "\n";
        first += count;
    }
    return out.str();
}

inline std::string DumpMaterials(const std::vector<models::Material>& materials) {
    std::ostringstream out;
    for (const models::Material& material : materials) {
        out << "material \"" << material.name << "\" diffuse " << material.diffuse[0] << " " << material.diffuse[1]
            << " " << material.diffuse[2] << " " << material.diffuse[3] << " texture \"" << material.diffuseTexture
            << "\"\n";
    }
    return out.str();
}

inline std::string Dump(const models::Model& model) {
    std::string text;
    for (const models::Mesh& mesh : model.meshes) text += DumpMesh(mesh);
    return text + DumpMaterials(model.materials);
}

// Files by their names relative to the model's folder.
struct MemoryFiles {
    std::map<std::string, std::string> files;

    models::CompanionReader Reader() const {
        return [this](const std::string& name, std::vector<std::uint8_t>& bytes) {
            const auto found = files.find(name);
            if (found == files.end()) return false;
            bytes.assign(found->second.begin(), found->second.end());
            return true;
        };
    }
};

// What reading gave: the model, the error (empty when the model was read)
// and the warnings.
struct ReadResult {
    models::Model model;
    std::string error;
    std::vector<std::string> warnings;
};

inline ReadResult Gathered(models::Model model, const base::Diagnostics& diagnostics, bool withFile) {
    ReadResult result{std::move(model), {}, {}};
    for (const base::Diagnostic& diagnostic : diagnostics) {
        const std::string text = withFile ? diagnostic.file + ": " + diagnostic.message : diagnostic.message;
        if (diagnostic.severity == base::Severity::Error) {
            result.error = text;
        } else {
            result.warnings.push_back(text);
        }
    }
    return result;
}

// Runs a reader on bytes as the file at path in folder; the messages without
// the file's name.
inline ReadResult ReadWith(models::ModelReader* reader, std::span<const std::uint8_t> bytes, const std::string& path,
                           const std::filesystem::path& folder, const MemoryFiles& files = {},
                           models::VertexColours colours = models::VertexColours::Ignored) {
    models::Model model;
    base::Diagnostics diagnostics;
    reader({path, bytes, folder, {}, files.Reader(), colours}, model, diagnostics);
    return Gathered(std::move(model), diagnostics, false);
}

// Loads the model file at path; the messages as printed, after the file's
// name.
inline ReadResult Load(const std::filesystem::path& path) {
    models::Model model;
    base::Diagnostics diagnostics;
    std::vector<std::string> filesRead;
    models::LoadModel(path.string(), model, diagnostics, filesRead);
    return Gathered(std::move(model), diagnostics, true);
}

inline std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The last group may be short: missing bytes count as zero here and are marked with =
        // below. A single byte 4 makes 0x040000, whose digits are 1 and 0, giving BA==.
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
    Buffer& Bytes(std::initializer_list<std::uint8_t> values) {
        bytes.insert(bytes.end(), values);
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
