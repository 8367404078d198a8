#include "PlyFile.h"

#include "HeaderComment.h"
#include "Vector3.h"

#include <cmath>

namespace {

// Positions and normals are written as x, -y, z: the console's y axis points down.
void WriteVectorLine(std::FILE* stream, float x, float y, float z) {
    std::fprintf(stream, "%f %f %f\n", static_cast<double>(x), static_cast<double>(-y), static_cast<double>(z));
}

Vector3 PositionOf(msMesh* mesh, int index) {
    const msVertex* vertex = msMesh_GetVertexAt(mesh, index);
    return {vertex->x, vertex->y, vertex->z};
}

void WriteFaceNormal(std::FILE* stream, msMesh* mesh, msTriangle* triangle) {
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
    // A zero-area triangle, or one whose cross product overflows, has no
    // direction: the format wants three numbers, so it gets the zero vector.
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) {
        std::fputs("0.000000 0.000000 0.000000\n", stream);
        return;
    }
    WriteVectorLine(stream, n.x, n.y, n.z);
}

}  // namespace

void WritePlyFile(std::FILE* stream, msModel* model, ExportOptions options) {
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

    std::fputs(HeaderComment, stream);
    std::fputs("@PLY940102\n", stream);
    std::fputs("# Number of vert, norm, poly\n", stream);
    std::fprintf(stream, "%d %d %d\n", vertexTotal, normalTotal, polygonTotal);

    std::fputs("# Vertex\n", stream);
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) {
        msMesh* mesh = msModel_GetMeshAt(model, i);
        for (int v = 0; v < mesh->vertexCount; ++v) {
            const msVertex* vertex = msMesh_GetVertexAt(mesh, v);
            WriteVectorLine(stream, vertex->x, vertex->y, vertex->z);
        }
    }

    std::fputs("# Normal\n", stream);
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) {
        msMesh* mesh = msModel_GetMeshAt(model, i);
        if (smooth) {
            for (int n = 0; n < msMesh_GetVertexNormalCount(mesh); ++n) {
                float normal[3];
                msMesh_GetVertexNormalAt(mesh, n, normal);
                WriteVectorLine(stream, normal[0], normal[1], normal[2]);
            }
        } else {
            for (int t = 0; t < msMesh_GetTriangleCount(mesh); ++t) {
                WriteFaceNormal(stream, mesh, msMesh_GetTriangleAt(mesh, t));
            }
        }
    }

    // Indices are model-wide: each mesh's own indices plus the vertices and
    // normals of the meshes before it. Flat polygons name their own face
    // normal, which stands at their polygon number.
    std::fputs("# Polygon\n", stream);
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
            std::fprintf(stream, "0 %d %d %d 0 %d %d %d 0\n", vertexBase + triangle->vertexIndices[0],
                         vertexBase + triangle->vertexIndices[1], vertexBase + triangle->vertexIndices[2], normals[0],
                         normals[1], normals[2]);
            ++polygon;
        }
        vertexBase += msMesh_GetVertexCount(mesh);
        normalBase += msMesh_GetVertexNormalCount(mesh);
    }
}
