// The host's model library, as the plug-in sees it: sixteen functions with C
// linkage over opaque handles, and three records that the plug-in reads in
// place. Handles stay valid for the whole of one export; the plug-in never
// writes to the model.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#if defined(MSMODELLIB_BUILD)
#define MSMODELLIB_API __declspec(dllexport)
#else
#define MSMODELLIB_API __declspec(dllimport)
#endif
#else
#define MSMODELLIB_API __attribute__((visibility("default")))
#endif

extern "C" {

struct msModel;
struct msMaterial;

// The mesh record: its three counts come first and equal what the count
// functions give. The host's own data follows and is not read.
struct msMesh {
    std::uint16_t vertexCount;
    std::uint16_t normalCount;
    std::uint16_t triangleCount;
};

// The vertex record: position, then texture coordinates.
struct msVertex {
    float x, y, z;
    float u, v;
};

// The triangle record: indices into its own mesh's vertices and vertex normals.
struct msTriangle {
    std::uint16_t vertexIndices[3];
    std::uint16_t normalIndices[3];
};

MSMODELLIB_API int msModel_GetMeshCount(msModel* model);
MSMODELLIB_API msMesh* msModel_GetMeshAt(msModel* model, int index);
MSMODELLIB_API int msModel_GetMaterialCount(msModel* model);
MSMODELLIB_API msMaterial* msModel_GetMaterialAt(msModel* model, int index);
MSMODELLIB_API void msModel_Destroy(msModel* model);

// Fills in the path of the diffuse texture's image file, NUL-terminated and
// cut to size - 1 characters; empty when there is none.
MSMODELLIB_API void msMaterial_GetDiffuseTexture(msMaterial* material, char* texture, int size);
// Fills in red, green, blue and alpha.
MSMODELLIB_API void msMaterial_GetDiffuse(msMaterial* material, float diffuse[4]);

MSMODELLIB_API int msMesh_GetMaterialIndex(msMesh* mesh);
MSMODELLIB_API int msMesh_GetVertexCount(msMesh* mesh);
MSMODELLIB_API msVertex* msMesh_GetVertexAt(msMesh* mesh, int index);
MSMODELLIB_API int msMesh_GetVertexNormalCount(msMesh* mesh);
MSMODELLIB_API void msMesh_GetVertexNormalAt(msMesh* mesh, int index, float normal[3]);
MSMODELLIB_API int msMesh_GetTriangleCount(msMesh* mesh);
MSMODELLIB_API msTriangle* msMesh_GetTriangleAt(msMesh* mesh, int index);
// Fills in the mesh's name, NUL-terminated and cut to size - 1 characters.
MSMODELLIB_API void msMesh_GetName(msMesh* mesh, char* name, int size);

MSMODELLIB_API void msTriangle_GetVertexIndices(msTriangle* triangle, std::uint16_t indices[3]);

}  // extern "C"
