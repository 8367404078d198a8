// Writes the benchmarks' models as .ms3d files into the folder given on the
// command line, with the TIM images of their textures beside them:
//   large.ms3d  the largest model the format holds, 65534 triangles in seven
//               groups of shared vertices;
//   grid.ms3d   64770 triangles in one textured group: a grid of 256 by 128
//               file vertices, each corner with its own texture coordinates
//               and normal, as a modeller saves a smoothed, mapped surface;
//   half.ms3d   the same kind of grid, 128 by 128 file vertices and 32258
//               triangles: other programs' readers of the format take no
//               more than 32767 triangles;
//   large.obj   the largest model as OBJ, with large.mtl;
//   large.gltf  the largest model as glTF, with large.bin;
//   road/       the largest model again, with the pictures its textures name
//               (wood.bmp, stone.bmp, metal.bmp) in place of TIM images, for
//               the whole road from the model to a linked TMD.
// The inputs of bench/whole.sh and bench/memory.sh.
#include "bench/LargeModel.h"
#include "fileio/WholeFile.h"
#include "samples/Ms3dWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

sample::Model LargeModelFile(const host::ModelDescription& large) {
    // The file holds one list of vertices for the whole model, positions
    // only; texture coordinates and normals belong to each triangle's corners.
    // The groups list their triangles.
    sample::Model model;
    for (const host::MaterialDescription& material : large.materials) {
        model.materials.push_back({material.name, material.diffuse, material.diffuseTexture});
    }
    for (const host::MeshDescription& mesh : large.meshes) {
        const auto vertexBase = static_cast<std::uint16_t>(model.vertices.size());
        for (const msVertex& vertex : mesh.vertices) model.vertices.push_back({{vertex.x, vertex.y, vertex.z}});
        sample::Group group{mesh.name, {}, static_cast<std::int8_t>(mesh.materialIndex)};
        for (const host::MeshTriangle& triangle : mesh.triangles) {
            sample::Triangle corners;
            for (int c = 0; c < 3; ++c) {
                const msVertex& vertex = mesh.vertices[triangle.vertexIndices[c]];
                corners.vertices[c] = static_cast<std::uint16_t>(vertexBase + triangle.vertexIndices[c]);
                corners.normals[c] = mesh.normals[triangle.normalIndices[c]];
                corners.s[c] = vertex.u;
                corners.t[c] = vertex.v;
            }
            corners.groupIndex = static_cast<std::uint8_t>(model.groups.size());
            group.triangles.push_back(static_cast<std::uint16_t>(model.triangles.size()));
            model.triangles.push_back(corners);
        }
        model.groups.push_back(std::move(group));
    }
    return model;
}

// A grid of columns x rows quads, two triangles each. The texture
// coordinates and normals are computed again at each corner, so the
// numbering has to find the shared ones by their bits.
sample::Model GridModelFile(int columns, int rows) {
    sample::Model model;
    model.materials.push_back({"wood", {0.8f, 0.6f, 0.4f, 1.0f}, "./wood.bmp"});
    const auto height = [](float x, float z) { return 9.0f * std::sin(x / 11.0f) * std::cos(z / 5.0f); };
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            const float x = static_cast<float>(column) * 0.37f - 47.0f;
            const float z = static_cast<float>(row) * 0.41f - 26.0f;
            model.vertices.push_back({{x, height(x, z), z}});
        }
    }
    const auto corner = [=](int row, int column, sample::Triangle& triangle, int c) {
        const float x = static_cast<float>(column) * 0.37f - 47.0f;
        const float z = static_cast<float>(row) * 0.41f - 26.0f;
        const float dx = 9.0f / 11.0f * std::cos(x / 11.0f) * std::cos(z / 5.0f);
        const float dz = -9.0f / 5.0f * std::sin(x / 11.0f) * std::sin(z / 5.0f);
        const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
        triangle.vertices[c] = static_cast<std::uint16_t>(row * (columns + 1) + column);
        triangle.normals[c] = {-dx / length, 1.0f / length, -dz / length};
        triangle.s[c] = static_cast<float>(column) / columns;
        triangle.t[c] = static_cast<float>(row) / rows;
    };
    sample::Group group{"Grid", {}, 0};
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            sample::Triangle first, second;
            corner(row, column, first, 0);
            corner(row + 1, column, first, 1);
            corner(row, column + 1, first, 2);
            corner(row, column + 1, second, 0);
            corner(row + 1, column, second, 1);
            corner(row + 1, column + 1, second, 2);
            for (const sample::Triangle& triangle : {first, second}) {
                group.triangles.push_back(static_cast<std::uint16_t>(model.triangles.size()));
                model.triangles.push_back(triangle);
            }
        }
    }
    model.groups.push_back(std::move(group));
    return model;
}

// What a whole .ms3d file holds after its materials and the host does not
// read: animation frames per second, current time, frame count and a joint
// count of 0, so that other programs read the file too.
std::vector<std::uint8_t> WithTrailer(sample::Model model) {
    sample::ByteWriter trailer;
    trailer.F32(24.0f);
    trailer.F32(0.0f);
    trailer.U32(30);
    trailer.U16(0);
    model.trailer.assign(trailer.bytes.begin(), trailer.bytes.end());
    return sample::EncodeMs3d(model);
}

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// One group per mesh, each with its material; corners index positions,
// texture coordinates and normals alike, as the meshes share them.
std::string LargeModelObj(const host::ModelDescription& large) {
    std::string obj = "mtllib large.mtl\n";
    std::size_t base = 1;
    for (const host::MeshDescription& mesh : large.meshes) {
        obj +=
            "g " + mesh.name + "\nusemtl " + large.materials[static_cast<std::size_t>(mesh.materialIndex)].name + "\n";
        for (const msVertex& v : mesh.vertices)
            obj += "v " + Number(v.x) + " " + Number(v.y) + " " + Number(v.z) + "\n";
        for (const msVertex& v : mesh.vertices) obj += "vt " + Number(v.u) + " " + Number(1.0f - v.v) + "\n";
        for (const auto& n : mesh.normals) obj += "vn " + Number(n[0]) + " " + Number(n[1]) + " " + Number(n[2]) + "\n";
        for (const host::MeshTriangle& triangle : mesh.triangles) {
            obj += "f";
            for (std::uint16_t index : triangle.vertexIndices) {
                const std::string number = std::to_string(base + index);
                obj += " " + number + "/" + number + "/" + number;
            }
            obj += "\n";
        }
        base += mesh.vertices.size();
    }
    return obj;
}

std::string LargeModelMtl(const host::ModelDescription& large) {
    std::string mtl;
    for (const host::MaterialDescription& material : large.materials) {
        mtl += "newmtl " + material.name + "\nKd " + Number(material.diffuse[0]) + " " + Number(material.diffuse[1]) +
               " " + Number(material.diffuse[2]) + "\nmap_Kd " + material.name + ".bmp\n";
    }
    return mtl;
}

// One node and mesh per strip, one primitive each: positions, normals and
// texture coordinates as float vectors, indices as 16-bit numbers, all in
// large.bin.
void LargeModelGltf(const host::ModelDescription& large, std::string& gltf, std::vector<std::uint8_t>& bin) {
    std::string views, accessors, meshes, nodes, scene;
    std::size_t view = 0;
    const auto add = [&](const void* data, std::size_t size, std::size_t count, const char* type, int component,
                         const char* target, const std::string& bounds) {
        while (bin.size() % 4 != 0) bin.push_back(0);
        const std::size_t offset = bin.size();
        bin.insert(bin.end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
        views += std::string(views.empty() ? "" : ",") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(size) + ",\"target\":" + target + "}";
        accessors += std::string(accessors.empty() ? "" : ",") + "{\"bufferView\":" + std::to_string(view) +
                     ",\"componentType\":" + std::to_string(component) + ",\"count\":" + std::to_string(count) +
                     ",\"type\":\"" + type + "\"" + bounds + "}";
        return view++;
    };
    for (std::size_t m = 0; m < large.meshes.size(); ++m) {
        const host::MeshDescription& mesh = large.meshes[m];
        std::vector<float> positions, normals, texcoords;
        float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
        for (const msVertex& v : mesh.vertices) {
            const float p[3] = {v.x, v.y, v.z};
            for (int i = 0; i < 3; ++i) {
                positions.push_back(p[i]);
                low[i] = std::min(low[i], p[i]);
                high[i] = std::max(high[i], p[i]);
            }
            texcoords.push_back(v.u);
            texcoords.push_back(v.v);
        }
        for (const auto& n : mesh.normals) normals.insert(normals.end(), n.begin(), n.end());
        std::vector<std::uint16_t> indices;
        for (const host::MeshTriangle& triangle : mesh.triangles) {
            indices.insert(indices.end(), std::begin(triangle.vertexIndices), std::end(triangle.vertexIndices));
        }
        const std::string bounds = ",\"min\":[" + Number(low[0]) + "," + Number(low[1]) + "," + Number(low[2]) +
                                   "],\"max\":[" + Number(high[0]) + "," + Number(high[1]) + "," + Number(high[2]) +
                                   "]";
        const std::size_t count = mesh.vertices.size();
        const std::size_t position = add(positions.data(), positions.size() * 4, count, "VEC3", 5126, "34962", bounds);
        const std::size_t normal = add(normals.data(), normals.size() * 4, count, "VEC3", 5126, "34962", "");
        const std::size_t texcoord = add(texcoords.data(), texcoords.size() * 4, count, "VEC2", 5126, "34962", "");
        const std::size_t index = add(indices.data(), indices.size() * 2, indices.size(), "SCALAR", 5123, "34963", "");
        const std::string separator = m == 0 ? "" : ",";
        meshes += separator + "{\"name\":\"" + mesh.name +
                  "\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(position) +
                  ",\"NORMAL\":" + std::to_string(normal) + ",\"TEXCOORD_0\":" + std::to_string(texcoord) +
                  "},\"indices\":" + std::to_string(index) + ",\"material\":" + std::to_string(mesh.materialIndex) +
                  "}]}";
        nodes += separator + "{\"name\":\"" + mesh.name + "\",\"mesh\":" + std::to_string(m) + "}";
        scene += separator + std::to_string(m);
    }
    std::string materials;
    for (const host::MaterialDescription& material : large.materials) {
        materials += std::string(materials.empty() ? "" : ",") + "{\"name\":\"" + material.name +
                     "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + Number(material.diffuse[0]) + "," +
                     Number(material.diffuse[1]) + "," + Number(material.diffuse[2]) + ",1]}}";
    }
    gltf = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + scene + "]}],\"nodes\":[" + nodes +
           "],\"meshes\":[" + meshes + "],\"materials\":[" + materials +
           "],\"buffers\":[{\"uri\":\"large.bin\",\"byteLength\":" + std::to_string(bin.size()) +
           "}],\"bufferViews\":[" + views + "],\"accessors\":[" + accessors + "]}\n";
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    return fileio::WriteWholeFile(path.string(), bytes, error);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrix_make_large_model FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const host::ModelDescription large = MakeLargeModel(".");
    std::string gltf;
    std::vector<std::uint8_t> bin;
    LargeModelGltf(large, gltf, bin);
    const std::vector<std::uint8_t> largeMs3d = WithTrailer(LargeModelFile(large));
    std::error_code error;
    std::filesystem::create_directory(folder / "road", error);
    if (error || !WriteFile(folder / "large.ms3d", largeMs3d) ||
        !WriteFile(folder / "road" / "large.ms3d", largeMs3d) || !WriteLargeModelPictures((folder / "road").string()) ||
        !WriteFile(folder / "grid.ms3d", WithTrailer(GridModelFile(255, 127))) ||
        !WriteFile(folder / "half.ms3d", WithTrailer(GridModelFile(127, 127))) ||
        !WriteFile(folder / "large.obj", Bytes(LargeModelObj(large))) ||
        !WriteFile(folder / "large.mtl", Bytes(LargeModelMtl(large))) ||
        !WriteFile(folder / "large.gltf", Bytes(gltf)) || !WriteFile(folder / "large.bin", bin) ||
        !WriteLargeModelTims(folder.string())) {
        std::fprintf(stderr, "kestrix_make_large_model: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
