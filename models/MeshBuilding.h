// What the OBJ and glTF readers share: a mesh numbered from indexed corners,
// the checks of a texture path, and the check of a file that a model names.
#pragma once

#include "base/Text.h"
#include "models/Model.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace models {

inline constexpr std::uint32_t kNoIndex = std::numeric_limits<std::uint32_t>::max();

// One corner of a polygon as a file gives it: indices into the source's
// arrays, kNoIndex for no texture coordinate or no normal.
struct MeshCorner {
    std::uint32_t position = 0;
    std::uint32_t texcoord = kNoIndex;
    std::uint32_t normal = kNoIndex;
};

// Which of a corner's indices its colour is found by: a colour stands with
// a position (OBJ's v lines) or with a texture coordinate index that the
// reader made to stand for a texture coordinate and a colour together
// (glTF's vertices), so that a vertex, one distinct (position, texture
// coordinate) pair, has one colour.
enum class ColourIndex { Position, Texcoord };

struct MeshSource {
    std::span<const std::array<float, 3>> positions;
    std::span<const std::array<float, 2>> texcoords;  // s, t as the host takes them
    std::span<const std::array<float, 3>> normals;
    std::span<const std::array<float, 4>> colours = {};  // none: the mesh has no colours
    ColourIndex colourIndex = ColourIndex::Position;
};

// Numbers 64-bit keys in order of first use. Open addressing with linear
// probing over a power-of-two table kept at most half full, which holds
// only numbers, the keys kept once in order of number: a lookup allocates
// nothing and reads a table small enough to stay in the cache, where a
// node-based map allocates a node per key and follows a pointer per step.
class KeyNumbers {
public:
    static constexpr std::uint32_t kAbsent = std::numeric_limits<std::uint32_t>::max();

    KeyNumbers() { Clear(0); }

    // Forgets every key, with space for about expected keys before the table
    // grows; keeps the table's memory where it is large enough.
    void Clear(std::size_t expected);

    // The key's number, and whether the key is new (numbered Count() - 1).
    std::pair<std::uint32_t, bool> Number(std::uint64_t key);

    // The key's number, or kAbsent for a key not numbered.
    std::uint32_t Find(std::uint64_t key) const { return m_slots[SlotOf(key)] - 1; }

    std::uint32_t Count() const { return std::uint32_t(m_keys.size()); }

private:
    std::size_t SlotOf(std::uint64_t key) const;
    void Grow();

    std::vector<std::uint32_t> m_slots;  // a number + 1, 0 for an empty slot
    std::vector<std::uint64_t> m_keys;   // by number
};

// Numbers the vertices and normals of meshes. One builder serves a model's
// meshes in turn and keeps its working memory from one to the next, so that
// the memory is touched once: on a large model a fresh page costs more than
// the numbering done in it.
class MeshBuilder {
public:
    // Fills mesh's vertices, normals, corners and corner counts from the
    // polygons whose corners polygonCorners lists, as indices into corners,
    // which the caller has checked; cornerCounts gives how many corners each
    // polygon takes, and when empty every polygon is a triangle. A vertex is
    // one distinct (position, texture coordinate) pair, a normal one distinct
    // normal index, both in order of first use; a vertex's colour, where the
    // source has colours, by its corner's index that source.colourIndex
    // names (with ColourIndex::Texcoord every corner has a texture
    // coordinate index). A corner without a normal
    // gets the normalized sum of the area-weighted face normals of the
    // mesh's triangles (the polygons' fans) at its position, one such normal
    // per position. Refuses positions and texture coordinates that are not
    // finite and meshes that hold more than the host's mesh can; the error
    // starts with label.
    std::string Build(const MeshSource& source, std::span<const MeshCorner> corners,
                      std::span<const std::uint32_t> polygonCorners, std::span<const std::uint32_t> cornerCounts,
                      const std::string& label, Mesh& mesh);

private:
    // The last corner met at a position, and the numbers it got.
    struct Recent {
        std::uint32_t position = kNoIndex;
        std::uint32_t texcoord = kNoIndex;
        std::uint32_t normal = kNoIndex;
        std::uint32_t vertexNumber = 0;
        std::uint32_t normalNumber = 0;
    };

    KeyNumbers m_madePositions, m_vertexNumbers, m_normalNumbers;
    std::vector<std::array<double, 3>> m_madeSums;
    std::vector<Recent> m_recent;
    std::vector<Corner> m_cornerNumbers;          // by corner: its vertex and normal, once given
    std::vector<std::uint32_t> m_triangleCounts;  // three for each triangle, where none are given
};

// Refuses a texture path that holds a control character or is longer than
// the plug-in reads; the error starts with label.
std::string CheckTexturePath(const std::string& label, const std::string& path);

// Checks a file name written in a model file (an .mtl library, a URI): it
// must be relative and stay within the model's folder. Gives what is wrong,
// or nothing.
std::string CheckRelativeReference(std::string_view reference);

// The first line of a library's message, without its trailing blanks.
std::string FirstLine(std::string_view message);

using base::Quoted;

}  // namespace models
