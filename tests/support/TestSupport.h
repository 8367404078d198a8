// Helpers for the tests: temporary folders, whole files, and small models.
#pragma once

#include "platform/modellib/HostModel.h"

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder that is removed with everything in it when this ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// The whole content of a file; fails the test when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);

// Appends a little-endian 16- or 32-bit field to a binary fixture.
inline void Put16(std::string& bytes, unsigned value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}
inline void Put32(std::string& bytes, unsigned value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// A mesh named "Hull" of one triangle, with material 0: the small model most
// export tests need.
host::MeshDescription TriangleMesh();

// Builds a model and fails the test when the description is refused.
host::ModelPointer MakeModel(host::ModelDescription description);

}  // namespace testing_support
