// The models and the figures of bench/quads.sh, the merging of triangles into
// quadrangles:
//   kestrix_bench_quads models FOLDER
//       writes OBJ models built of quads, laid out as a modeller saves them
//       (objects, shared positions, texture coordinates and normals by
//       index, four-cornered faces), with their materials and TIM images:
//         box.obj   a cube of 6 x 32 x 32 quads, one normal per face, each
//                   face its own part of a 256 x 256 texture;
//         grid.obj  a flat grid of 128 x 128 quads, textured;
//         wave.obj  a grid of 96 x 96 quads on a wavy surface, smooth
//                   normals, no texture;
//   kestrix_bench_quads tim FILE.tim
//       writes a 256 x 256 4-bit TIM image, to stand in for a picture;
//   kestrix_bench_quads measure SET.rsd ...
//       for each set: its triangles, the pairs that could be merged, the
//       quadrangles that the pass makes and the primitives left, against the
//       largest matching of those pairs (found exactly, with Edmonds'
//       blossoms, from the pass's own matching), and the pass's time.
#include "base/Workers.h"
#include "rsdset/PairMatching.h"
#include "rsdset/Quadrangles.h"
#include "rsdset/SetReader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rsdset::CandidatePair;

bool WriteText(const fs::path& path, const std::string& text) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

// A 256 x 256 4-bit image at (320, 0) with a 16-colour palette below the
// display areas: the texture of the models, and of pictures too large for a
// texture page.
bool WriteTim(const fs::path& path) {
    std::string tim;
    const auto put16 = [&tim](unsigned value) {
        tim.push_back(static_cast<char>(value & 0xFF));
        tim.push_back(static_cast<char>((value >> 8) & 0xFF));
    };
    const auto put32 = [&put16](unsigned value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    put32(0x10);
    put32(0x08);  // 4-bit, a palette block follows
    put32(12 + 2 * 16);
    put16(320), put16(480), put16(16), put16(1);
    for (unsigned colour = 0; colour < 16; ++colour) put16(0x8000 | colour * 0x0842);
    put32(12 + 2 * 64 * 256);
    put16(320), put16(0), put16(64), put16(256);
    for (unsigned y = 0; y < 256; ++y) {
        for (unsigned x = 0; x < 256; x += 2) tim.push_back(static_cast<char>(((x / 16 + y / 16) % 16) * 0x11));
    }
    return WriteText(path, tim);
}

std::string Number(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// An OBJ model of one object; corners index positions, texture coordinates
// and normals, each list numbered from 1 as written.
struct ObjText {
    std::string positions, texcoords, normals, faces;
    int positionCount = 0, texcoordCount = 0, normalCount = 0;

    int Position(double x, double y, double z) {
        positions += "v " + Number(x, 6) + " " + Number(y, 6) + " " + Number(z, 6) + "\n";
        return ++positionCount;
    }
    int Texcoord(double u, double v) {
        texcoords += "vt " + Number(u, 6) + " " + Number(v, 6) + "\n";
        return ++texcoordCount;
    }
    int Normal(double x, double y, double z) {
        normals += "vn " + Number(x, 4) + " " + Number(y, 4) + " " + Number(z, 4) + "\n";
        return ++normalCount;
    }
    // A face of four corners, each position/texcoord/normal (0: none).
    void Quad(const std::array<std::array<int, 3>, 4>& corners) {
        faces += "f";
        for (const auto& [position, texcoord, normal] : corners) {
            faces += " " + std::to_string(position) + "/" + (texcoord > 0 ? std::to_string(texcoord) : "") + "/" +
                     std::to_string(normal);
        }
        faces += "\n";
    }
    std::string Text(const std::string& name, const std::string& smoothing) const {
        return "# kestrix_bench_quads: " + name + "\nmtllib " + name + ".mtl\no " + name + "\n" + positions +
               texcoords + normals + "usemtl Material\ns " + smoothing + "\n" + faces;
    }
};

bool WriteObj(const fs::path& folder, const std::string& name, const ObjText& obj, const std::string& smoothing,
              bool textured) {
    std::string mtl = "newmtl Material\nNs 250.000000\nKa 1.000000 1.000000 1.000000\nKd 0.800000 0.800000 0.800000\n";
    if (textured) mtl += "map_Kd " + name + ".png\n";
    return WriteText(folder / (name + ".obj"), obj.Text(name, smoothing)) && WriteText(folder / (name + ".mtl"), mtl) &&
           (!textured || WriteTim(folder / (name + ".tim")));
}

// A cube from -1 to 1, each face cut into 32 x 32 quads, wound
// anticlockwise seen from outside as OBJ files wind them; the face's
// texture is its cell of a 4 x 2 layout.
bool WriteBox(const fs::path& folder) {
    constexpr int kCuts = 32;
    ObjText obj;
    // The positions shared along the cube's edges are numbered once.
    std::vector<std::pair<std::array<int, 3>, int>> numbered;
    const auto position = [&](int x, int y, int z) {
        const std::array<int, 3> key{x, y, z};
        for (const auto& [at, number] : numbered) {
            if (at == key) return number;
        }
        const int number = obj.Position(2.0 * x / kCuts - 1, 2.0 * y / kCuts - 1, 2.0 * z / kCuts - 1);
        numbered.push_back({key, number});
        return number;
    };
    // Each face: its normal axis and sign, and the two axes across it, in
    // the order that makes the face anticlockwise from outside.
    struct Face {
        int axis, side, across, up;
    };
    const Face faces[] = {{0, 1, 1, 2}, {0, 0, 2, 1}, {1, 1, 2, 0}, {1, 0, 0, 2}, {2, 1, 0, 1}, {2, 0, 1, 0}};
    for (std::size_t f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        double normal[3] = {0, 0, 0};
        normal[face.axis] = face.side == 1 ? 1.0 : -1.0;
        const int n = obj.Normal(normal[0], normal[1], normal[2]);
        const double cellU = 0.25 * static_cast<double>(f % 4), cellV = 0.5 * static_cast<double>(f / 4);
        std::vector<int> texcoords;
        for (int j = 0; j <= kCuts; ++j) {
            for (int i = 0; i <= kCuts; ++i)
                texcoords.push_back(obj.Texcoord(cellU + 0.25 * i / kCuts, cellV + 0.5 * j / kCuts));
        }
        const auto corner = [&](int i, int j) -> std::array<int, 3> {
            int at[3];
            at[face.axis] = face.side * kCuts;
            at[face.across] = i;
            at[face.up] = j;
            return {position(at[0], at[1], at[2]), texcoords[static_cast<std::size_t>(j * (kCuts + 1) + i)], n};
        };
        for (int j = 0; j < kCuts; ++j) {
            for (int i = 0; i < kCuts; ++i)
                obj.Quad({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)});
        }
    }
    return WriteObj(folder, "box", obj, "off", true);
}

// A grid of cuts x cuts quads in the x-z plane, y up, as an OBJ file holds a
// modeller's grid; height gives the surface, with its slopes for the normals.
bool WriteGrid(const fs::path& folder, const std::string& name, int cuts, double size, bool textured,
               const std::function<double(double, double)>& height,
               const std::function<std::array<double, 2>(double, double)>& slopes) {
    ObjText obj;
    std::vector<std::array<int, 3>> corners;
    const int flatNormal = height ? 0 : obj.Normal(0, 1, 0);
    for (int row = 0; row <= cuts; ++row) {
        for (int column = 0; column <= cuts; ++column) {
            const double x = size * column / cuts - size / 2, z = size / 2 - size * row / cuts;
            const int p = obj.Position(x, height ? height(x, z) : 0.0, z);
            const int t = textured ? obj.Texcoord(1.0 * column / cuts, 1.0 * row / cuts) : 0;
            int n = flatNormal;
            if (height) {
                const auto [dx, dz] = slopes(x, z);
                const double length = std::sqrt(dx * dx + 1 + dz * dz);
                n = obj.Normal(-dx / length, 1 / length, -dz / length);
            }
            corners.push_back({p, t, n});
        }
    }
    const auto at = [&](int row, int column) { return corners[static_cast<std::size_t>(row * (cuts + 1) + column)]; };
    for (int row = 0; row < cuts; ++row) {
        for (int column = 0; column < cuts; ++column) {
            obj.Quad({at(row, column), at(row, column + 1), at(row + 1, column + 1), at(row + 1, column)});
        }
    }
    return WriteObj(folder, name, obj, height ? "1" : "off", textured);
}

int WriteModels(const fs::path& folder) {
    const auto wave = [](double x, double z) { return 0.3 * std::sin(x * 1.3) * std::cos(z * 0.9); };
    const auto waveSlopes = [](double x, double z) {
        return std::array<double, 2>{0.39 * std::cos(x * 1.3) * std::cos(z * 0.9),
                                     -0.27 * std::sin(x * 1.3) * std::sin(z * 0.9)};
    };
    if (!WriteBox(folder) || !WriteGrid(folder, "grid", 128, 2.0, true, {}, {}) ||
        !WriteGrid(folder, "wave", 96, 4.0, false, wave, waveSlopes)) {
        std::fprintf(stderr, "kestrix_bench_quads: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    return 0;
}

// The largest matching, by Edmonds' blossoms, grown from a matching given:
// a search from each node left alone, along alternating paths, odd cycles
// shrunk to their base. What a search reaches is kept in a list, so that
// each search costs what it reaches, not the whole graph.
class LargestMatching {
public:
    LargestMatching(std::size_t nodeCount, const std::vector<CandidatePair>& pairs, std::vector<int> partners)
        : m_starts(nodeCount + 1, 0),
          m_partners(std::move(partners)),
          m_parents(nodeCount, -1),
          m_bases(nodeCount),
          m_used(nodeCount, false),
          m_marks(nodeCount, 0),
          m_blossom(nodeCount, 0) {
        for (const CandidatePair& pair : pairs) ++m_starts[pair.first + 1], ++m_starts[pair.second + 1];
        for (std::size_t n = 0; n < nodeCount; ++n) m_starts[n + 1] += m_starts[n];
        m_neighbours.resize(m_starts.back());
        std::vector<std::size_t> next(m_starts.begin(), m_starts.end() - 1);
        for (const CandidatePair& pair : pairs) {
            m_neighbours[next[pair.first]++] = static_cast<int>(pair.second);
            m_neighbours[next[pair.second]++] = static_cast<int>(pair.first);
        }
        for (std::size_t n = 0; n < nodeCount; ++n) m_bases[n] = static_cast<int>(n);
    }

    // The number of pairs in the largest matching.
    std::size_t Grow() {
        for (std::size_t root = 0; root < m_partners.size(); ++root) {
            if (m_partners[root] != -1 || m_starts[root] == m_starts[root + 1]) continue;
            const int end = FindPath(static_cast<int>(root));
            // Turned over from its end back to the root.
            for (int v = end; v != -1;) {
                const int parent = m_parents[v];
                const int previous = m_partners[parent];
                m_partners[v] = parent;
                m_partners[parent] = v;
                v = previous;
            }
            for (const int v : m_reached) {
                m_parents[v] = -1;
                m_bases[v] = v;
                m_used[v] = false;
            }
            m_reached.clear();
        }
        std::size_t matched = 0;
        for (const int partner : m_partners) matched += partner != -1 ? 1 : 0;
        return matched / 2;
    }

private:
    void Reach(int v) {
        if (!m_used[v] && m_parents[v] == -1) m_reached.push_back(v);
    }

    int CommonBase(int a, int b) {
        ++m_mark;
        for (;;) {
            a = m_bases[a];
            m_marks[a] = m_mark;
            if (m_partners[a] == -1) break;
            a = m_parents[m_partners[a]];
        }
        for (;;) {
            b = m_bases[b];
            if (m_marks[b] == m_mark) return b;
            b = m_parents[m_partners[b]];
        }
    }

    void MarkPath(int v, int base, int child) {
        while (m_bases[v] != base) {
            m_blossom[m_bases[v]] = m_blossom[m_bases[m_partners[v]]] = m_blossomMark;
            m_parents[v] = child;
            child = m_partners[v];
            v = m_parents[m_partners[v]];
        }
    }

    // The end of an augmenting path from root, or -1.
    int FindPath(int root) {
        Reach(root);
        m_used[root] = true;
        std::vector<int> queue{root};
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int v = queue[head];
            for (std::size_t k = m_starts[v]; k < m_starts[v + 1]; ++k) {
                const int to = m_neighbours[k];
                if (m_bases[v] == m_bases[to] || m_partners[v] == to) continue;
                if (to == root || (m_partners[to] != -1 && m_parents[m_partners[to]] != -1)) {
                    const int base = CommonBase(v, to);
                    ++m_blossomMark;
                    MarkPath(v, base, to);
                    MarkPath(to, base, v);
                    for (std::size_t i = 0; i < m_reached.size(); ++i) {
                        const int u = m_reached[i];
                        if (m_blossom[m_bases[u]] != m_blossomMark) continue;
                        m_bases[u] = base;
                        if (!m_used[u]) {
                            m_used[u] = true;
                            queue.push_back(u);
                        }
                    }
                } else if (m_parents[to] == -1) {
                    Reach(to);
                    m_parents[to] = v;
                    if (m_partners[to] == -1) return to;
                    const int next = m_partners[to];
                    Reach(next);
                    m_used[next] = true;
                    queue.push_back(next);
                }
            }
        }
        return -1;
    }

    std::vector<std::size_t> m_starts;
    std::vector<int> m_neighbours;
    std::vector<int> m_partners;
    std::vector<int> m_parents;
    std::vector<int> m_bases;
    std::vector<bool> m_used;
    std::vector<std::uint32_t> m_marks;
    std::vector<std::uint32_t> m_blossom;
    std::uint32_t m_mark = 0;
    std::uint32_t m_blossomMark = 0;
    std::vector<int> m_reached;  // every node this search has touched
};

int Measure(int count, char** paths) {
    std::printf("%-22s %9s %7s %11s %9s %9s %9s %8s %8s\n", "set", "triangles", "pairs", "quadrangles", "per tri.",
                "largest", "per tri.", "share", "pass ms");
    for (int i = 0; i < count; ++i) {
        base::Diagnostics diagnostics;
        const rsdset::RsdSet set = rsdset::ReadRsdSet(paths[i], diagnostics);
        if (base::HasErrors(diagnostics)) {
            std::fprintf(stderr, "%s\n", base::FormatDiagnostic(diagnostics.front()).c_str());
            return 1;
        }
        const std::vector<rsdset::QuadranglePair> found =
            rsdset::FindQuadranglePairs(set, {}, &base::WorkersOfTheRun());
        std::vector<CandidatePair> pairs;
        for (const rsdset::QuadranglePair& pair : found) pairs.push_back({pair.first, pair.second});
        const std::size_t nodes = set.ply.polygons.size();
        const std::vector<std::size_t> chosen = rsdset::MatchPairs(nodes, pairs);
        std::vector<int> partners(nodes, -1);
        for (const std::size_t c : chosen) {
            partners[pairs[c].first] = static_cast<int>(pairs[c].second);
            partners[pairs[c].second] = static_cast<int>(pairs[c].first);
        }
        const std::size_t largest = LargestMatching(nodes, pairs, partners).Grow();
        // The pass whole, as the commands run it: the best of a few runs.
        double best = 1e30;
        rsdset::QuadrangleCounts counts;
        for (int run = 0; run < 5; ++run) {
            rsdset::RsdSet copy = set;
            const auto start = std::chrono::steady_clock::now();
            counts = rsdset::MergeQuadrangles(copy, {}, &base::WorkersOfTheRun());
            best = std::min(
                best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        const std::string name = fs::path(paths[i]).stem().string();
        // Primitives per triangle, with the pass's quadrangles and with the
        // largest matching's.
        const auto perTriangle = [&](std::size_t quadrangles) {
            return counts.triangles == 0
                       ? 0.0
                       : static_cast<double>(nodes - quadrangles) / static_cast<double>(counts.triangles);
        };
        std::printf(
            "%-22s %9zu %7zu %11zu %9.3f %9zu %9.3f %7.2f%% %8.2f\n", name.c_str(), counts.triangles, pairs.size(),
            counts.quadrangles, perTriangle(counts.quadrangles), largest, perTriangle(largest),
            largest == 0 ? 100.0 : 100.0 * static_cast<double>(counts.quadrangles) / static_cast<double>(largest),
            best);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc >= 2 ? argv[1] : "";
    if (what == "models" && argc == 3) return WriteModels(argv[2]);
    if (what == "tim" && argc == 3) return WriteTim(argv[2]) ? 0 : 1;
    if (what == "measure" && argc >= 3) return Measure(argc - 2, argv + 2);
    std::fprintf(stderr,
                 "usage: kestrix_bench_quads models FOLDER\n"
                 "       kestrix_bench_quads tim FILE.tim\n"
                 "       kestrix_bench_quads measure SET.rsd ...\n");
    return 2;
}
