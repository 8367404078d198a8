#include "rsdset/MatReader.h"

#include "base/Text.h"
#include "rsdset/LinePieces.h"
#include "rsdset/LineReader.h"

#include <array>

namespace rsdset {
namespace {

using base::Plural;

struct MaterialShape {
    char type;
    std::size_t values;
    bool textured;
    int colours;  // colour triples after the texture values, or alone
    const char* layout;
};

// The values behind each type letter.
constexpr MaterialShape kMaterialShapes[] = {
    {'C', 3, false, 1, "R G B"},
    {'G', 12, false, 4, "R G B for each of four corners"},
    {'T', 9, true, 0, "a texture number and U V for each of four corners"},
    {'D', 12, true, 1, "a texture number, U V for each of four corners, then R G B"},
    {'H', 21, true, 4, "a texture number, U V for each of four corners, then R G B for each corner"},
};

using MaterialValues = std::array<std::int64_t, 21>;  // H, the longest, takes 21

// The values of a line, each checked to fit 32 bits, into the entry.
void TakeValues(const MaterialShape& shape, const MaterialValues& numbers, MatEntry& entry) {
    std::size_t next = 0;
    auto take = [&numbers, &next] { return static_cast<int>(numbers[next++]); };
    if (shape.textured) {
        entry.texture = take();
        for (TexturePoint& point : entry.points) {
            point.u = take();
            point.v = take();
        }
    }
    for (int k = 0; k < shape.colours; ++k) {
        entry.colours[static_cast<std::size_t>(k)] = {take(), take(), take()};
    }
    // One colour serves all four corners.
    if (shape.colours == 1) entry.colours.fill(entry.colours[0]);
}

// A material line without a fault, read in one pass over its characters:
// polygon numbers, a flag of bits 0 to 5, F or G, a type letter and exactly
// its values. false for anything else, whose fault the field-by-field
// reading then reports.
bool ReadMaterial(const DataLine& line, MatEntry& entry) {
    NumberRun run(line.text);
    std::string error;
    if (!ParsePolygonList(run.Field(), line.number, entry.polygons, error)) return false;
    if (!run.Flag(entry.flag) || entry.flag > 0x3Fu) return false;
    std::string_view shading = run.Field();
    if (shading != "F" && shading != "G") return false;
    entry.shading = shading[0];
    std::string_view type = run.Field();
    const MaterialShape* shape = nullptr;
    for (const MaterialShape& candidate : kMaterialShapes) {
        if (type.size() == 1 && type[0] == candidate.type) shape = &candidate;
    }
    if (shape == nullptr) return false;
    entry.type = shape->type;
    // Left unset, as the type's values fill it before they are taken: the
    // clearing of 21 numbers for each of many lines would show.
    MaterialValues numbers;
    for (std::size_t k = 0; k < shape->values; ++k) {
        if (!run.Integer(numbers[k]) || numbers[k] < INT32_MIN || numbers[k] > INT32_MAX) return false;
    }
    if (!run.AtEnd()) return false;
    TakeValues(*shape, numbers, entry);
    return true;
}

// A material line field by field, each fault reported; false where the line
// gives no material.
bool ReadMaterialFields(const DataLine& line, std::vector<std::string_view>& buffer, FileParser& parser,
                        MatEntry& entry) {
    std::span<const std::string_view> fields = SplitFields(line, buffer);
    if (fields.size() < 4) {
        parser.Error(line.number, "expected a material (polygons, flag, shading, type and values), found " +
                                      QuotedExcerpt(TrimBlanks(line.text)));
        return false;
    }
    std::string error;
    if (!ParsePolygonList(fields[0], line.number, entry.polygons, error)) {
        parser.Error(line.number, error);
        return false;
    }
    if (!ParseFlag(fields[1], entry.flag)) {
        parser.Error(line.number, QuotedExcerpt(fields[1]) + " is not a hexadecimal flag");
        return false;
    }
    if (entry.flag > 0x3Fu) {
        parser.Error(line.number, "flag " + std::string(fields[1]) + " sets bits above bit 5, which must be 0");
        return false;
    }
    if (fields[2] != "F" && fields[2] != "G") {
        parser.Error(line.number, "shading " + QuotedExcerpt(fields[2]) + " is neither F (flat) nor G (smooth)");
        return false;
    }
    entry.shading = fields[2][0];
    const MaterialShape* shape = nullptr;
    for (const MaterialShape& candidate : kMaterialShapes) {
        if (fields[3].size() == 1 && fields[3][0] == candidate.type) shape = &candidate;
    }
    if (shape == nullptr) {
        parser.Error(line.number, "material type " + QuotedExcerpt(fields[3]) + " is not one of C, G, T, D, H");
        return false;
    }
    entry.type = shape->type;
    // A line needs the values of a quadrangle, even for a triangle; the
    // linker reads no more than those.
    std::size_t values = fields.size() - 4;
    if (values < shape->values) {
        parser.Error(line.number, std::string("type ") + shape->type + " takes " + std::to_string(shape->values) +
                                      " values (" + shape->layout + "), found " + std::to_string(values));
        return false;
    }
    if (values > shape->values) {
        parser.Warning(line.number, std::string("type ") + shape->type + " takes " + std::to_string(shape->values) +
                                        " values (" + shape->layout + "), found " + std::to_string(values) +
                                        ": the rest are ignored");
        values = shape->values;
    }
    MaterialValues numbers{};
    for (std::size_t k = 0; k < values; ++k) {
        if (!ParseInteger(fields[4 + k], numbers[k]) || numbers[k] < INT32_MIN || numbers[k] > INT32_MAX) {
            parser.Error(line.number, QuotedExcerpt(fields[4 + k]) + " is not an integer of 32 bits");
            return false;
        }
    }
    TakeValues(*shape, numbers, entry);
    return true;
}

// A large .mat file of as many good lines as its count gives, read on
// several threads; false, with nothing kept, for any other, whose faults
// the reading line by line then reports.
bool MatInPieces(std::string_view rest, std::int64_t count, const LineReading& reading) {
    return reading.InPieces(rest) && count <= MostItems(rest, 14);  // "0 0 F C 0 0 0" and its line end
}

bool ReadMatInPieces(const DataLineReader& reader, std::int64_t count, const LineReading& reading, MatMaterials& mat) {
    if (!MatInPieces(reader.Rest(), count, reading)) return false;
    // The memory may be taken already (PrepareMatEntries); it is taken here
    // and filled on a thread, as the .ply file's lists are.
    mat.entries.reserve(static_cast<std::size_t>(count));
    const std::function<void()> list[] = {[&] { mat.entries.resize(static_cast<std::size_t>(count)); }};
    LinePieces pieces(reader, reading, list);
    if (pieces.DataLines() != count) {
        mat.entries.clear();
        return false;
    }
    const bool read = pieces.ReadAll(
        [&](std::int64_t position, const DataLine& line) {
            MatEntry& entry = mat.entries[static_cast<std::size_t>(position)];
            entry.line = line.number;
            return ReadMaterial(line, entry);
        },
        reading.whileReading);
    if (!read) {
        mat.entries.clear();
        return false;
    }
    mat.complete = true;
    return true;
}

bool ReadMatHeader(FileParser& parser, DataLineReader& reader, std::int64_t& count, DataLine& countLine) {
    return parser.ReadHeader(reader, "@MAT940801", 1, "the number of material lines", &count, countLine);
}

}  // namespace

void PrepareMatEntries(std::string_view text, MatMaterials& mat, const LineReading& reading) {
    base::Diagnostics unused;
    FileParser parser(mat.path, unused);
    DataLineReader reader(text);
    DataLine countLine;
    std::int64_t count = 0;
    if (!ReadMatHeader(parser, reader, count, countLine) || !MatInPieces(reader.Rest(), count, reading)) return;
    mat.entries.resize(static_cast<std::size_t>(count));
}

void ParseMatText(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics,
                  const LineReading& reading) {
    FileParser parser(mat.path, diagnostics);
    DataLineReader reader(text);
    DataLine countLine;
    std::int64_t count = 0;
    if (!ReadMatHeader(parser, reader, count, countLine)) return;
    mat.countLine = countLine.number;
    mat.count = count;
    if (ReadMatInPieces(reader, count, reading, mat)) return;
    // What the count line says of the lines that follow is reported before
    // their own faults, at this place among the findings, once they are read.
    const std::size_t faults = diagnostics.size();
    std::vector<std::string_view> buffer;
    ReserveFor(mat.entries, count, text, 14);  // "0 0 F C 0 0 0" and its line end
    // The linker reads as many material lines as the count gives, and no more.
    std::int64_t following = 0;
    DataLine line;
    for (; following < count && reader.Next(line); ++following) {
        // Each line is read into its place in the list, not copied there.
        // The place starts as a copy of a blank entry, which compilers make
        // with a few wide stores, where clearing it takes a slower string
        // instruction: it shows, over tens of thousands of lines.
        static const MatEntry kBlank;
        MatEntry& entry = mat.entries.emplace_back(kBlank);
        entry.line = line.number;
        if (ReadMaterial(line, entry)) continue;
        entry = {};
        entry.line = line.number;
        if (!ReadMaterialFields(line, buffer, parser, entry)) mat.entries.pop_back();
    }
    // A line that could not be read leaves its polygons without a material;
    // the checker would only repeat the fault.
    mat.complete = std::none_of(diagnostics.begin() + static_cast<std::ptrdiff_t>(faults), diagnostics.end(),
                                [](const base::Diagnostic& found) { return found.severity == base::Severity::Error; });
    if (following < count) {
        diagnostics.insert(diagnostics.begin() + static_cast<std::ptrdiff_t>(faults),
                           {base::Severity::Error, mat.path, mat.countLine,
                            "the count line gives " + Plural(count, "material line", "material lines") + ", but " +
                                std::to_string(following) + " follow"});
    } else if (reader.Next(line)) {
        diagnostics.insert(
            diagnostics.begin() + static_cast<std::ptrdiff_t>(faults),
            {base::Severity::Warning, mat.path, line.number,
             "the count line (line " + std::to_string(mat.countLine) + ") gives " +
                 Plural(count, "material line", "material lines") + ": this line and those after it are ignored"});
    }
}

void ParseMatText(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics, std::size_t threads) {
    base::Workers workers(base::ThreadsFor(threads));
    ParseMatText(text, mat, diagnostics, LineReading{workers});
}

void ParseMatTextInPieces(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics, std::size_t threads,
                          std::size_t pieceBytes) {
    base::Workers workers(std::max<std::size_t>(threads, 2));
    ParseMatText(text, mat, diagnostics, LineReading{workers, pieceBytes, 0});
}

}  // namespace rsdset
