/*
 * Gives tests a temporary folder, whole-file reading and writing, and small models. Failures are
 * recorded with ADD_FAILURE, which does not stop the test, so the code after a call still runs.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace testing_support {

TempDir::TempDir() {
#if defined(_WIN32)
    // Without mkdtemp: fresh random names until one can be made.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        std::filesystem::path candidate =
            std::filesystem::temp_directory_path() / ("kestrix-test-" + std::to_string(random()));
        std::error_code error;
        // create_directory returns false for a folder that already exists, so another run's folder
        // is not taken over; the error code turns other failures into a new try instead of an
        // exception.
        if (std::filesystem::create_directory(candidate, error)) m_path = candidate;
    }
    if (m_path.empty()) ADD_FAILURE() << "cannot make a temporary folder";
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrix-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder";
    }
    m_path = pattern;
#endif
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload, since an exception leaving a destructor would end the program.
    std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps CR LF as it is on disk, so texts can be compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

host::MeshDescription TriangleMesh() {
    host::MeshDescription mesh;
    mesh.name = "Hull";
    mesh.materialIndex = 0;
    mesh.vertices = {{0, 0, 0, 0, 0}, {0, 0, 1, 0, 1}, {1, 0, 0, 1, 0}};
    // One normal serves all three corners and agrees with their order: (0, 0, 1) x (1, 0, 0) = (0,
    // 1, 0).
    mesh.normals = {{0, 1, 0}};
    mesh.triangles = {{{0, 1, 2}, {0, 0, 0}}};
    return mesh;
}

host::ModelPointer MakeModel(host::ModelDescription description) {
    host::BuildResult result = host::BuildModel(std::move(description));
    if (!result.model) ADD_FAILURE() << "model refused: " << result.error;
    return std::move(result.model);
}

}  // namespace testing_support
