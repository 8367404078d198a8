#include "GrpFile.h"

#include "HeaderComment.h"

#include <string>

namespace {

constexpr int kNameBufferSize = 256;
constexpr int kMeshNameSize = 32;

// Readers split the name line on blanks and skip lines that start with '#',
// so blanks and control characters become '_', as does a leading '#'.
std::string MakeGroupName(const char* meshName) {
    std::string name = meshName;
    if (name.empty()) return "_";
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) c = '_';
    }
    if (name[0] == '#') name[0] = '_';
    return name;
}

}  // namespace

void WriteGrpFile(std::FILE* stream, msModel* model, ExportOptions options) {
    std::fputs(HeaderComment, stream);
    std::fputs("@GRP940102\n", stream);
    std::fputs("#Number of Groups\n", stream);
    if ((options & OPT_MAINTAIN_GROUPS) == 0) {
        std::fputs("0\n", stream);
        return;
    }
    std::fprintf(stream, "%d\n", msModel_GetMeshCount(model));
    // One group per mesh; its range is the mesh's first and last polygon
    // number, 0-based and inclusive, as the .ply file numbers them.
    int firstPolygon = 0;
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) {
        msMesh* mesh = msModel_GetMeshAt(model, i);
        char meshName[kNameBufferSize] = {};
        msMesh_GetName(mesh, meshName, kMeshNameSize);
        meshName[kMeshNameSize - 1] = '\0';
        const std::string name = MakeGroupName(meshName);
        const int triangles = msMesh_GetTriangleCount(mesh);
        if (triangles == 0) {
            // No range to write, so the name line counts no range line.
            std::fprintf(stream, "%s 0 0\n", name.c_str());
            continue;
        }
        std::fprintf(stream, "%s 1 %d\n", name.c_str(), triangles);
        std::fprintf(stream, "%d-%d\n", firstPolygon, firstPolygon + triangles - 1);
        firstPolygon += triangles;
    }
}
