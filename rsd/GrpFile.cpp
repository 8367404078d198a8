#include "rsd/GrpFile.h"

#include "rsd/HeaderComment.h"
#include "rsd/TextBuffer.h"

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
    TextBuffer out(stream);
    WriteGrpText(out, model, options);
}

void WriteGrpText(TextBuffer& out, msModel* model, ExportOptions options) {
    out.Append(HeaderComment);
    out.Append("@GRP940102\n");
    out.Append("#Number of Groups\n");
    if ((options & OPT_MAINTAIN_GROUPS) == 0) {
        out.Append("0\n");
        out.Flush();
        return;
    }
    out.AppendInt(msModel_GetMeshCount(model));
    out.Append('\n');
    // One group per mesh; its range is the mesh's first and last polygon
    // number, 0-based and inclusive, as the .ply file numbers them.
    int firstPolygon = 0;
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) {
        msMesh* mesh = msModel_GetMeshAt(model, i);
        char meshName[kNameBufferSize] = {};
        msMesh_GetName(mesh, meshName, kMeshNameSize);
        meshName[kMeshNameSize - 1] = '\0';
        out.Append(MakeGroupName(meshName));
        const int triangles = msMesh_GetTriangleCount(mesh);
        if (triangles == 0) {
            // No range to write, so the name line counts no range line.
            out.Append(" 0 0\n");
            continue;
        }
        // "%s 1 %d\n", then "%d-%d\n".
        out.Append(" 1 ");
        out.AppendInt(triangles);
        out.Append('\n');
        out.AppendInt(firstPolygon);
        out.Append('-');
        out.AppendInt(firstPolygon + triangles - 1);
        out.Append('\n');
        firstPolygon += triangles;
    }
    out.Flush();
}
