// The model as every reader gives it and every pass before the export
// changes it: meshes of polygons over their own vertices and normals, the
// materials they use, and the pictures held inside the model file. Plain
// data; the host's description is made from it in host/HostModelBuilding.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace models {

// One corner of a polygon: indices into its mesh's vertices and normals.
struct Corner {
    std::uint32_t vertex = 0;
    std::uint32_t normal = 0;
};

// How a texture coordinate outside 0 to 1 is read (a glTF sampler's
// wrapS and wrapT).
enum class TextureWrap { Repeat, ClampToEdge, MirroredRepeat };

// A mesh: polygons of three or more corners, all of one material. A vertex
// is a position with its texture coordinates (s, t as the plug-in reads
// them: t grows downwards), and its colour where the model has colours; its
// number indexes positions, texcoords and colours alike. Vertices and
// normals are numbered in order of first use by the mesh's corners.
struct Mesh {
    std::string name;
    int material = -1;  // into Model::materials; -1: none
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 2>> texcoords;  // one per position
    std::vector<std::array<float, 4>> colours;    // red, green, blue, alpha from 0 to 1: one per position, or none
    std::vector<std::array<float, 3>> normals;
    std::vector<Corner> corners;              // the corners of each polygon in turn, in the polygon's order
    std::vector<std::uint32_t> cornerCounts;  // one per polygon: how many of corners it takes, 3 or more
};

struct Material {
    std::string name;
    std::array<float, 4> diffuse{0.0f, 0.0f, 0.0f, 1.0f};
    // The picture's path, absolute; or the path that names one of the
    // model's pictures; empty: no texture.
    std::string diffuseTexture;
    std::array<TextureWrap, 2> textureWrap{TextureWrap::Repeat, TextureWrap::Repeat};  // s, t
};

// A picture held inside the model file (a .glb's buffer, a data URI): the
// material's texture path names no file, so its bytes are kept here.
struct Picture {
    std::string texturePath;          // as in the material: <folder>/<model>.<image>.<png or jpg>
    std::vector<std::uint8_t> bytes;  // the PNG or JPEG file as stored
};

struct Model {
    std::string path;  // the file it was read from, as given: findings name it
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Picture> pictures;
};

// The bytes of the picture that a texture path names, or null when it names
// none of the model's pictures.
inline const std::vector<std::uint8_t>* FindPicture(const Model& model, std::string_view texturePath) {
    for (const Picture& picture : model.pictures) {
        if (picture.texturePath == texturePath) return &picture.bytes;
    }
    return nullptr;
}

}  // namespace models
