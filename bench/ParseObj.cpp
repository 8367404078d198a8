// The floor of an OBJ read in bench/whole.sh: tinyobjloader alone parses the
// file and its material library, and nothing is done with the result.
#define TINYOBJLOADER_IMPLEMENTATION
#include "tiny_obj_loader.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrix_bench_parse_obj MODEL.obj\n");
        return 2;
    }
    tinyobj::ObjReader reader;
    if (!reader.ParseFromFile(argv[1])) {
        std::fprintf(stderr, "kestrix_bench_parse_obj: %s: %s\n", argv[1], reader.Error().c_str());
        return 1;
    }
    return reader.GetShapes().empty() ? 1 : 0;
}
