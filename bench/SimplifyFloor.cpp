// The floor of --max-polygons in bench/whole.sh: the model read with the
// program's own reader, then each mesh simplified by meshopt_simplify alone,
// as the reader numbered it, to its share of the budget (in proportion to its
// triangles), its borders kept as the pass keeps them; nothing else.
//
//   kestrix_bench_simplify MODEL BUDGET
#include "models/ModelLoad.h"
#include "models/PolygonFan.h"

#include <meshoptimizer.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrix_bench_simplify MODEL BUDGET\n");
        return 2;
    }
    models::Model model;
    base::Diagnostics diagnostics;
    std::vector<std::string> filesRead;
    if (!models::LoadModel(argv[1], model, diagnostics, filesRead)) {
        std::fprintf(stderr, "kestrix_bench_simplify: %s: cannot be read\n", argv[1]);
        return 1;
    }
    const std::size_t budget = std::strtoul(argv[2], nullptr, 10);
    std::size_t total = 0;
    for (const models::Mesh& mesh : model.meshes) total += models::FanTriangleCount(mesh.cornerCounts);
    std::size_t kept = 0;
    for (const models::Mesh& mesh : model.meshes) {
        std::vector<unsigned int> indices;
        models::ForEachFanTriangle(mesh.cornerCounts, [&](std::size_t a, std::size_t b, std::size_t c) {
            for (const std::size_t corner : {a, b, c}) indices.push_back(mesh.corners[corner].vertex);
        });
        const std::size_t target = total == 0 ? 0 : budget * (indices.size() / 3) / total;
        std::vector<unsigned int> result(indices.size());
        float error = 0.0f;
        kept += meshopt_simplify(result.data(), indices.data(), indices.size(), mesh.positions[0].data(),
                                 mesh.positions.size(), sizeof(mesh.positions[0]), 3 * target, FLT_MAX,
                                 meshopt_SimplifyLockBorder, &error) /
                3;
    }
    return kept == 0 ? 1 : 0;
}
