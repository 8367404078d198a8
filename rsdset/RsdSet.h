// An RSD model file set as read from disk: the descriptor, its three
// companions and the TIM images it names, each item with the line it came
// from so that every finding can point at it. Numbers are kept as the files
// write them (positions and normals with y down, polygon numbers from 0);
// SetWriter.h writes a set, changed or not, back to its four files.
#pragma once

#include "base/Diagnostics.h"
#include "consoleformats/Tim.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rsdset {

// A run of polygon numbers, first to last inclusive, as a .mat or .grp line
// writes it ("5", "0-5", or one item of "2,4,6").
struct PolygonSpan {
    std::int64_t first = 0;
    std::int64_t last = 0;
    int line = 0;
};

// The spans of a material line. Nearly every line names a single span,
// which is kept in place: a file of many thousands of lines then takes no
// allocation for its spans, and its entries stay small.
class PolygonSpans {
public:
    PolygonSpans() = default;
    PolygonSpans(const PolygonSpans& other)
        : m_first(other.m_first),
          m_more(other.m_more ? std::make_unique<std::vector<PolygonSpan>>(*other.m_more) : nullptr),
          m_size(other.m_size) {}
    PolygonSpans(PolygonSpans&&) noexcept = default;
    PolygonSpans& operator=(const PolygonSpans& other) {
        if (this != &other) *this = PolygonSpans(other);
        return *this;
    }
    PolygonSpans& operator=(PolygonSpans&&) noexcept = default;
    ~PolygonSpans() = default;

    void clear() {
        m_more.reset();
        m_size = 0;
    }
    void push_back(const PolygonSpan& span) {
        if (m_size == 0) {
            m_first = span;
        } else {
            if (!m_more) m_more = std::make_unique<std::vector<PolygonSpan>>(1, m_first);
            m_more->push_back(span);
        }
        ++m_size;
    }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const PolygonSpan* begin() const { return m_more ? m_more->data() : &m_first; }
    const PolygonSpan* end() const { return begin() + m_size; }
    const PolygonSpan& operator[](std::size_t index) const { return begin()[index]; }

private:
    PolygonSpan m_first;
    std::unique_ptr<std::vector<PolygonSpan>> m_more;  // every span, once there are two
    std::size_t m_size = 0;
};

// What the three files that the descriptor names have in common.
struct CompanionFile {
    std::string name;        // as the descriptor's line writes it
    std::string path;        // as found, or as named where it is missing
    int descriptorLine = 0;  // the .rsd line that names it
    bool complete = false;   // read to the end without a fault in its structure
};

struct Vertex {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int line = 0;
};

// The low two bits of a polygon line's flag. A line's first two vertex
// fields are its ends; a sprite's hold its anchor vertex, width and height.
enum class PolygonType { Triangle, Quadrangle, Line, Sprite };

struct PlyPolygon {
    std::uint32_t flag = 0;
    PolygonType type = PolygonType::Triangle;
    std::array<std::int64_t, 4> vertices{};
    std::array<std::int64_t, 4> normals{};
    int line = 0;

    // The vertex fields that name vertices.
    int CornerCount() const {
        switch (type) {
            case PolygonType::Quadrangle:
                return 4;
            case PolygonType::Line:
                return 2;
            case PolygonType::Sprite:
                return 1;
            default:
                return 3;
        }
    }
};

struct PlyGeometry : CompanionFile {
    int countLine = 0;
    std::vector<Vertex> vertices;
    std::vector<Vertex> normals;
    std::vector<PlyPolygon> polygons;
};

// The .mat flag bits.
inline constexpr std::uint32_t kFlagFixedColour = 1;  // no light-source calculation
inline constexpr std::uint32_t kFlagDoubleSided = 2;
inline constexpr std::uint32_t kFlagSemiTransparent = 4;

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
};

struct TexturePoint {
    int u = 0;
    int v = 0;
};

// One material line. Which of the values count follows from the type letter:
// C one colour, G four colours, T texture and four points, D as T and one
// colour, H as T and four colours.
struct MatEntry {
    PolygonSpans polygons;
    std::uint32_t flag = 0;
    char shading = 'F';  // F flat, G smooth
    char type = 'C';     // C, G, T, D or H
    int texture = 0;
    std::array<TexturePoint, 4> points{};
    std::array<Rgb, 4> colours{};
    int line = 0;

    bool IsTextured() const { return type == 'T' || type == 'D' || type == 'H'; }
};

struct MatMaterials : CompanionFile {
    int countLine = 0;
    std::int64_t count = 0;  // as the count line gives it
    std::vector<MatEntry> entries;
};

struct Group {
    std::string name;
    std::int64_t polygonLines = 0;  // as the group line gives them
    std::int64_t polygonCount = 0;
    std::vector<PolygonSpan> polygons;
    int line = 0;
};

struct GrpGroups : CompanionFile {
    std::vector<Group> groups;
};

// A TEX[k] line of the descriptor, and the image it was resolved to: the
// file as stored (its place in video memory) and its colours.
struct TextureReference {
    std::string name;  // as written
    int line = 0;
    std::string foundPath;  // empty until found
    std::optional<consoleformats::TimFile> file;
    std::optional<consoleformats::TimImage> image;
};

struct RsdSet {
    std::string path;  // the .rsd file
    std::int64_t ntex = 0;
    int ntexLine = 0;
    std::map<std::int64_t, TextureReference> textures;  // by k of their TEX[k] lines
    PlyGeometry ply;
    MatMaterials mat;
    GrpGroups grp;
};

}  // namespace rsdset
