// The text of an RSD set's files as their readers take it: data lines
// (split at LF, a CR before it dropped, comments and blank lines skipped),
// their blank- or tab-separated fields, and the numbers in them, read alike
// in any locale. Every line of a file of millions passes through these, so
// they are defined here, where the readers inline them.
#pragma once

#include "base/Diagnostics.h"
#include "rsdset/RsdSet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rsdset {

// A line that carries data: its number in the file and its text.
struct DataLine {
    int number = 0;
    std::string_view text;  // without the line end
};

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

inline std::string_view TrimBlanks(std::string_view text) {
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
inline std::vector<DataLine> SplitDataLines(std::string_view text) {
    std::vector<DataLine> lines;
    DataLineReader reader(text);
    for (DataLine line; reader.Next(line);) lines.push_back(line);
    return lines;
}

// The fields of a line, into buffer, which the caller keeps for the next
// line so that a file's lines take no allocation each.
inline std::span<const std::string_view> SplitFields(const DataLine& line, std::vector<std::string_view>& buffer) {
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
inline std::size_t CountFields(std::string_view text) {
    std::size_t fields = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        fields += !IsBlank(text[at]) && (at == 0 || IsBlank(text[at - 1]));
    }
    return fields;
}

// Quotes text from a file in a message, shortened where it is long.
inline std::string QuotedExcerpt(std::string_view text) {
    constexpr std::size_t kLongest = 60;
    if (text.size() > kLongest) return "\"" + std::string(text.substr(0, kLongest - 3)) + "...\"";
    return "\"" + std::string(text) + "\"";
}

inline bool ParseInteger(std::string_view text, std::int64_t& value) {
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
inline bool ParseFlag(std::string_view text, std::uint32_t& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value, 16);
    return !text.empty() && text.front() != '-' && result.ec == std::errc() && result.ptr == end;
}

// "%f" numbers and numbers with exponents alike, independent of the locale.
inline bool ParseReal(std::string_view text, double& value) {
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
inline bool ParsePolygonList(std::string_view text, int line, Spans& spans, std::string& error) {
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

// The findings of one file, each naming it, and the version line and count
// line that every file of a set starts with.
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

// The most items of at least minimum bytes, line end included, that text
// could hold: a count the file states is not trusted with more memory.
inline std::int64_t MostItems(std::string_view text, std::size_t minimum) {
    return static_cast<std::int64_t>(text.size() / minimum + 1);
}

// Capacity for a count the file states, or for as many items as the text could
// hold where that is fewer.
template <typename T>
inline void ReserveFor(std::vector<T>& items, std::int64_t count, std::string_view text, std::size_t minimum) {
    items.reserve(static_cast<std::size_t>(std::min(count, MostItems(text, minimum))));
}

// The sum of counts from a count line, held at the largest int64 where it
// would pass it: no file has that many lines, so such counts never agree.
inline std::int64_t SumOfCounts(std::int64_t a, std::int64_t b) {
    return a > INT64_MAX - b ? INT64_MAX : a + b;
}

}  // namespace rsdset
