/*
 * Checks the four files of a set line by line against the export options, in the order .rsd, .ply,
 * .mat, .grp. The order matters: the texture count found in the first and the polygon total found
 * in the second travel in SetFacts and bound what the later two may hold. Each file is read whole
 * into a Lines cursor that keeps its first fault and hands out empty lines afterwards, so the
 * checks ask Failed before they judge a line. The first file at fault ends the run.
 */
#include "fuzz/FileSetCheck.h"

#include "plugin/PathNames.h"
#include "rsd/HeaderComment.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The words of a line, split on single blanks; an empty word (two blanks in a
// row, or a blank at either end) stays in the list so that it fails to parse.
std::vector<std::string_view> WordsOf(std::string_view line) {
    // Never returned empty: an empty line gives one empty word, so words[0] can be read without a
    // test. "3  4" gives "3", "" and "4".
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = line.find(' ', start);
        // At the last word blank is npos, and substr cuts the oversized length down to what is
        // left of the line.
        words.push_back(line.substr(start, blank - start));
        if (blank == std::string_view::npos) return words;
        start = blank + 1;
    }
}

// A decimal integer as "%d" writes one, inside the 32-bit range.
std::optional<std::int64_t> ParseInteger(std::string_view word) {
    // from_chars would take "007", "-0" and "-05", which "%d" never writes, so they are refused
    // beforehand; "0" alone passes.
    if (word.empty() || word == "-" || (word.size() > 1 && word[0] == '0') || word.substr(0, 2) == "-0") {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end must be reached as well, or "12x" would pass as 12.
    if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return value;
}

// A finite number as "%f" writes one: digits, a dot and six decimals.
bool IsFixedPoint(std::string_view word) {
    if (!word.empty() && word[0] == '-') word.remove_prefix(1);
    const std::size_t dot = word.find('.');
    // The dot and six decimals make 7 characters: "-1.500000" loses its sign, its dot is at 1 and
    // 8 - 1 = 7. "nan" and "inf" have no dot, and ".500000" has no digit before it.
    if (dot == 0 || dot == std::string_view::npos || word.size() - dot != 7) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (i != dot && (word[i] < '0' || word[i] > '9')) return false;
    }
    return true;
}

// One file's lines, read in order; the first fault found sticks and ends the
// check of that file.
class Lines {
public:
    Lines(std::string name, std::string content) : m_name(std::move(name)), m_content(std::move(content)) {
        // Once this holds, Next finds a line end for each line it starts. Empty content passes
        // here and fails at the first Next.
        if (!m_content.empty() && m_content.back() != '\n') m_error = m_name + ": does not end with a line end";
    }

    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // Names the line handed out last, so a fault must be told before the following line is
    // fetched. Later faults are dropped, being possibly mere results of the first.
    void Fail(const std::string& what) {
        if (m_error.empty()) m_error = m_name + ": line " + std::to_string(m_number) + ": " + what;
    }

    // The next line without its line end; empty after a fault.
    std::string_view Next() {
        // The view given back points into m_content and is good only as long as this object lives.
        if (Failed()) return {};
        if (m_position >= m_content.size()) {
            // Counted on, so that the message names the line that is missing rather than the last
            // one present.
            ++m_number;
            Fail("missing: the file ends early");
            return {};
        }
        const std::size_t end = m_content.find('\n', m_position);
        std::string_view line(m_content.data() + m_position, end - m_position);
        m_position = end + 1;
        ++m_number;
        return line;
    }

    void Expect(std::string_view text) {
        const std::string_view line = Next();
        if (!Failed() && line != text)
            Fail("\"" + std::string(line) + "\" where \"" + std::string(text) + "\" belongs");
    }

    // The next line as one count of at least 0.
    std::int64_t Count() {
        // The result means something only while Failed is false: "12x" comes back as 0, but "-3"
        // comes back as -3. Neither lets a caller's loop run.
        const std::string_view line = Next();
        const std::optional<std::int64_t> value = ParseInteger(line);
        if (!Failed() && (!value || *value < 0)) Fail("\"" + std::string(line) + "\" is not a count");
        return value.value_or(0);
    }

    void ExpectEnd() {
        // After the last line the position is one past its line end, which is the content's size.
        // The number moves on to name the first surplus line.
        if (!Failed() && m_position != m_content.size()) {
            ++m_number;
            Fail("more lines than the file counts");
        }
    }

private:
    std::string m_name;
    std::string m_content;
    std::size_t m_position = 0;
    int m_number = 0;
    std::string m_error;
};

// The header comment and the format line that open every file of the set.
void ExpectHeader(Lines& lines, std::string_view formatLine) {
    std::string_view header = HeaderComment;
    // Next gives lines without their line end, so the header is compared without its last
    // character.
    header.remove_suffix(1);
    lines.Expect(header);
    lines.Expect(formatLine);
}

// What one file's check gives the next: the .rsd its texture count, the .ply
// its polygon total.
struct SetFacts {
    std::int64_t textureCount = 0;
    std::int64_t polygonTotal = 0;
};

void CheckRsd(Lines& lines, const std::string& title, ExportOptions options, SetFacts& facts) {
    ExpectHeader(lines, "@RSD940102");
    lines.Expect("PLY=" + title + ".ply");
    lines.Expect("MAT=" + title + ".mat");
    lines.Expect("GRP=" + title + ".grp");
    lines.Expect("# Number of Texture Files");
    const std::string_view ntex = lines.Next();
    // Without this, a fault met earlier would go on to be judged as an empty NTEX line.
    if (lines.Failed()) return;
    const std::optional<std::int64_t> count =
        ntex.substr(0, 5) == "NTEX=" ? ParseInteger(ntex.substr(5)) : std::nullopt;
    if (!count || *count < 0 || *count > 8) return lines.Fail("\"" + std::string(ntex) + "\" is not NTEX=0 to 8");
    if ((options & OPT_TEXTURES) == 0 && *count != 0) return lines.Fail("textures listed without the textures option");
    for (std::int64_t k = 0; k < *count && !lines.Failed(); ++k) {
        // For k = 2 the line must begin with "TEX[2]=" and go on: "TEX[2]=hull" passes, "TEX[2]="
        // alone does not. The numbers therefore run from 0 without gaps.
        const std::string prefix = "TEX[" + std::to_string(k) + "]=";
        const std::string_view line = lines.Next();
        if (!lines.Failed() && (line.substr(0, prefix.size()) != prefix || line.size() == prefix.size())) {
            lines.Fail("\"" + std::string(line) + "\" where " + prefix + " and a name belong");
        }
    }
    lines.ExpectEnd();
    facts.textureCount = *count;
}

void CheckPly(Lines& lines, ExportOptions options, SetFacts& facts) {
    ExpectHeader(lines, "@PLY940102");
    lines.Expect("# Number of vert, norm, poly");
    const std::string_view countLine = lines.Next();
    const std::vector<std::string_view> totals = WordsOf(countLine);
    std::int64_t values[3] = {};
    // With other than three words the loop does not run and the values stay 0, so the word count
    // is tested again below. A word that is no count becomes -1, which one test then catches for
    // all three.
    for (std::size_t i = 0; i < 3 && totals.size() == 3; ++i) {
        const std::optional<std::int64_t> value = ParseInteger(totals[i]);
        values[i] = value && *value >= 0 ? *value : -1;
    }
    if (lines.Failed()) return;
    if (totals.size() != 3 || values[0] < 0 || values[1] < 0 || values[2] < 0) {
        return lines.Fail("\"" + std::string(countLine) + "\" is not three counts");
    }
    // Only the totals are compared here; which normal a flat polygon points at is left to the
    // range check.
    if ((options & OPT_SMOOTH_SHADED) == 0 && values[1] != values[2]) {
        return lines.Fail("flat shading needs one normal per polygon");
    }
    const char* const sections[] = {"# Vertex", "# Normal"};
    for (std::size_t section = 0; section < 2; ++section) {
        lines.Expect(sections[section]);
        for (std::int64_t i = 0; i < values[section] && !lines.Failed(); ++i) {
            const std::string_view line = lines.Next();
            const std::vector<std::string_view> words = WordsOf(line);
            if (!lines.Failed() &&
                (words.size() != 3 || !IsFixedPoint(words[0]) || !IsFixedPoint(words[1]) || !IsFixedPoint(words[2]))) {
                lines.Fail("\"" + std::string(line) + "\" is not three finite numbers");
            }
        }
    }
    lines.Expect("# Polygon");
    for (std::int64_t p = 0; p < values[2] && !lines.Failed(); ++p) {
        const std::string_view line = lines.Next();
        const std::vector<std::string_view> words = WordsOf(line);
        // Nine words: 0, three vertex indices, 0, three normal indices, 0. With 8 vertices and 12
        // normals "0 0 1 7 0 11 11 11 0" passes, while a vertex index of 8 fails.
        bool good = words.size() == 9 && words[0] == "0" && words[4] == "0" && words[8] == "0";
        for (std::size_t i : {1, 2, 3, 5, 6, 7}) {
            // A line with too few words must leave before words[i] is read.
            if (!good) break;
            const std::optional<std::int64_t> index = ParseInteger(words[i]);
            // Words 1 to 3 are held against the vertex count, 5 to 7 against the normal count.
            good = index && *index >= 0 && *index < values[i < 4 ? 0 : 1];
        }
        if (!lines.Failed() && !good) lines.Fail("\"" + std::string(line) + "\" is not a polygon of indices in range");
    }
    lines.ExpectEnd();
    facts.polygonTotal = values[2];
}

void CheckMat(Lines& lines, ExportOptions options, const SetFacts& facts) {
    ExpectHeader(lines, "@MAT940801");
    lines.Expect("# Number of items");
    const std::int64_t count = lines.Count();
    // One material line belongs to each polygon, so this total must be the one CheckPly stored.
    if (!lines.Failed() && count != facts.polygonTotal) return lines.Fail("counts other than the polygons");
    lines.Expect("# Materials");
    const std::string_view shading = (options & OPT_SMOOTH_SHADED) != 0 ? "G" : "F";
    for (std::int64_t p = 0; p < count && !lines.Failed(); ++p) {
        std::string_view line = lines.Next();
        // The number and its two blanks are matched and cut off as one piece, since WordsOf would
        // make an empty word of the second blank. This also holds the lines to polygon order, from
        // 0 upwards.
        const std::string number = std::to_string(p) + "  ";
        if (lines.Failed()) break;
        if (line.substr(0, number.size()) != number) {
            lines.Fail("\"" + std::string(line) + "\" does not begin with polygon " + number);
            break;
        }
        const std::vector<std::string_view> words = WordsOf(line.substr(number.size()));
        // Flag, shading, type, then the type's values: C three colours; T a
        // texture number, six coordinates and two zeros; D as T, then colours.
        bool good = words.size() >= 3 && words[1] == shading;
        // Stays 0 for an unknown type, which is then refused. With the three leading words a C
        // line has 6 words, T has 12 and D has 15; "0  0 F C 128 64 32" is a whole flat line for
        // polygon 0.
        std::size_t values = 0;
        if (good && words[2] == "C") values = 3;
        if (good && words[2] == "T") values = 9;
        if (good && words[2] == "D") values = 12;
        good = good && values != 0 && words.size() == 3 + values && words[0] == (words[2] == "T" ? "8" : "0");
        for (std::size_t i = 3; good && i < words.size(); ++i) good = ParseInteger(words[i]).has_value();
        if (good && words[2] != "C") {
            // The loop above has parsed every value, so the optional is filled. Word 3 is the
            // texture, 4 to 9 are the coordinates and 10 and 11 the two zeros.
            const std::int64_t texture = *ParseInteger(words[3]);
            // A textured line needs the textures option, and must be D with the colours option and
            // T without it. A C line is taken under any options.
            good = texture >= 0 && texture < facts.textureCount && words[10] == "0" && words[11] == "0" &&
                   (options & OPT_TEXTURES) != 0 && (words[2] == "D") == ((options & OPT_COLOURS) != 0);
        }
        if (!good) lines.Fail("\"" + std::string(line) + "\" is not a material line for these options");
    }
    lines.ExpectEnd();
}

// A group name is one word that is not a comment.
bool IsGroupName(std::string_view name) {
    if (name.empty() || name[0] == '#') return false;
    for (char c : name) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and would
        // be refused as control characters. They are allowed in names.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

void CheckGrp(Lines& lines, ExportOptions options, const SetFacts& facts) {
    ExpectHeader(lines, "@GRP940102");
    lines.Expect("#Number of Groups");
    const std::int64_t groups = lines.Count();
    // Zero groups are accepted with the option set too; only groups without the option are a
    // fault.
    if (!lines.Failed() && (options & OPT_MAINTAIN_GROUPS) == 0 && groups != 0) {
        return lines.Fail("groups without the groups option");
    }
    // The groups' ranges run on one after the other over all polygons.
    std::int64_t next = 0;
    for (std::int64_t g = 0; g < groups && !lines.Failed(); ++g) {
        const std::string_view nameLine = lines.Next();
        const std::vector<std::string_view> words = WordsOf(nameLine);
        // The number of range lines (one, or none for an empty group), then
        // the number of polygons; -1 where the word is not a count.
        const std::int64_t ranges = words.size() == 3 ? ParseInteger(words[1]).value_or(-1) : -1;
        const std::int64_t polygons = words.size() == 3 ? ParseInteger(words[2]).value_or(-1) : -1;
        if (lines.Failed()) break;
        // A blank inside a name makes more than three words, which leaves both counts at -1 and
        // fails here.
        if (!IsGroupName(words[0]) || polygons < 0 || ranges != (polygons == 0 ? 0 : 1)) {
            lines.Fail("\"" + std::string(nameLine) + "\" is not a group's name line");
            break;
        }
        // An empty group has no range line and does not move next. Groups of 3, 0 and 2 polygons
        // give "0-2", nothing, then "3-4", and next ends at 5.
        if (ranges == 0) continue;
        lines.Expect(std::to_string(next) + "-" + std::to_string(next + polygons - 1));
        next += polygons;
    }
    // The ranges leave no gap and do not overlap, so an equal sum means that each polygon is in
    // exactly one group. A file without groups need not cover any.
    if (!lines.Failed() && groups != 0 && next != facts.polygonTotal) {
        lines.Fail("the groups hold " + std::to_string(next) + " of " + std::to_string(facts.polygonTotal) +
                   " polygons");
    }
    lines.ExpectEnd();
}

}  // namespace

std::string CheckFileSet(const fs::path& rsdPath, ExportOptions options) {
    SetFacts facts;
    const std::string title = FileTitleOf(rsdPath.string());
    // The companions are found from rsdPath, not from the names inside the .rsd, which CheckRsd
    // compares with title.
    const std::string paths[] = {
        rsdPath.string(),
        ReplaceExtension(rsdPath.string(), "ply"),
        ReplaceExtension(rsdPath.string(), "mat"),
        ReplaceExtension(rsdPath.string(), "grp"),
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<std::string> content = ReadWhole(paths[i]);
        if (!content) return paths[i] + ": cannot be read";
        Lines lines(fs::path(paths[i]).filename().string(), *content);
        switch (i) {
            case 0:
                CheckRsd(lines, title, options, facts);
                break;
            case 1:
                CheckPly(lines, options, facts);
                break;
            case 2:
                CheckMat(lines, options, facts);
                break;
            default:
                CheckGrp(lines, options, facts);
                break;
        }
        // Left at once, because the facts a failed check should have stored may still be 0 and
        // would raise false faults in the next file.
        if (lines.Failed()) return lines.Error();
    }
    return {};
}
