// Writes a model spelled out in sample::Model's plain structs as OBJ + MTL
// text and as glTF 2.0 (.gltf with a .bin buffer, or one .glb), so that the
// sample exists in each format the host reads, with the same geometry.
#pragma once

#include "samples/Ms3dWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace sample {

// The shortest decimal text that reads back as the same float.
inline std::string FloatText(float value) {
    char text[32];
    // Whole numbers are printed plain because the loop below would stop at exponent form: 100
    // would come out as "1e+02", which reads back as the same float.
    if (value == std::floor(value) && std::fabs(value) < 1e7f) {
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
        return text;
    }
    // Nine significant digits are enough to tell any finite float from its neighbours, so the last
    // try reads back even when the shorter ones do not. 0.6f stops at one digit, -0.624695f at
    // six.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

// EncodeMtl looks names up by material number, so there must be an entry for each material of the
// model, also for one without a picture.
struct TextureFiles {
    std::vector<std::string> names;  // per material: the picture's file name, empty for none
};

// OBJ: one position, texture coordinate and normal per distinct value, one
// g and usemtl per group. OBJ cannot go back to no material once one is
// set, so a group without one gets a grey material of its own.
inline std::string EncodeObj(const Model& model, const std::string& mtlName) {
    std::string text = "# The sample ship\nmtllib " + mtlName + "\n";
    for (const Vertex& vertex : model.vertices) {
        text += "v " + FloatText(vertex.position[0]) + " " + FloatText(vertex.position[1]) + " " +
                FloatText(vertex.position[2]) + "\n";
    }
    // Both maps give the number of a value already written. They stand outside the group loop
    // because OBJ numbers run through the whole file, not from each g line.
    std::map<std::pair<float, float>, std::size_t> texcoords;
    std::map<std::array<float, 3>, std::size_t> normals;
    // Coordinates and normals are discovered while the faces are walked, so the three kinds of
    // line are collected apart and joined at the end.
    std::string texcoordLines, normalLines, faceLines;
    for (const Group& group : model.groups) {
        faceLines += "g " + group.name + "\n";
        // A negative material number stands for none. The group's own name used here must match
        // the newmtl that EncodeMtl writes for such a group, so both need the same model.
        faceLines +=
            "usemtl " + (group.material < 0 ? group.name : model.materials[std::size_t(group.material)].name) + "\n";
        for (std::uint16_t index : group.triangles) {
            const Triangle& triangle = model.triangles[index];
            faceLines += "f";
            for (std::size_t c = 0; c < 3; ++c) {
                const auto st = std::pair{triangle.s[c], triangle.t[c]};
                // The size is read before the insertion, so numbers start at 1 as OBJ requires; a
                // value already known keeps its number. In the ship the hull's corners make (0, 0)
                // number 1, written "vt 0 1", and the deck then adds (0, 1), (1, 1) and (1, 0) as
                // 2, 3 and 4.
                auto [texcoord, newTexcoord] = texcoords.try_emplace(st, texcoords.size() + 1);
                // OBJ's v points up: v = 1 - t.
                if (newTexcoord)
                    texcoordLines += "vt " + FloatText(st.first) + " " + FloatText(1.0f - st.second) + "\n";
                auto [normal, newNormal] = normals.try_emplace(triangle.normals[c], normals.size() + 1);
                if (newNormal) {
                    normalLines += "vn " + FloatText(triangle.normals[c][0]) + " " + FloatText(triangle.normals[c][1]) +
                                   " " + FloatText(triangle.normals[c][2]) + "\n";
                }
                // Only the vertex index still needs the 1 added, the model counting from 0; the
                // numbers from the maps already count from 1. The hull's first corner becomes
                // "1/1/1".
                faceLines += " " + std::to_string(triangle.vertices[c] + 1) + "/" + std::to_string(texcoord->second) +
                             "/" + std::to_string(normal->second);
            }
            faceLines += "\n";
        }
    }
    // Definitions go before the faces that refer to them.
    return text + texcoordLines + normalLines + faceLines;
}

// The grey a mesh without material gets from the plug-in: 128 of 255.
inline constexpr float kNoMaterialGrey = 0.502f;

inline std::string EncodeMtl(const Model& model, const TextureFiles& textures) {
    std::string text = "# The sample ship's materials\n";
    const auto colour = [](const std::array<float, 4>& diffuse) {
        // The fourth component, alpha, is not written to the MTL, whereas EncodeGltf keeps it.
        return FloatText(diffuse[0]) + " " + FloatText(diffuse[1]) + " " + FloatText(diffuse[2]);
    };
    for (std::size_t i = 0; i < model.materials.size(); ++i) {
        const Material& material = model.materials[i];
        text += "\nnewmtl " + material.name + "\nKd " + colour(material.diffuse) + "\n";
        if (!textures.names[i].empty()) text += "map_Kd " + textures.names[i] + "\n";
    }
    // One material for each group without its own, under the name EncodeObj put in its usemtl
    // line; in the ship this is "mast".
    for (const Group& group : model.groups) {
        if (group.material < 0) {
            text += "\nnewmtl " + group.name + "\nKd " +
                    colour({kNoMaterialGrey, kNoMaterialGrey, kNoMaterialGrey, 1.0f}) + "\n";
        }
    }
    return text;
}

// A glTF model: its JSON and its one buffer.
struct GltfFiles {
    std::string json;
    // The JSON holds byte offsets into this buffer, so the two belong together and the bytes must
    // be stored unchanged.
    std::vector<std::uint8_t> buffer;
};

// How the images are held: as file names beside the model, or as PNG files
// inside the buffer.
struct GltfImages {
    // Images are numbered through both lists, uris first and then pngs; the entries of
    // EncodeGltf's materialImages are these numbers.
    std::vector<std::string> uris;                // per image, for a .gltf
    std::vector<std::vector<std::uint8_t>> pngs;  // per image, for a .glb
};

// One mesh of one primitive per group, each under a node of the group's
// name; a vertex per distinct (position, normal, s, t) of a group's corners.
inline GltfFiles EncodeGltf(const Model& model, const std::vector<int>& materialImages, const GltfImages& images,
                            const std::string& bufferUri) {
    GltfFiles files;
    ByteWriter bin;
    std::string accessors, views, meshes, nodes, sceneNodes;
    int accessorCount = 0;
    // Appends a buffer view but does not count it: the caller advances viewCount, which must stay
    // equal to the number of views added. A target of 0 leaves the key out, as for images, which
    // are not vertex data.
    const auto addView = [&](std::size_t offset, std::size_t length, int target) {
        if (!views.empty()) views += ",";
        views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(length) +
                 (target != 0 ? ",\"target\":" + std::to_string(target) : "") + "}";
    };
    int viewCount = 0;
    for (std::size_t g = 0; g < model.groups.size(); ++g) {
        const Group& group = model.groups[g];
        using Key = std::tuple<std::uint16_t, std::array<float, 3>, float, float>;
        // Started afresh for each group, since a mesh's indices count from 0 within its own
        // vertices. Numbers are 16-bit, so a group can have at most 65,535 distinct corners.
        std::map<Key, std::uint16_t> numbers;
        std::vector<Key> vertices;
        std::vector<std::uint16_t> indices;
        for (std::uint16_t index : group.triangles) {
            const Triangle& triangle = model.triangles[index];
            for (std::size_t c = 0; c < 3; ++c) {
                const Key key{triangle.vertices[c], triangle.normals[c], triangle.s[c], triangle.t[c]};
                // Corners merge only if position, normal and coordinates all agree. The hull's 18
                // corners become 14 vertices: faces with one normal share theirs, the others do
                // not.
                auto [at, added] = numbers.try_emplace(key, std::uint16_t(vertices.size()));
                if (added) vertices.push_back(key);
                indices.push_back(at->second);
            }
        }
        std::array<float, 3> low{}, high{};
        const std::size_t positions = bin.bytes.size();
        // The first vertex sets both bounds, so the zeros they start with never count: the sail
        // lies wholly at x = 6, and its lower bound must be 6, not 0.
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            const std::array<float, 3>& p = model.vertices[std::get<0>(vertices[v])].position;
            for (std::size_t c = 0; c < 3; ++c) {
                bin.F32(p[c]);
                low[c] = v == 0 ? p[c] : std::min(low[c], p[c]);
                high[c] = v == 0 ? p[c] : std::max(high[c], p[c]);
            }
        }
        const std::size_t normals = bin.bytes.size();
        // Normals and coordinates follow the same vertex order as the positions, since one index
        // selects from all three blocks.
        for (const Key& key : vertices) {
            for (float n : std::get<1>(key)) bin.F32(n);
        }
        const std::size_t texcoords = bin.bytes.size();
        for (const Key& key : vertices) {
            bin.F32(std::get<2>(key));
            bin.F32(std::get<3>(key));
        }
        const std::size_t indexStart = bin.bytes.size();
        for (std::uint16_t index : indices) bin.U16(index);
        while (bin.bytes.size() % 4 != 0) bin.U8(0);
        addView(positions, normals - positions, 34962);
        addView(normals, texcoords - normals, 34962);
        addView(texcoords, indexStart - texcoords, 34962);
        // The length is counted from the indices, so the zeros that align the next block to 4
        // bytes stay outside the view: one triangle takes 6 bytes and 2 of padding.
        addView(indexStart, indices.size() * 2, 34963);
        const std::string count = std::to_string(vertices.size());
        const auto accessor = [&](int view, const std::string& rest) {
            if (!accessors.empty()) accessors += ",";
            accessors += "{\"bufferView\":" + std::to_string(view) + "," + rest + "}";
        };
        // The accessors take the four views in the order they were added above, and their
        // component types must fit what was written: F32 for these three, U16 for the indices.
        accessor(viewCount, "\"componentType\":5126,\"count\":" + count + ",\"type\":\"VEC3\",\"min\":[" +
                                FloatText(low[0]) + "," + FloatText(low[1]) + "," + FloatText(low[2]) + "],\"max\":[" +
                                FloatText(high[0]) + "," + FloatText(high[1]) + "," + FloatText(high[2]) + "]");
        accessor(viewCount + 1, "\"componentType\":5126,\"count\":" + count + ",\"type\":\"VEC3\"");
        accessor(viewCount + 2, "\"componentType\":5126,\"count\":" + count + ",\"type\":\"VEC2\"");
        accessor(viewCount + 3,
                 "\"componentType\":5123,\"count\":" + std::to_string(indices.size()) + ",\"type\":\"SCALAR\"");
        viewCount += 4;
        const int first = accessorCount;
        accessorCount += 4;
        if (!meshes.empty()) meshes += ",";
        meshes += "{\"name\":\"" + group.name +
                  "\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(first) +
                  ",\"NORMAL\":" + std::to_string(first + 1) + ",\"TEXCOORD_0\":" + std::to_string(first + 2) +
                  "},\"indices\":" + std::to_string(first + 3) +
                  (group.material >= 0 ? ",\"material\":" + std::to_string(group.material) : "") + "}]}";
        if (!nodes.empty()) nodes += ",";
        // The group's number serves as both mesh and node number, because each group adds exactly
        // one of each, in order.
        nodes += "{\"name\":\"" + group.name + "\",\"mesh\":" + std::to_string(g) + "}";
        if (!sceneNodes.empty()) sceneNodes += ",";
        sceneNodes += std::to_string(g);
    }
    std::string imageList;
    for (std::size_t i = 0; i < images.uris.size() + images.pngs.size(); ++i) {
        if (!imageList.empty()) imageList += ",";
        if (i < images.uris.size()) {
            imageList += "{\"uri\":\"" + images.uris[i] + "\"}";
        } else {
            const std::vector<std::uint8_t>& png = images.pngs[i - images.uris.size()];
            // The offset has to be taken before the picture is appended. Its view comes after four
            // for each group, so the ship's two pictures get views 16 and 17.
            addView(bin.bytes.size(), png.size(), 0);
            bin.bytes.insert(bin.bytes.end(), png.begin(), png.end());
            while (bin.bytes.size() % 4 != 0) bin.U8(0);
            imageList += "{\"bufferView\":" + std::to_string(viewCount++) + ",\"mimeType\":\"image/png\"}";
        }
    }
    std::string materials, textures;
    int textureCount = 0;
    for (std::size_t m = 0; m < model.materials.size(); ++m) {
        const Material& material = model.materials[m];
        if (!materials.empty()) materials += ",";
        materials += "{\"name\":\"" + material.name + "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" +
                     FloatText(material.diffuse[0]) + "," + FloatText(material.diffuse[1]) + "," +
                     FloatText(material.diffuse[2]) + "," + FloatText(material.diffuse[3]) + "]";
        // Textures are numbered only for materials with an image, apart from the material numbers.
        // With {-1, 0, 1} the second material gets texture 0 and the third texture 1.
        // materialImages needs an entry for each material.
        if (materialImages[m] >= 0) {
            if (!textures.empty()) textures += ",";
            textures += "{\"source\":" + std::to_string(materialImages[m]) + "}";
            materials += ",\"baseColorTexture\":{\"index\":" + std::to_string(textureCount++) + "}";
        }
        // Written out because glTF takes a missing metallicFactor as 1, fully metallic.
        materials += ",\"metallicFactor\":0}}";
    }
    files.json =
        "{\"asset\":{\"version\":\"2.0\",\"generator\":\"kestrix sample generator\"},\"scene\":0,"
        "\"scenes\":[{\"nodes\":[" +
        sceneNodes + "]}],\"nodes\":[" + nodes + "],\"meshes\":[" + meshes + "],\"materials\":[" + materials + "]";
    // glTF does not allow empty arrays, so both keys are left out when no material has an image.
    if (!textures.empty()) files.json += ",\"textures\":[" + textures + "],\"images\":[" + imageList + "]";
    // Without a uri the buffer means the BIN chunk of a .glb. The length is read here, after the
    // last append and before the bytes are moved out.
    files.json += ",\"accessors\":[" + accessors + "],\"bufferViews\":[" + views + "],\"buffers\":[{" +
                  (bufferUri.empty() ? "" : "\"uri\":\"" + bufferUri + "\",") +
                  "\"byteLength\":" + std::to_string(bin.bytes.size()) + "}]}\n";
    files.buffer = std::move(bin.bytes);
    return files;
}

// A .glb: the header, the JSON chunk padded with spaces, the BIN chunk
// padded with zeros.
inline std::vector<std::uint8_t> EncodeGlb(std::string json, std::vector<std::uint8_t> bin) {
    while (json.size() % 4 != 0) json += ' ';
    while (bin.size() % 4 != 0) bin.push_back(0);
    ByteWriter out;
    out.U32(0x46546C67);
    out.U32(2);
    // The total covers the 12-byte header, 8 bytes before each chunk and the padded contents, so
    // the padding must come first. JSON of 998 bytes and a buffer of 200 give 12 + 8 + 1000 + 8 +
    // 200 = 1228.
    out.U32(std::uint32_t(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    out.U32(std::uint32_t(json.size()));
    out.U32(0x4E4F534A);
    out.Raw(json);
    // An empty buffer gets no chunk at all, in step with the total above.
    if (!bin.empty()) {
        out.U32(std::uint32_t(bin.size()));
        out.U32(0x004E4942);
        out.bytes.insert(out.bytes.end(), bin.begin(), bin.end());
    }
    return out.bytes;
}

}  // namespace sample
