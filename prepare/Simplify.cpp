#include "prepare/Simplify.h"

#include "base/Text.h"
#include "models/MeshBuilding.h"
#include "models/PolygonFan.h"

#include <meshoptimizer.h>

#ifdef KESTRIX_MESHOPTIMIZER_LIBRARY
#include <dlfcn.h>
#endif

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace prepare {
namespace {

// The functions of meshoptimizer that this file calls. Where the library is
// shared, it is loaded on the first simplification rather than with the
// program: it brings the shared C++ run-time library, which every command
// would otherwise pay to load at its start. Where it is linked statically
// (the Windows build), they are its own.
struct Meshoptimizer {
    using GenerateVertexRemap = std::size_t (*)(unsigned int* destination, const unsigned int* indices,
                                                std::size_t indexCount, const void* vertices, std::size_t vertexCount,
                                                std::size_t vertexSize);
    using Simplify = std::size_t (*)(unsigned int* destination, const unsigned int* indices, std::size_t indexCount,
                                     const float* positions, std::size_t vertexCount, std::size_t positionStride,
                                     std::size_t targetIndexCount, float targetError, unsigned int options,
                                     float* resultError);
    using SimplifyScale = float (*)(const float* positions, std::size_t vertexCount, std::size_t positionStride);
    GenerateVertexRemap generateVertexRemap = nullptr;
    Simplify simplify = nullptr;
    SimplifyScale simplifyScale = nullptr;
};

const Meshoptimizer* LoadMeshoptimizer(std::string& error) {
#ifdef KESTRIX_MESHOPTIMIZER_LIBRARY
    static Meshoptimizer functions;
    static std::string failure;
    static const bool loaded = [] {
        void* library = dlopen(KESTRIX_MESHOPTIMIZER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            failure = why != nullptr ? why : KESTRIX_MESHOPTIMIZER_LIBRARY ": unknown error";
            return false;
        }
        const auto find = [library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            if (function == nullptr && failure.empty())
                failure = KESTRIX_MESHOPTIMIZER_LIBRARY " has no " + std::string(name);
        };
        find(functions.generateVertexRemap, "meshopt_generateVertexRemap");
        find(functions.simplify, "meshopt_simplify");
        find(functions.simplifyScale, "meshopt_simplifyScale");
        return failure.empty();
    }();
    if (!loaded) {
        error = "cannot load meshoptimizer, which simplifies the model: " + failure;
        return nullptr;
    }
    return &functions;
#else
    (void)error;
    static const Meshoptimizer functions{meshopt_generateVertexRemap, meshopt_simplify, meshopt_simplifyScale};
    return &functions;
#endif
}

constexpr std::uint32_t kUnnumbered = std::numeric_limits<std::uint32_t>::max();

// Everything a corner carries. Corners whose values agree bit for bit are
// one wedge: one vertex of the simplifier's mesh. The fields are floats
// side by side, with no padding for the library's byte comparison to read.
struct WedgeValues {
    std::array<float, 3> position;
    std::array<float, 2> texcoord;
    std::array<float, 4> colour;
    std::array<float, 3> normal;
};
static_assert(sizeof(WedgeValues) == 12 * sizeof(float));

// A mesh as the simplifier takes it: triangles over wedges.
struct SimplifierMesh {
    std::vector<unsigned int> indices;   // three wedges a triangle, the fans of the mesh's polygons
    std::vector<models::Corner> wedges;  // each wedge's vertex and normal in the mesh
    // Three coordinates a wedge, as the simplifier sees them: the wedges of
    // a seam are a float step apart (see SeparateSeams).
    std::vector<float> positions;
    float scale = 0.0f;  // the mesh's size, by which the library's relative error is made absolute
};

// A coordinate moved by steps floats, towards zero from either side, so
// that it never leaves the finite floats.
float Stepped(float value, unsigned steps) {
    const float towards =
        value > 0.0f ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    for (unsigned i = 0; i < steps; ++i) value = std::nextafter(value, towards);
    return value;
}

// The library finds a mesh's seams by welding its vertices by position, and
// lets a seam's vertices slide along it, both sides together. Here a seam
// stays where it is instead: each further wedge at a position gets a
// position of its own, a few float steps away in x, so that the library
// takes the two sides of the seam for borders, which
// meshopt_SimplifyLockBorder keeps in place along with the mesh's true
// borders. The steps change no output: the positions are the library's
// alone, and the mesh keeps its own. Should a stepped position meet another
// wedge's, the steps are doubled until none do.
void SeparateSeams(const Meshoptimizer& library, SimplifierMesh& mesh) {
    const std::size_t wedgeCount = mesh.wedges.size();
    std::vector<unsigned int> remap(wedgeCount);
    const std::size_t positionCount = library.generateVertexRemap(remap.data(), nullptr, wedgeCount,
                                                                  mesh.positions.data(), wedgeCount, 3 * sizeof(float));
    if (positionCount == wedgeCount) return;
    const std::vector<float> welded = mesh.positions;
    for (unsigned scale = 1; scale <= 1024; scale *= 2) {
        std::vector<unsigned> seen(positionCount, 0);
        for (std::size_t w = 0; w < wedgeCount; ++w) {
            const unsigned rank = seen[remap[w]]++;
            mesh.positions[3 * w] = Stepped(welded[3 * w], rank * scale);
        }
        std::vector<unsigned int> apart(wedgeCount);
        if (library.generateVertexRemap(apart.data(), nullptr, wedgeCount, mesh.positions.data(), wedgeCount,
                                        3 * sizeof(float)) == wedgeCount) {
            return;
        }
    }
}

SimplifierMesh MakeSimplifierMesh(const Meshoptimizer& library, const models::Mesh& mesh) {
    SimplifierMesh made;
    // The corners of the polygons' fans, numbered as distinct (vertex,
    // normal) pairs.
    models::KeyNumbers pairNumbers;
    pairNumbers.Clear(mesh.positions.size());
    std::vector<models::Corner> pairs;
    std::vector<unsigned int> cornerPairs;
    cornerPairs.reserve(3 * models::FanTriangleCount(mesh.cornerCounts));
    const auto add = [&](std::size_t corner) {
        const models::Corner& numbers = mesh.corners[corner];
        const auto [pair, added] = pairNumbers.Number((std::uint64_t(numbers.vertex) << 32) | numbers.normal);
        if (added) pairs.push_back(numbers);
        cornerPairs.push_back(pair);
    };
    models::ForEachFanTriangle(mesh.cornerCounts, [&](std::size_t a, std::size_t b, std::size_t c) {
        add(a);
        add(b);
        add(c);
    });

    // Pairs of the same values are one wedge, numbered in order of first use.
    std::vector<WedgeValues> values(pairs.size());
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const models::Corner& pair = pairs[p];
        values[p] = {mesh.positions[pair.vertex], mesh.texcoords[pair.vertex],
                     mesh.colours.empty() ? std::array<float, 4>{} : mesh.colours[pair.vertex],
                     mesh.normals[pair.normal]};
    }
    std::vector<unsigned int> wedgeOfPair(pairs.size());
    const std::size_t wedgeCount = library.generateVertexRemap(wedgeOfPair.data(), nullptr, pairs.size(), values.data(),
                                                               pairs.size(), sizeof(WedgeValues));
    made.wedges.resize(wedgeCount);
    made.positions.resize(3 * wedgeCount);
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const unsigned int wedge = wedgeOfPair[p];
        made.wedges[wedge] = pairs[p];
        std::copy(values[p].position.begin(), values[p].position.end(), made.positions.begin() + 3 * wedge);
    }
    made.indices.reserve(cornerPairs.size());
    for (const unsigned int pair : cornerPairs) made.indices.push_back(wedgeOfPair[pair]);
    made.scale = library.simplifyScale(made.positions.data(), wedgeCount, 3 * sizeof(float));
    SeparateSeams(library, made);
    return made;
}

// The mesh made again from the simplifier's triangles: its vertices and
// normals renumbered in order of first use, as every mesh's are.
void RebuildMesh(const SimplifierMesh& simplified, const std::vector<unsigned int>& indices, models::Mesh& mesh) {
    models::Mesh rebuilt;
    rebuilt.name = std::move(mesh.name);
    rebuilt.material = mesh.material;
    std::vector<std::uint32_t> vertexNumbers(mesh.positions.size(), kUnnumbered);
    std::vector<std::uint32_t> normalNumbers(mesh.normals.size(), kUnnumbered);
    rebuilt.corners.reserve(indices.size());
    for (const unsigned int wedge : indices) {
        const models::Corner& old = simplified.wedges[wedge];
        std::uint32_t& vertex = vertexNumbers[old.vertex];
        if (vertex == kUnnumbered) {
            vertex = std::uint32_t(rebuilt.positions.size());
            rebuilt.positions.push_back(mesh.positions[old.vertex]);
            rebuilt.texcoords.push_back(mesh.texcoords[old.vertex]);
            if (!mesh.colours.empty()) rebuilt.colours.push_back(mesh.colours[old.vertex]);
        }
        std::uint32_t& normal = normalNumbers[old.normal];
        if (normal == kUnnumbered) {
            normal = std::uint32_t(rebuilt.normals.size());
            rebuilt.normals.push_back(mesh.normals[old.normal]);
        }
        rebuilt.corners.push_back({vertex, normal});
    }
    rebuilt.cornerCounts.assign(indices.size() / 3, 3);
    mesh = std::move(rebuilt);
}

// The longest side of the bounding box of every position of the model.
double ModelSize(const models::Model& model) {
    std::array<double, 3> low{}, high{};
    bool any = false;
    for (const models::Mesh& mesh : model.meshes) {
        for (const std::array<float, 3>& position : mesh.positions) {
            for (std::size_t c = 0; c < 3; ++c) {
                low[c] = any ? std::min(low[c], double(position[c])) : double(position[c]);
                high[c] = any ? std::max(high[c], double(position[c])) : double(position[c]);
            }
            any = true;
        }
    }
    return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

// Shares budget out to the meshes that are not fixed, in proportion to
// their counts: each its whole share, then one more to each of those with
// the largest remainders, the first meshes first where they are equal.
std::vector<std::size_t> ShareBudget(std::size_t budget, const std::vector<std::size_t>& counts,
                                     const std::vector<bool>& fixed) {
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) total += fixed[i] ? 0 : counts[i];
    std::vector<std::size_t> shares(counts.size(), 0);
    if (total == 0) return shares;
    std::vector<std::uint64_t> remainders(counts.size(), 0);
    std::uint64_t given = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (fixed[i]) continue;
        const std::uint64_t product = std::uint64_t(budget) * counts[i];
        shares[i] = std::size_t(product / total);
        remainders[i] = product % total;
        given += shares[i];
    }
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (!fixed[i]) order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    for (std::size_t k = 0; given < budget && k < order.size(); ++k, ++given) ++shares[order[k]];
    return shares;
}

std::string Percent(double fraction) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, 100.0 * fraction, std::chars_format::fixed, 2).ptr;
    return std::string(text, end) + "%";
}

}  // namespace

SimplifyReport SimplifyModel(models::Model& model, std::size_t maxTriangles) {
    SimplifyReport report;
    const std::size_t meshCount = model.meshes.size();
    std::vector<std::size_t> counts(meshCount);
    for (std::size_t i = 0; i < meshCount; ++i) {
        counts[i] = models::FanTriangleCount(model.meshes[i].cornerCounts);
        report.before += counts[i];
    }
    report.after = report.before;
    report.size = ModelSize(model);
    if (report.before <= maxTriangles) return report;
    const Meshoptimizer* library = LoadMeshoptimizer(report.failure);
    if (library == nullptr) return report;

    // Rounds: each shares out what the fixed meshes leave of the budget and
    // simplifies every other mesh to its share, from the mesh as read. A mesh
    // that stops above its share is fixed at what it reached, and the next
    // round shares the rest again; shares only shrink from round to round.
    std::vector<std::optional<SimplifierMesh>> simplifierMeshes(meshCount);
    std::vector<std::vector<unsigned int>> results(meshCount);
    std::vector<bool> touched(meshCount, false);  // simplified in the last round that reached it
    std::vector<double> errors(meshCount, 0.0);
    std::vector<std::size_t> reached = counts;
    std::vector<bool> fixed(meshCount, false);
    for (std::size_t i = 0; i < meshCount; ++i) fixed[i] = counts[i] == 0;
    for (bool again = true; again;) {
        again = false;
        std::size_t left = maxTriangles;
        for (std::size_t i = 0; i < meshCount; ++i) {
            if (fixed[i]) left -= std::min(left, reached[i]);
        }
        const std::vector<std::size_t> shares = ShareBudget(left, counts, fixed);
        for (std::size_t i = 0; i < meshCount; ++i) {
            if (fixed[i]) continue;
            touched[i] = shares[i] < counts[i];
            if (!touched[i]) {
                errors[i] = 0.0;
                reached[i] = counts[i];
                continue;
            }
            if (!simplifierMeshes[i]) simplifierMeshes[i] = MakeSimplifierMesh(*library, model.meshes[i]);
            const SimplifierMesh& mesh = *simplifierMeshes[i];
            std::vector<unsigned int>& result = results[i];
            result.resize(mesh.indices.size());
            float error = 0.0f;
            const std::size_t indexCount = library->simplify(
                result.data(), mesh.indices.data(), mesh.indices.size(), mesh.positions.data(), mesh.wedges.size(),
                3 * sizeof(float), 3 * shares[i], FLT_MAX, meshopt_SimplifyLockBorder, &error);
            result.resize(indexCount);
            errors[i] = double(error) * double(mesh.scale);
            reached[i] = indexCount / 3;
            if (reached[i] > shares[i]) {
                fixed[i] = true;
                again = true;
            }
        }
    }

    report.after = 0;
    for (std::size_t i = 0; i < meshCount; ++i) {
        report.after += reached[i];
        if (touched[i]) RebuildMesh(*simplifierMeshes[i], results[i], model.meshes[i]);
        if (report.size > 0.0) report.error = std::max(report.error, errors[i] / report.size);
    }
    return report;
}

void Simplify(models::Model& model, const Settings& settings, base::Diagnostics& diagnostics) {
    if (settings.maxPolygons == 0) return;
    const SimplifyReport report = SimplifyModel(model, settings.maxPolygons);
    const std::string budget = "--max-polygons " + std::to_string(settings.maxPolygons) + ": ";
    if (!report.failure.empty()) {
        diagnostics.push_back({base::Severity::Error, model.path, 0, budget + report.failure});
        return;
    }
    const std::string before = base::Plural(std::int64_t(report.before), "triangle", "triangles");
    std::string message;
    if (report.before <= settings.maxPolygons) {
        message = budget + before + ", within the budget: not simplified";
    } else {
        message = budget + before + " simplified to " + std::to_string(report.after);
        if (report.after > settings.maxPolygons) {
            message += ", not " + std::to_string(settings.maxPolygons) +
                       ": the simplifier cannot go further without tearing the model's borders and seams";
        }
        message += "; error " + Percent(report.error) + " of the model's size";
    }
    diagnostics.push_back({base::Severity::Warning, model.path, 0, std::move(message)});
}

}  // namespace prepare
