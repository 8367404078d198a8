// The linker's core: RSD sets to the objects of a TMD model, byte for byte
// as the dev kit's linker builds them, and every finding on the way. It
// reads the sets and their TIM images and prints nothing.
#pragma once

#include "base/Workers.h"
#include "consoleformats/Tmd.h"
#include "link/LinkOptions.h"
#include "rsdset/Quadrangles.h"
#include "rsdset/RsdSet.h"

#include <optional>
#include <string>
#include <vector>

namespace linker {

// What -v shows of one object.
struct ObjectSummary {
    std::string path;
    std::size_t polygons = 0;
    int scaleExponent = 0;
    std::array<int, 3> low{};  // the vertex range after scaling, per axis
    std::array<int, 3> high{};
    std::optional<rsdset::QuadrangleCounts> quadrangles;  // with --quads: the triangles merged before linking
};

// Whether a link keeps the object's primitives, or only finds what it
// would refuse and warn about (for check, which needs no model).
enum class LinkOutput { Object, FindingsOnly };

// One set, as read with ReadRsdSet(..., SetReading::WithoutGroups) and
// ReadTextureImages, linked into object. Refusals are errors, the rest
// warnings, each with its file and line; object is whole only when no
// error was added, and holds no primitives with LinkOutput::FindingsOnly.
// With workers, a large set's vertices, normals and materials are prepared
// side by side on them and its polygons linked on them, a run each; the
// model and the findings are the same as without.
void LinkRsdSet(const rsdset::RsdSet& set, const SetPlacement& placement, EdgeUv edgeUv,
                consoleformats::TmdObject& object, ObjectSummary& summary, base::Diagnostics& diagnostics,
                LinkOutput output = LinkOutput::Object, base::Workers* workers = nullptr);

struct LinkResult {
    consoleformats::TmdModel model;  // whole only without errors
    std::vector<ObjectSummary> summaries;
    base::Diagnostics diagnostics;    // the readers' and the linker's, in the order found
    std::vector<std::string> inputs;  // every file read: the sets' files and their images
};

// Reads and links every set of the options, in their order; with
// options.quadrangles, each set's triangles are merged into quadrangles
// first (rsdset/Quadrangles.h), in memory.
LinkResult LinkSets(const LinkOptions& options);

}  // namespace linker
