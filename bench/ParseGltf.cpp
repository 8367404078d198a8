// The floor of a glTF read in bench/whole.sh: tinygltf alone parses the file
// and loads its buffers, and nothing is done with the result.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "tiny_gltf.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrix_bench_parse_gltf MODEL.gltf\n");
        return 2;
    }
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    if (!loader.LoadASCIIFromFile(&model, &error, &warning, argv[1])) {
        std::fprintf(stderr, "kestrix_bench_parse_gltf: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    return model.meshes.empty() ? 1 : 0;
}
