#include "rsd/PlyFile.h"

#include "base/Vector3.h"
#include "rsd/HeaderComment.h"
#include "rsd/TextBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Positions and normals are written as x, -y, z: the console's y axis points down.
void WriteVectorLine(TextBuffer& out, float x, float y, float z) {
    char* line = out.Reserve(3 * kMaxFloatChars + 3);
    line = FormatFloat(line, x);
    *line++ = ' ';
    line = FormatFloat(line, -y);
    *line++ = ' ';
    line = FormatFloat(line, z);
    *line++ = '\n';
    out.Commit(line);
}

// "0 %d %d %d 0 %d %d %d 0\n": the three vertex indices, then the normals.
void WritePolygonLine(TextBuffer& out, const int vertices[3], const int normals[3]) {
    char* line = out.Reserve(6 * kMaxIntChars + 12);
    *line++ = '0';
    for (int c = 0; c < 3; ++c) {
        *line++ = ' ';
        line = FormatInt(line, vertices[c]);
    }
    std::memcpy(line, " 0 ", 3);
    line += 3;
    if (normals[0] == normals[1] && normals[1] == normals[2]) {
        // A flat polygon names its one normal three times: formatted once.
        const char* const text = line;
        line = FormatInt(line, normals[0]);
        const auto length = static_cast<std::size_t>(line - text);
        for (int c = 1; c < 3; ++c) {
            *line++ = ' ';
            std::memcpy(line, text, length);
            line += length;
        }
    } else {
        line = FormatInt(line, normals[0]);
        for (int c = 1; c < 3; ++c) {
            *line++ = ' ';
            line = FormatInt(line, normals[c]);
        }
    }
    std::memcpy(line, " 0\n", 3);
    out.Commit(line + 3);
}

Vector3 PositionOf(msMesh* mesh, int index) {
    const msVertex* vertex = msMesh_GetVertexAt(mesh, index);
    return {vertex->x, vertex->y, vertex->z};
}

Vector3 FaceNormalOf(msMesh* mesh, msTriangle* triangle) {
    std::uint16_t corners[3];
    msTriangle_GetVertexIndices(triangle, corners);
    const Vector3 a = PositionOf(mesh, corners[0]);
    const Vector3 b = PositionOf(mesh, corners[1]);
    const Vector3 c = PositionOf(mesh, corners[2]);
    Vector3 e1, e2, n;
    SubtractVectors(b, a, e1);
    SubtractVectors(c, a, e2);
    CrossProduct(e1, e2, n);
    NormalizeVector(n);
    return n;
}

// The face normals of a mesh's triangles, computed a batch at a time before
// they are written: the square roots and divisions of many triangles then
// overlap instead of each waiting for the last.
void WriteFaceNormals(TextBuffer& out, msMesh* mesh) {
    constexpr int kBatchSize = 256;
    const int triangleCount = msMesh_GetTriangleCount(mesh);
    for (int first = 0; first < triangleCount; first += kBatchSize) {
        const int count = std::min(kBatchSize, triangleCount - first);
        Vector3 normals[kBatchSize];
        for (int t = 0; t < count; ++t) normals[t] = FaceNormalOf(mesh, msMesh_GetTriangleAt(mesh, first + t));
        for (int t = 0; t < count; ++t) {
            const Vector3& n = normals[t];
            // A zero-area triangle, or one whose cross product overflows, has
            // no direction: the format wants three numbers, so it gets the
            // zero vector.
            if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) {
                out.Append("0.000000 0.000000 0.000000\n");
            } else {
                WriteVectorLine(out, n.x, n.y, n.z);
            }
        }
    }
}

}  // namespace

void WritePlyFile(std::FILE* stream, msModel* model, ExportOptions options) {
    TextBuffer out(stream);
    WritePlyText(out, model, options);
}

void WritePlyText(TextBuffer& out, msModel* model, ExportOptions options) {
    const bool smooth = (options & OPT_SMOOTH_SHADED) != 0;

    int vertexTotal = 0;
    int normalTotal = 0;
    int polygonTotal = 0;
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) {
        const msMesh* mesh = msModel_GetMeshAt(model, i);
        vertexTotal += mesh->vertexCount;
        normalTotal += mesh->normalCount;
        polygonTotal += mesh->triangleCount;
    }
    if (!smooth) normalTotal = polygonTotal;  // one face normal per triangle

    out.Append(HeaderComment);
    out.Append("@PLY940102\n");
    out.Append("# Number of vert, norm, poly\n");
    out.AppendInt(vertexTotal);
    out.Append(' ');
    out.AppendInt(normalTotal);
    out.Append(' ');
    out.AppendInt(polygonTotal);
    out.Append('\n');

    out.Append("# Vertex\n");
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) {
        msMesh* mesh = msModel_GetMeshAt(model, i);
        for (int v = 0; v < mesh->vertexCount; ++v) {
            const msVertex* vertex = msMesh_GetVertexAt(mesh, v);
            WriteVectorLine(out, vertex->x, vertex->y, vertex->z);
        }
    }

    out.Append("# Normal\n");
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) {
        msMesh* mesh = msModel_GetMeshAt(model, i);
        if (smooth) {
            for (int n = 0; n < msMesh_GetVertexNormalCount(mesh); ++n) {
                float normal[3];
                msMesh_GetVertexNormalAt(mesh, n, normal);
                WriteVectorLine(out, normal[0], normal[1], normal[2]);
            }
        } else {
            WriteFaceNormals(out, mesh);
        }
    }

    // Indices are model-wide: each mesh's own indices plus the vertices and
    // normals of the meshes before it. Flat polygons name their own face
    // normal, which stands at their polygon number.
    out.Append("# Polygon\n");
    int vertexBase = 0;
    int normalBase = 0;
    int polygon = 0;
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) {
        msMesh* mesh = msModel_GetMeshAt(model, i);
        for (int t = 0; t < msMesh_GetTriangleCount(mesh); ++t) {
            const msTriangle* triangle = msMesh_GetTriangleAt(mesh, t);
            int normals[3] = {polygon, polygon, polygon};
            if (smooth) {
                for (int c = 0; c < 3; ++c) normals[c] = normalBase + triangle->normalIndices[c];
            }
            const int vertices[3] = {vertexBase + triangle->vertexIndices[0], vertexBase + triangle->vertexIndices[1],
                                     vertexBase + triangle->vertexIndices[2]};
            WritePolygonLine(out, vertices, normals);
            ++polygon;
        }
        vertexBase += msMesh_GetVertexCount(mesh);
        normalBase += msMesh_GetVertexNormalCount(mesh);
    }
    out.Flush();
}
