// What `kestrix link` is asked to do: the sets in order, each with the
// scale and translation that stood before it on the command line.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace linker {

// A texture coordinate equal to its image's width (height), which a u (v)
// of 1.0 becomes, is moved onto the last texel, or kept as it stands.
enum class EdgeUv { MoveOntoLastTexel, Keep };

struct SetPlacement {
    double scale = 1.0;  // -s: rounded to a power of two
    bool scaled = false;
    std::array<double, 3> translation{};  // -t, added after the scaling
};

struct LinkSetRequest {
    std::string path;  // the .rsd file, as found
    SetPlacement placement;
};

struct LinkOptions {
    std::vector<LinkSetRequest> sets;
    std::string output = "a.tmd";
    bool verbose = false;  // -v: counts, scale exponent and vertex range per object
    bool info = false;     // --info: one line per primitive
    EdgeUv edgeUv = EdgeUv::MoveOntoLastTexel;
    bool quadrangles = false;        // --quads: pairs of triangles merged into quadrangles before linking
    std::vector<std::string> notes;  // what the command line holds that is likely a slip
};

}  // namespace linker
