#include "rsdset/PlyReader.h"

#include "base/Text.h"
#include "rsdset/LinePieces.h"
#include "rsdset/LineReader.h"

#include <array>

namespace rsdset {
namespace {

using base::Plural;

// A vertex or normal line of three good numbers, read in one pass over its
// characters; false for anything else.
bool ReadGoodCoordinates(const DataLine& line, Vertex& vertex) {
    NumberRun run(line.text);
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (!(run.Real(x) && run.Real(y) && run.Real(z) && run.AtEnd())) return false;
    vertex = {x, y, z, line.number};
    return true;
}

// A vertex or normal line: three numbers.
std::size_t ReadCoordinates(const DataLine& line, Vertex& vertex, std::vector<std::string_view>& buffer, bool& good) {
    if (ReadGoodCoordinates(line, vertex)) {
        good = true;
        return 3;
    }
    vertex.line = line.number;
    // Anything but three good numbers: field by field, as the fault is reported.
    std::span<const std::string_view> fields = SplitFields(line, buffer);
    good = fields.size() == 3 && ParseReal(fields[0], vertex.x) && ParseReal(fields[1], vertex.y) &&
           ParseReal(fields[2], vertex.z);
    return fields.size();
}

// The low two bits of a polygon's flag give its kind.
PolygonType TypeOf(std::uint32_t flag) {
    static constexpr PolygonType kTypes[] = {PolygonType::Triangle, PolygonType::Quadrangle, PolygonType::Line,
                                             PolygonType::Sprite};
    return kTypes[flag & 3u];
}

// A polygon line of a good flag and eight good indices, read in one pass
// over its characters; false for anything else.
bool ReadGoodPolygon(const DataLine& line, PlyPolygon& polygon) {
    NumberRun run(line.text);
    std::uint32_t flag = 0;
    std::array<std::int64_t, 4> vertices{};
    std::array<std::int64_t, 4> normals{};
    bool good = run.Flag(flag);
    for (std::size_t k = 0; good && k < 4; ++k) good = run.Integer(vertices[k]);
    for (std::size_t k = 0; good && k < 4; ++k) good = run.Integer(normals[k]);
    if (!good || !run.AtEnd()) return false;
    polygon.flag = flag;
    polygon.type = TypeOf(flag);
    polygon.vertices = vertices;
    polygon.normals = normals;
    polygon.line = line.number;
    return true;
}

// A polygon line: a hexadecimal flag, four vertex and four normal indices.
std::size_t ReadPolygon(const DataLine& line, PlyPolygon& polygon, std::vector<std::string_view>& buffer, bool& good) {
    good = ReadGoodPolygon(line, polygon);
    if (good) return 9;
    polygon.line = line.number;
    std::span<const std::string_view> fields = SplitFields(line, buffer);
    good = fields.size() == 9 && ParseFlag(fields[0], polygon.flag);
    for (std::size_t k = 0; good && k < 4; ++k) {
        good = ParseInteger(fields[1 + k], polygon.vertices[k]) && ParseInteger(fields[5 + k], polygon.normals[k]);
    }
    return fields.size();
}

// A large .ply file whose lines agree with its counts and are all good, read
// on several threads; false, with nothing kept, for any other, whose faults
// the reading line by line then reports.
bool ReadPlyInPieces(const DataLineReader& reader, const std::int64_t (&counts)[3], const LineReading& reading,
                     PlyGeometry& ply) {
    const std::string_view rest = reader.Rest();
    if (!reading.InPieces(rest)) return false;
    // The lists are made while the lines are counted, for counts the text
    // could hold: the counting then checks them. Their memory is taken here
    // and filled on the threads, one list each: memory a helper took would
    // come from a heap of its own, which is not asked for huge pages.
    if (counts[0] > MostItems(rest, 6) || counts[1] > MostItems(rest, 6) || counts[2] > MostItems(rest, 18)) {
        return false;
    }
    const auto sizes = [&counts](std::size_t k) { return static_cast<std::size_t>(counts[k]); };
    ply.vertices.reserve(sizes(0));
    ply.normals.reserve(sizes(1));
    ply.polygons.reserve(sizes(2));
    const std::function<void()> lists[] = {[&] { ply.vertices.resize(sizes(0)); },
                                           [&] { ply.normals.resize(sizes(1)); },
                                           [&] { ply.polygons.resize(sizes(2)); }};
    const auto clear = [&ply] {
        ply.vertices.clear();
        ply.normals.clear();
        ply.polygons.clear();
    };
    LinePieces pieces(reader, reading, lists);
    if (pieces.DataLines() != SumOfCounts(SumOfCounts(counts[0], counts[1]), counts[2])) {
        clear();
        return false;
    }
    const std::int64_t coordinates = counts[0] + counts[1];
    const bool read = pieces.ReadAll(
        [&](std::int64_t position, const DataLine& line) {
            if (position < counts[0]) {
                return ReadGoodCoordinates(line, ply.vertices[static_cast<std::size_t>(position)]);
            }
            if (position < coordinates) {
                return ReadGoodCoordinates(line, ply.normals[static_cast<std::size_t>(position - counts[0])]);
            }
            return ReadGoodPolygon(line, ply.polygons[static_cast<std::size_t>(position - coordinates)]);
        },
        reading.whileReading);
    if (!read) {
        clear();
        return false;
    }
    ply.complete = true;
    return true;
}

}  // namespace

void ParsePlyText(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, const LineReading& reading) {
    FileParser parser(ply.path, diagnostics);
    DataLineReader reader(text);
    DataLine countLine;
    std::int64_t counts[3] = {};
    if (!parser.ReadHeader(reader, "@PLY940102", 3, "vertices, normals, polygons", counts, countLine)) return;
    ply.countLine = countLine.number;

    // The lines are read in one pass, but the counts must agree with them
    // before anything is taken from it: lines of three numbers are vertices
    // and normals, lines of nine fields polygons. The lines' own faults are
    // reported only when they do.
    const std::int64_t coordinates = SumOfCounts(counts[0], counts[1]);
    const std::int64_t all = SumOfCounts(coordinates, counts[2]);
    if (ReadPlyInPieces(reader, counts, reading, ply)) return;
    ReserveFor(ply.vertices, counts[0], text, 6);  // "0 0 0" and its line end
    ReserveFor(ply.normals, counts[1], text, 6);
    ReserveFor(ply.polygons, counts[2], text, 18);
    base::Diagnostics faults;
    FileParser lineFaults(ply.path, faults);
    std::vector<std::string_view> buffer;
    std::int64_t coordinateLines = 0;
    std::int64_t polygonLines = 0;
    std::int64_t otherLines = 0;
    DataLine line;
    for (std::int64_t position = 0; reader.Next(line); ++position) {
        std::size_t fields = 0;
        bool good = true;
        if (position < coordinates) {
            bool isVertex = position < counts[0];
            fields = ReadCoordinates(line, (isVertex ? ply.vertices : ply.normals).emplace_back(), buffer, good);
            if (!good) {
                lineFaults.Error(line.number, std::string(isVertex ? "expected a vertex" : "expected a normal") +
                                                  " (three numbers), found " + QuotedExcerpt(TrimBlanks(line.text)));
            }
        } else if (position < all) {
            PlyPolygon& polygon = ply.polygons.emplace_back();
            fields = ReadPolygon(line, polygon, buffer, good);
            if (!good) {
                lineFaults.Error(
                    line.number,
                    "expected a polygon (a hexadecimal flag, four vertex and four normal indices), found " +
                        QuotedExcerpt(TrimBlanks(line.text)));
            }
            polygon.type = TypeOf(polygon.flag);
        } else {
            fields = CountFields(line.text);  // beyond the counts: they disagree
        }
        (fields == 3 ? coordinateLines : fields == 9 ? polygonLines : otherLines) += 1;
    }
    std::int64_t dataLines = coordinateLines + polygonLines + otherLines;
    if (dataLines != all || (otherLines == 0 && (coordinateLines != coordinates || polygonLines != counts[2]))) {
        ply.vertices.clear();
        ply.normals.clear();
        ply.polygons.clear();
        std::string found = Plural(coordinateLines, "line", "lines") + " of three numbers and " +
                            Plural(polygonLines, "polygon line", "polygon lines");
        if (otherLines > 0) found += " and " + Plural(otherLines, "other line", "other lines");
        parser.Error(ply.countLine, "the count line gives " + Plural(counts[0], "vertex", "vertices") + ", " +
                                        Plural(counts[1], "normal", "normals") + " and " +
                                        Plural(counts[2], "polygon", "polygons") + ", but " + found + " follow");
        return;
    }
    ply.complete = faults.empty();
    diagnostics.insert(diagnostics.end(), std::make_move_iterator(faults.begin()),
                       std::make_move_iterator(faults.end()));
}

void ParsePlyText(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, std::size_t threads) {
    base::Workers workers(base::ThreadsFor(threads));
    ParsePlyText(text, ply, diagnostics, LineReading{workers});
}

void ParsePlyTextInPieces(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, std::size_t threads,
                          std::size_t pieceBytes) {
    base::Workers workers(std::max<std::size_t>(threads, 2));
    ParsePlyText(text, ply, diagnostics, LineReading{workers, pieceBytes, 0});
}

}  // namespace rsdset
