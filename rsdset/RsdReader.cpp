#include "rsdset/RsdReader.h"

#include "base/Text.h"
#include "base/Workers.h"
#include "rsdset/FileLookup.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <span>

namespace rsdset {
namespace {

// A line that carries data: its number in the file and its text.
struct DataLine {
    int number = 0;
    std::string_view text;  // without the line end
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Gives a file's data lines one at a time, without storing them: the text
// is split at LF, a CR before it dropped, and lines that are blank or
// comments (a '#' as the first character after any blanks) are skipped.
class DataLineReader {
public:
    // lineBefore: the number of the line before text's first, where text
    // is the rest of a file.
    explicit DataLineReader(std::string_view text, int lineBefore = 0) : m_text(text), m_number(lineBefore) {}

    // The next data line; false at the end of the text.
    bool Next(DataLine& line) {
        while (!m_text.empty()) {
            // memchr finds the line end far faster than a loop over the
            // characters: the files run to millions of them.
            const void* found = std::memchr(m_text.data(), '\n', m_text.size());
            std::size_t length = found == nullptr
                                     ? m_text.size()
                                     : static_cast<std::size_t>(static_cast<const char*>(found) - m_text.data());
            std::string_view text = m_text.substr(0, length);
            m_text.remove_prefix(found == nullptr ? length : length + 1);
            ++m_number;
            if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
            std::size_t first = 0;
            while (first < text.size() && IsBlank(text[first])) ++first;
            if (first == text.size() || text[first] == '#') continue;
            line = {m_number, text};
            return true;
        }
        return false;
    }

    // The text not read yet, and the number of the last line read.
    std::string_view Rest() const { return m_text; }
    int LineNumber() const { return m_number; }

private:
    std::string_view m_text;  // what is left
    int m_number = 0;
};

// Every data line at once, for the short files whose readers look back.
std::vector<DataLine> SplitDataLines(std::string_view text) {
    std::vector<DataLine> lines;
    DataLineReader reader(text);
    for (DataLine line; reader.Next(line);) lines.push_back(line);
    return lines;
}

// The fields of a line, into buffer, which the caller keeps for the next
// line so that a file's lines take no allocation each.
std::span<const std::string_view> SplitFields(const DataLine& line, std::vector<std::string_view>& buffer) {
    buffer.clear();
    std::string_view text = line.text;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        std::size_t start = at;
        while (at < text.size() && !IsBlank(text[at])) ++at;
        if (at > start) buffer.push_back(text.substr(start, at - start));
    }
    return buffer;
}

// The number of blank- or tab-separated fields of a line.
std::size_t CountFields(std::string_view text) {
    std::size_t fields = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        fields += !IsBlank(text[at]) && (at == 0 || IsBlank(text[at - 1]));
    }
    return fields;
}

// Quotes text from a file in a message, shortened where it is long.
std::string QuotedExcerpt(std::string_view text) {
    constexpr std::size_t kLongest = 60;
    if (text.size() > kLongest) return "\"" + std::string(text.substr(0, kLongest - 3)) + "...\"";
    return "\"" + std::string(text) + "\"";
}

bool ParseInteger(std::string_view text, std::int64_t& value) {
    // Most numbers in these files are a few digits: read those directly, the
    // rest (signs, long numbers, faults) by from_chars, which decides alike.
    if (!text.empty() && text.size() <= 18) {
        std::int64_t digits = 0;
        std::size_t at = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') digits = digits * 10 + (text[at++] - '0');
        if (at == text.size()) {
            value = digits;
            return true;
        }
    }
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// Flags are hexadecimal, written without "0x".
bool ParseFlag(std::string_view text, std::uint32_t& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value, 16);
    return !text.empty() && text.front() != '-' && result.ec == std::errc() && result.ptr == end;
}

// "%f" numbers and numbers with exponents alike, independent of the locale.
bool ParseReal(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// Reads the fields of a line that holds nothing but numbers in a single
// pass over its characters, each number parsed where it starts and ended by
// a blank or the line end: the same numbers that ParseReal, ParseInteger
// and ParseFlag take from the split fields, without splitting first.
class NumberRun {
public:
    explicit NumberRun(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    bool Real(double& value) {
        SkipBlanks();
        // The fixed-point numbers an export writes ("-12.500000") are read
        // directly: up to 15 digits make an integer that a double holds
        // exactly, and one division by a power of ten, itself exact, rounds
        // the quotient correctly, to the double that from_chars gives.
        // Anything else is from_chars' to read.
        static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const char* at = m_at;
        const bool negative = at != m_end && *at == '-';
        if (negative) ++at;
        const char* start = at;
        std::uint64_t digits = 0;
        int count = 0;
        int fraction = 0;
        while (at != m_end && *at >= '0' && *at <= '9' && count < 15) digits = digits * 10 + DigitAt(at, count);
        if (at != start && at != m_end && *at == '.') {
            ++at;
            for (; at != m_end && *at >= '0' && *at <= '9' && count < 15; ++fraction) {
                digits = digits * 10 + DigitAt(at, count);
            }
        }
        if (at != start && (at == m_end || IsBlank(*at))) {
            const double magnitude = static_cast<double>(digits) / kPowersOfTen[fraction];
            value = negative ? -magnitude : magnitude;
            m_at = at;
            return true;
        }
        auto result = std::from_chars(m_at, m_end, value, std::chars_format::general);
        return Ended(result) && std::isfinite(value);
    }
    bool Integer(std::int64_t& value) {
        SkipBlanks();
        // A few digits, the usual case, are read directly; anything else by
        // from_chars, which decides alike.
        const char* at = m_at;
        std::int64_t digits = 0;
        while (at != m_end && at - m_at < 18 && *at >= '0' && *at <= '9') digits = digits * 10 + (*at++ - '0');
        if (at != m_at && (at == m_end || IsBlank(*at))) {
            value = digits;
            m_at = at;
            return true;
        }
        return Ended(std::from_chars(m_at, m_end, value));
    }
    // The next field whatever it holds, empty where none is left.
    std::string_view Field() {
        SkipBlanks();
        const char* start = m_at;
        while (m_at != m_end && !IsBlank(*m_at)) ++m_at;
        return {start, static_cast<std::size_t>(m_at - start)};
    }
    bool Flag(std::uint32_t& value) {
        SkipBlanks();
        return m_at != m_end && *m_at != '-' && Ended(std::from_chars(m_at, m_end, value, 16));
    }
    // Nothing but blanks remains.
    bool AtEnd() {
        SkipBlanks();
        return m_at == m_end;
    }

private:
    void SkipBlanks() {
        while (m_at != m_end && IsBlank(*m_at)) ++m_at;
    }
    // The digit at at, stepping past it and counting it.
    static std::uint64_t DigitAt(const char*& at, int& count) {
        ++count;
        return static_cast<std::uint64_t>(*at++ - '0');
    }
    bool Ended(std::from_chars_result result) {
        if (result.ec != std::errc() || (result.ptr != m_end && !IsBlank(*result.ptr))) return false;
        m_at = result.ptr;
        return true;
    }

    const char* m_at;
    const char* m_end;
};

// Polygon numbers: a list of items separated by commas, each a number or an
// inclusive range "first-last".
template <typename Spans>
bool ParsePolygonList(std::string_view text, int line, Spans& spans, std::string& error) {
    spans.clear();
    while (true) {
        std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        std::size_t dash = item.find('-');
        PolygonSpan span;
        span.line = line;
        bool good = dash == std::string_view::npos ? ParseInteger(item, span.first)
                                                   : ParseInteger(item.substr(0, dash), span.first) &&
                                                         ParseInteger(item.substr(dash + 1), span.last);
        if (dash == std::string_view::npos) span.last = span.first;
        // Polygon numbers are kept well inside 32 bits, so that counts of
        // them add up without overflow.
        if (!good || span.first < 0 || span.last < 0 || span.last > INT32_MAX) {
            error = QuotedExcerpt(item) + " is not a polygon number or range";
            return false;
        }
        if (span.last < span.first) {
            error = "the range " + QuotedExcerpt(item) + " runs backwards";
            return false;
        }
        spans.push_back(span);
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

// The lines of a large file are read on several threads, each a run of
// whole lines at a time, into memory this thread allocated: the items land
// where one thread would put them, in the heap that the process prepared.
// A file is split into pieces by its size alone, so that what each line
// gives and where it goes do not depend on the number of threads.
constexpr std::size_t kPieceBytes = 256 * 1024;
// How a large file's lines are read: on the workers, in pieces of about
// pieceBytes, where the file holds at least smallest bytes (below, a second
// thread does not pay).
struct LineReading {
    base::Workers& workers;
    std::size_t pieceBytes = kPieceBytes;
    std::size_t smallest = 2 * kPieceBytes;
    std::function<void()> whileReading = {};  // for this thread, while the helpers read the lines

    bool InPieces(std::string_view text) const { return workers.Threads() > 1 && text.size() >= smallest; }
};

// The rest of a file in pieces of whole lines, each with the number of its
// first line and of the data lines before it.
class LinePieces {
public:
    // Splits the text not yet read and counts each piece's lines, the
    // threads first taking the tasks beside.
    LinePieces(const DataLineReader& reader, const LineReading& reading, std::span<const std::function<void()>> beside)
        : m_workers(reading.workers) {
        const std::size_t pieceBytes = std::max<std::size_t>(reading.pieceBytes, 1);
        const std::string_view text = reader.Rest();
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.size();
            if (text.size() - start > pieceBytes) {
                const std::size_t lineEnd = text.find('\n', start + pieceBytes - 1);
                if (lineEnd != std::string_view::npos) end = lineEnd + 1;
            }
            m_pieces.push_back({text.substr(start, end - start), 0, 0, 0});
            start = end;
        }
        m_workers.Run(beside.size() + m_pieces.size(), [this, beside](std::size_t i) {
            if (i < beside.size()) return beside[i]();
            Piece& piece = m_pieces[i - beside.size()];
            DataLineReader lines(piece.text);
            for (DataLine line; lines.Next(line);) ++piece.dataLines;
            piece.lineBefore = lines.LineNumber();  // its lines, until the sums below
        });
        int lineBefore = reader.LineNumber();
        std::int64_t dataBefore = 0;
        for (Piece& piece : m_pieces) {
            const int lines = piece.lineBefore;
            piece.lineBefore = lineBefore;
            piece.dataBefore = dataBefore;
            lineBefore += lines;
            dataBefore += piece.dataLines;
        }
        m_dataLines = dataBefore;
    }

    std::int64_t DataLines() const { return m_dataLines; }

    // Gives every data line to read(position, line), position counting the
    // data lines from 0, on the threads, this thread first doing alongside;
    // false once a read gives false, after which the rest may be left unread.
    template <typename Read>
    bool ReadAll(const Read& read, const std::function<void()>& alongside) {
        std::atomic<bool> refused{false};
        m_workers.Run(
            m_pieces.size(),
            [&](std::size_t i) {
                const Piece& piece = m_pieces[i];
                DataLineReader lines(piece.text, piece.lineBefore);
                std::int64_t position = piece.dataBefore;
                for (DataLine line; lines.Next(line) && !refused.load(std::memory_order_relaxed); ++position) {
                    if (!read(position, line)) refused = true;
                }
            },
            alongside);
        return !refused;
    }

private:
    struct Piece {
        std::string_view text;
        int lineBefore;
        std::int64_t dataBefore;
        std::int64_t dataLines;
    };
    std::vector<Piece> m_pieces;
    base::Workers& m_workers;
    std::int64_t m_dataLines = 0;
};

class FileParser {
public:
    FileParser(const std::string& path, base::Diagnostics& diagnostics) : m_path(path), m_diagnostics(diagnostics) {}

    void Error(int line, std::string message) {
        m_diagnostics.push_back({base::Severity::Error, m_path, line, std::move(message)});
    }
    void Warning(int line, std::string message) {
        m_diagnostics.push_back({base::Severity::Warning, m_path, line, std::move(message)});
    }

    // The first data line, null where the file has none, must be the
    // version line alone.
    bool ExpectVersion(const DataLine* line, std::string_view version) {
        if (line == nullptr) {
            Error(0, "empty: no " + std::string(version) + " version line");
            return false;
        }
        std::vector<std::string_view> buffer;
        std::span<const std::string_view> fields = SplitFields(*line, buffer);
        if (fields.size() != 1 || fields[0] != version) {
            Error(line->number, "expected the version line " + std::string(version) + ", found " +
                                    QuotedExcerpt(TrimBlanks(line->text)));
            return false;
        }
        return true;
    }

    // A count line of exactly `count` non-negative integers; line is null
    // where the file ends after the line numbered last.
    bool ReadCounts(const DataLine* line, int last, std::size_t count, std::string_view what, std::int64_t* values) {
        if (line == nullptr) {
            Error(last, "the file ends before the count line (" + std::string(what) + ")");
            return false;
        }
        std::vector<std::string_view> buffer;
        std::span<const std::string_view> fields = SplitFields(*line, buffer);
        bool good = fields.size() == count;
        for (std::size_t i = 0; good && i < count; ++i) good = ParseInteger(fields[i], values[i]) && values[i] >= 0;
        if (!good)
            Error(line->number, "expected the count line (" + std::string(what) + "), found " +
                                    QuotedExcerpt(TrimBlanks(line->text)));
        return good;
    }

    // The same for files read line by line: the version line and the count
    // line from reader.
    bool ReadHeader(DataLineReader& reader, std::string_view version, std::size_t count, std::string_view what,
                    std::int64_t* values, DataLine& countLine) {
        DataLine versionLine;
        if (!ExpectVersion(reader.Next(versionLine) ? &versionLine : nullptr, version)) return false;
        return ReadCounts(reader.Next(countLine) ? &countLine : nullptr, versionLine.number, count, what, values);
    }

    // The same, for the files read whole.
    bool ReadHeader(const std::vector<DataLine>& lines, std::string_view version, std::size_t count,
                    std::string_view what, std::int64_t* values) {
        if (!ExpectVersion(lines.empty() ? nullptr : &lines[0], version)) return false;
        return ReadCounts(lines.size() > 1 ? &lines[1] : nullptr, lines.back().number, count, what, values);
    }

private:
    const std::string& m_path;
    base::Diagnostics& m_diagnostics;
};

using base::Plural;

// The most items of at least minimum bytes, line end included, that text
// could hold: a count the file states is not trusted with more room.
std::int64_t MostItems(std::string_view text, std::size_t minimum) {
    return static_cast<std::int64_t>(text.size() / minimum + 1);
}

// Room for a count the file states, or for as many items as the text could
// hold where that is fewer.
template <typename T>
void ReserveFor(std::vector<T>& items, std::int64_t count, std::string_view text, std::size_t minimum) {
    items.reserve(static_cast<std::size_t>(std::min(count, MostItems(text, minimum))));
}

}  // namespace

void ParseRsdText(std::string_view text, RsdSet& set, base::Diagnostics& diagnostics, SetReading reading) {
    FileParser parser(set.path, diagnostics);
    std::vector<DataLine> lines = SplitDataLines(text);
    std::vector<std::string_view> buffer;
    if (!parser.ExpectVersion(lines.empty() ? nullptr : &lines[0], "@RSD940102")) return;
    struct Companion {
        std::string_view key;
        CompanionFile& file;
    };
    Companion companions[] = {{"PLY", set.ply}, {"MAT", set.mat}, {"GRP", set.grp}};
    bool hasNtex = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const DataLine& line = lines[i];
        std::string_view content = TrimBlanks(line.text);
        std::size_t equals = content.find('=');
        std::string_view key = TrimBlanks(content.substr(0, equals));
        std::string_view value =
            equals == std::string_view::npos ? std::string_view() : TrimBlanks(content.substr(equals + 1));
        if (equals == std::string_view::npos) {
            parser.Error(line.number, "expected PLY=, MAT=, GRP=, NTEX= or TEX[n]=, found " + QuotedExcerpt(content));
            continue;
        }
        bool known = false;
        for (Companion& companion : companions) {
            if (key != companion.key) continue;
            known = true;
            if (companion.file.descriptorLine != 0) {
                parser.Error(line.number, "a second " + std::string(key) + "= line (the first is line " +
                                              std::to_string(companion.file.descriptorLine) + ")");
            } else if (value.empty()) {
                parser.Error(line.number, std::string(key) + "= names no file");
            } else {
                companion.file.path = std::string(value);
                companion.file.descriptorLine = line.number;
            }
        }
        if (known) continue;
        if (key == "NTEX") {
            std::int64_t count = 0;
            if (hasNtex) {
                parser.Error(line.number,
                             "a second NTEX= line (the first is line " + std::to_string(set.ntexLine) + ")");
            } else if (!ParseInteger(value, count) || count < 0) {
                parser.Error(line.number, "NTEX= needs a number of textures, found " + QuotedExcerpt(value));
            } else {
                hasNtex = true;
                set.ntex = count;
                set.ntexLine = line.number;
            }
            continue;
        }
        std::int64_t index = 0;
        if (key.size() > 5 && key.substr(0, 4) == "TEX[" && key.back() == ']' &&
            ParseInteger(key.substr(4, key.size() - 5), index) && index >= 0) {
            auto [slot, added] =
                set.textures.try_emplace(index, TextureReference{std::string(value), line.number, {}, {}, {}});
            if (!added) {
                parser.Error(line.number, "a second TEX[" + std::to_string(index) + "]= line (the first is line " +
                                              std::to_string(slot->second.line) + ")");
            } else if (value.empty()) {
                parser.Error(line.number, "TEX[" + std::to_string(index) + "]= names no file");
            }
            continue;
        }
        parser.Error(line.number, "expected PLY=, MAT=, GRP=, NTEX= or TEX[n]=, found " + QuotedExcerpt(content));
    }
    for (Companion& companion : companions) {
        if (companion.file.descriptorLine != 0) continue;
        if (&companion.file == &set.grp && reading == SetReading::WithoutGroups) continue;
        parser.Error(0, "no " + std::string(companion.key) + "= line");
    }
    if (!hasNtex) {
        parser.Error(0, "no NTEX= line");
        return;
    }
    // Every texture below NTEX needs its TEX line, and no TEX line may lie
    // beyond: the missing ones are reported as runs, whatever NTEX says.
    std::int64_t expected = 0;
    auto reportMissing = [&](std::int64_t upTo) {
        if (upTo <= expected) return;
        std::string which = upTo - expected == 1
                                ? "TEX[" + std::to_string(expected) + "]"
                                : "TEX[" + std::to_string(expected) + "] to TEX[" + std::to_string(upTo - 1) + "]";
        parser.Error(set.ntexLine, "NTEX=" + std::to_string(set.ntex) + " but no line names " + which);
    };
    for (const auto& [index, reference] : set.textures) {
        if (index >= set.ntex) {
            parser.Error(reference.line,
                         "texture number " + std::to_string(index) + " is not below NTEX=" + std::to_string(set.ntex));
            continue;
        }
        reportMissing(index);
        expected = index + 1;
    }
    reportMissing(set.ntex);
}
namespace {

// The sum of counts from a count line, held at the largest int64 where it
// would pass it: no file has that many lines, so such counts never agree.
std::int64_t SumOfCounts(std::int64_t a, std::int64_t b) {
    return a > INT64_MAX - b ? INT64_MAX : a + b;
}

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
    // Anything but three good numbers: field by field, as the fault is told.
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
// on several threads; false, with nothing kept, for any other, which the
// reading line by line then tells.
bool ReadPlyInPieces(const DataLineReader& reader, const std::int64_t (&counts)[3], const LineReading& reading,
                     PlyGeometry& ply) {
    const std::string_view rest = reader.Rest();
    if (!reading.InPieces(rest)) return false;
    // The lists are made while the lines are counted, for counts the text
    // could hold: the counting then checks them. Their room is taken here and
    // filled on the threads, one list each: memory a helper took would come
    // from a heap of its own, which is not asked for huge pages.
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

void ParsePly(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, const LineReading& reading) {
    FileParser parser(ply.path, diagnostics);
    DataLineReader reader(text);
    DataLine countLine;
    std::int64_t counts[3] = {};
    if (!parser.ReadHeader(reader, "@PLY940102", 3, "vertices, normals, polygons", counts, countLine)) return;
    ply.countLine = countLine.number;

    // The lines are read in one pass, but the counts must agree with them
    // before anything is taken from it: lines of three numbers are vertices
    // and normals, lines of nine fields polygons. The lines' own faults are
    // told only when they do.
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
// its values. false for anything else, which the field-by-field reading
// then tells.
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

// A material line field by field, each fault told; false where the line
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
// several threads; false, with nothing kept, for any other, which the
// reading line by line then tells.
bool MatInPieces(std::string_view rest, std::int64_t count, const LineReading& reading) {
    return reading.InPieces(rest) && count <= MostItems(rest, 14);  // "0 0 F C 0 0 0" and its line end
}

bool ReadMatInPieces(const DataLineReader& reader, std::int64_t count, const LineReading& reading, MatMaterials& mat) {
    if (!MatInPieces(reader.Rest(), count, reading)) return false;
    // The room may be made already (MakeMatRoom); it is taken here and
    // filled on a thread, as the .ply file's lists are.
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

// The room for a large .mat file's lines, as reading it makes it first,
// made ahead; nothing where its header cannot be read, which the reading
// then tells.
void MakeMatRoom(std::string_view text, MatMaterials& mat, const LineReading& reading) {
    base::Diagnostics unused;
    FileParser parser(mat.path, unused);
    DataLineReader reader(text);
    DataLine countLine;
    std::int64_t count = 0;
    if (!ReadMatHeader(parser, reader, count, countLine) || !MatInPieces(reader.Rest(), count, reading)) return;
    mat.entries.resize(static_cast<std::size_t>(count));
}

void ParseMat(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics, const LineReading& reading) {
    FileParser parser(mat.path, diagnostics);
    DataLineReader reader(text);
    DataLine countLine;
    std::int64_t count = 0;
    if (!ReadMatHeader(parser, reader, count, countLine)) return;
    mat.countLine = countLine.number;
    mat.count = count;
    if (ReadMatInPieces(reader, count, reading, mat)) return;
    // What the count line says of the lines that follow is told before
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

}  // namespace

void ParsePlyText(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, std::size_t threads) {
    base::Workers workers(base::ThreadsFor(threads));
    ParsePly(text, ply, diagnostics, LineReading{workers});
}

void ParseMatText(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics, std::size_t threads) {
    base::Workers workers(base::ThreadsFor(threads));
    ParseMat(text, mat, diagnostics, LineReading{workers});
}

void ParsePlyTextInPieces(std::string_view text, PlyGeometry& ply, base::Diagnostics& diagnostics, std::size_t threads,
                          std::size_t pieceBytes) {
    base::Workers workers(std::max<std::size_t>(threads, 2));
    ParsePly(text, ply, diagnostics, LineReading{workers, pieceBytes, 0});
}

void ParseMatTextInPieces(std::string_view text, MatMaterials& mat, base::Diagnostics& diagnostics, std::size_t threads,
                          std::size_t pieceBytes) {
    base::Workers workers(std::max<std::size_t>(threads, 2));
    ParseMat(text, mat, diagnostics, LineReading{workers, pieceBytes, 0});
}

void ParseGrpText(std::string_view text, GrpGroups& grp, base::Diagnostics& diagnostics) {
    FileParser parser(grp.path, diagnostics);
    std::vector<DataLine> lines = SplitDataLines(text);
    std::vector<std::string_view> buffer;
    std::int64_t count = 0;
    if (!parser.ReadHeader(lines, "@GRP940102", 1, "the number of groups", &count)) return;
    std::size_t next = 2;
    for (std::int64_t g = 0; g < count; ++g) {
        if (next >= lines.size()) {
            parser.Error(lines.back().number, "the file ends after " + std::to_string(g) + " of the " +
                                                  std::to_string(count) + " groups that line " +
                                                  std::to_string(lines[1].number) + " gives");
            return;
        }
        // A group line: the name (blanks allowed), the number of
        // polygon-number lines that follow, the number of polygons.
        const DataLine& line = lines[next++];
        Group group;
        group.line = line.number;
        std::int64_t lineCount = 0;
        std::span<const std::string_view> items = SplitFields(line, buffer);
        std::size_t fields = items.size();
        if (fields < 2 || !ParseInteger(items[fields - 2], lineCount) ||
            !ParseInteger(items[fields - 1], group.polygonCount) || lineCount < 0 || group.polygonCount < 0) {
            std::string message = "expected a group line (name, number of lines, number of polygons), found " +
                                  QuotedExcerpt(TrimBlanks(line.text));
            if (fields == 1 && !grp.groups.empty()) {
                message = "a polygon-number line beyond the group " + QuotedExcerpt(grp.groups.back().name) +
                          ", which gives " +
                          Plural(static_cast<std::int64_t>(grp.groups.back().polygonLines), "line", "lines");
            }
            parser.Error(line.number, message);
            return;
        }
        std::string_view name = line.text;
        name = name.substr(0, static_cast<std::size_t>(items[fields - 2].data() - line.text.data()));
        group.name = std::string(TrimBlanks(name));
        group.polygonLines = lineCount;
        std::int64_t listed = 0;
        for (std::int64_t k = 0; k < lineCount; ++k) {
            if (next >= lines.size()) {
                parser.Error(lines.back().number, "the file ends in the group " + QuotedExcerpt(group.name) +
                                                      ", after " + std::to_string(k) + " of its " +
                                                      std::to_string(lineCount) + " polygon-number lines");
                return;
            }
            const DataLine& numbers = lines[next++];
            std::vector<PolygonSpan> spans;
            std::string error;
            std::span<const std::string_view> numberFields = SplitFields(numbers, buffer);
            if (numberFields.size() != 1) {
                parser.Error(numbers.number, "the group " + QuotedExcerpt(group.name) + " gives " +
                                                 Plural(lineCount, "polygon-number line", "polygon-number lines") +
                                                 ", but this is not one: " + QuotedExcerpt(TrimBlanks(numbers.text)));
                return;
            }
            if (!ParsePolygonList(numberFields[0], numbers.number, spans, error)) {
                parser.Error(numbers.number, error);
                return;
            }
            for (const PolygonSpan& span : spans) listed += span.last - span.first + 1;
            group.polygons.insert(group.polygons.end(), spans.begin(), spans.end());
        }
        if (listed != group.polygonCount) {
            parser.Error(group.line, "the group " + QuotedExcerpt(group.name) + " gives " +
                                         Plural(group.polygonCount, "polygon", "polygons") + ", but its lines list " +
                                         std::to_string(listed));
        }
        grp.groups.push_back(std::move(group));
    }
    if (next < lines.size()) {
        parser.Error(lines[next].number, "a line beyond the " + Plural(count, "group", "groups") + " that line " +
                                             std::to_string(lines[1].number) + " gives");
        return;
    }
    grp.complete = true;
}

namespace {

std::filesystem::path FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path();
}

}  // namespace

RsdSet ReadRsdSet(const std::string& path, base::Diagnostics& diagnostics, SetReading reading) {
    return ReadRsdSet(path, diagnostics, reading, base::WorkersOfTheRun());
}

RsdSet ReadRsdSet(const std::string& path, base::Diagnostics& diagnostics, SetReading reading, base::Workers& workers) {
    RsdSet set;
    set.path = path;
    std::string error;
    {
        fileio::MappedFile file;
        if (!MapWholeFile(path, file, error)) {
            diagnostics.push_back({base::Severity::Error, path, 0, "cannot read: " + error});
            return set;
        }
        ParseRsdText(TextOf(file), set, diagnostics, reading);
    }

    // The linker finds each companion by its base name alone, letter case
    // ignored, beside the descriptor. One found only by the path as written
    // is still read, so that its own faults are reported too.
    std::filesystem::path folder = FolderOf(path);
    // The two large files are read by the same helper threads, which map
    // their pages as they first read them, beside each other.
    const fileio::MappedPages pages =
        workers.Threads() > 1 ? fileio::MappedPages::OnFirstTouch : fileio::MappedPages::AllAtOnce;
    // Finds and maps a companion, telling found what keeps it from being
    // read; false where it cannot be.
    auto open = [&](CompanionFile& companion, fileio::MappedFile& file, base::Diagnostics& found) {
        if (companion.descriptorLine == 0) return false;
        std::string fileName = FileNameOf(companion.path);
        std::optional<std::filesystem::path> where = FindInFolder(folder, fileName);
        if (!where) {
            where = FindRelative(folder, companion.path);
            if (!where) {
                found.push_back(
                    {base::Severity::Error, path, companion.descriptorLine, "cannot find " + companion.path});
                companion.path = (folder / PathFromSetName(companion.path)).string();
                return false;
            }
            found.push_back({base::Severity::Error, path, companion.descriptorLine,
                             "the linker will not find " + companion.path + ": it looks for " + fileName +
                                 " beside the .rsd file only"});
        }
        companion.path = where->string();
        if (!MapWholeFile(*where, file, error, pages)) {
            found.push_back({base::Severity::Error, companion.path, 0, "cannot read: " + error});
            return false;
        }
        return true;
    };
    // The .mat file is opened first, its findings told after the .ply
    // file's, so that this thread can make its room while the helpers read
    // the .ply file's lines.
    const LineReading inPieces{workers};
    fileio::MappedFile plyFile;
    fileio::MappedFile matFile;
    base::Diagnostics matOpening;
    const bool plyOpen = open(set.ply, plyFile, diagnostics);
    const bool matOpen = open(set.mat, matFile, matOpening);
    if (plyOpen) {
        LineReading plyReading = inPieces;
        if (matOpen) plyReading.whileReading = [&] { MakeMatRoom(TextOf(matFile), set.mat, inPieces); };
        ParsePly(TextOf(plyFile), set.ply, diagnostics, plyReading);
    }
    diagnostics.insert(diagnostics.end(), std::make_move_iterator(matOpening.begin()),
                       std::make_move_iterator(matOpening.end()));
    if (matOpen) ParseMat(TextOf(matFile), set.mat, diagnostics, inPieces);
    if (reading == SetReading::WithGroups) {
        fileio::MappedFile grpFile;
        if (open(set.grp, grpFile, diagnostics)) ParseGrpText(TextOf(grpFile), set.grp, diagnostics);
    }
    return set;
}

std::optional<std::filesystem::path> FindTextureImage(const RsdSet& set, const TextureReference& texture,
                                                      TextureFound& how) {
    std::filesystem::path folder = FolderOf(set.path);
    std::string fileName = FileNameOf(texture.name);
    how = TextureFound::WhereTheLinkerLooks;
    if (auto found = FindInFolder(folder, fileName)) return found;
    std::filesystem::path timFolder = (folder.empty() ? std::filesystem::path("..") : folder / "..") / "TIM";
    if (auto found = FindInFolder(timFolder, fileName)) return found;
    how = TextureFound::ByItsPath;
    return FindRelative(folder, texture.name);
}

void ReadTextureImages(RsdSet& set, base::Diagnostics& diagnostics) {
    for (auto& [index, texture] : set.textures) {
        if (index >= set.ntex || texture.name.empty()) continue;
        TextureFound how = TextureFound::WhereTheLinkerLooks;
        std::optional<std::filesystem::path> found = FindTextureImage(set, texture, how);
        if (!found) {
            diagnostics.push_back(
                {base::Severity::Error, set.path, texture.line, "cannot find the TIM image " + texture.name});
            continue;
        }
        if (how == TextureFound::ByItsPath) {
            diagnostics.push_back({base::Severity::Warning, set.path, texture.line,
                                   "the linker will not find " + texture.name + ": it looks for " +
                                       FileNameOf(texture.name) + " beside the .rsd file and in ../TIM only"});
        }
        texture.foundPath = found->string();
        std::string bytes;
        std::string error;
        consoleformats::TimFile file;
        if (!ReadWholeFile(*found, bytes, error)) {
            diagnostics.push_back(
                {base::Severity::Error, set.path, texture.line, texture.foundPath + ": cannot read: " + error});
            continue;
        }
        if (!consoleformats::ParseTim(consoleformats::AsBytes(bytes), file, error)) {
            diagnostics.push_back({base::Severity::Error, set.path, texture.line, texture.foundPath + ": " + error});
            continue;
        }
        texture.image = consoleformats::DecodeTim(file);
        texture.file = std::move(file);
    }
}

}  // namespace rsdset
