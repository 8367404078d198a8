/*
 * Turns the descriptor's text into the companion names, the texture count and the numbered texture
 * references of an RsdSet. After the version line, the lines may come in any order: one pass
 * stores what each gives, and the checks for what is absent wait until the last line is read. Only
 * a wrong version line stops the pass; other faults are reported and reading goes on, so one run
 * can show several.
 */
#include "rsdset/DescriptorReader.h"

#include "rsdset/LineReader.h"

namespace rsdset {

void ParseRsdText(std::string_view text, RsdSet& set, base::Diagnostics& diagnostics, SetReading reading) {
    FileParser parser(set.path, diagnostics);
    std::vector<DataLine> lines = SplitDataLines(text);
    std::vector<std::string_view> buffer;
    if (!parser.ExpectVersion(lines.empty() ? nullptr : &lines[0], "@RSD940102")) return;
    struct Companion {
        std::string_view key;
        CompanionFile& file;
    };
    // Each entry refers to the field in set itself, so filling a companion in the loop fills the
    // set.
    Companion companions[] = {{"PLY", set.ply}, {"MAT", set.mat}, {"GRP", set.grp}};
    bool hasNtex = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const DataLine& line = lines[i];
        std::string_view content = TrimBlanks(line.text);
        std::size_t equals = content.find('=');
        // Only the first '=' splits the line, so a file name may contain another, and blanks
        // around it are dropped: "PLY = a.ply" gives "PLY" and "a.ply".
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
            // Line numbers start at 1, so 0 means not named yet. A line with an empty value leaves
            // it at 0: a later good line still counts, and without one the check after the loop
            // reports the companion too.
            if (companion.file.descriptorLine != 0) {
                parser.Error(line.number, "a second " + std::string(key) + "= line (the first is line " +
                                              std::to_string(companion.file.descriptorLine) + ")");
            } else if (value.empty()) {
                parser.Error(line.number, std::string(key) + "= names no file");
            } else {
                companion.file.name = std::string(value);
                companion.file.path = companion.file.name;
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
                // hasNtex stays false here, so a later valid NTEX= line is still taken.
                parser.Error(line.number, "NTEX= needs a number of textures, found " + QuotedExcerpt(value));
            } else {
                hasNtex = true;
                set.ntex = count;
                set.ntexLine = line.number;
            }
            continue;
        }
        std::int64_t index = 0;
        // The shortest key that fits, "TEX[0]", has 6 characters. In "TEX[12]", 7 long, the number
        // is the 2 characters from position 4. A key with a bad or negative number falls through
        // to the error at the loop's end.
        if (key.size() > 5 && key.substr(0, 4) == "TEX[" && key.back() == ']' &&
            ParseInteger(key.substr(4, key.size() - 5), index) && index >= 0) {
            // The first line for a number wins. An entry goes in even when its value is empty, so
            // that number is not reported again as missing below.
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
        // The address tells which companion this is. A GRP= line that is present is still read in
        // either mode; only its absence is forgiven.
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
    // With NTEX=5 and lines for 0 and 3 only, index 3 reports "TEX[1] to TEX[2]" and the last call
    // reports "TEX[4]".
    auto reportMissing = [&](std::int64_t upTo) {
        if (upTo <= expected) return;
        std::string which = upTo - expected == 1
                                ? "TEX[" + std::to_string(expected) + "]"
                                : "TEX[" + std::to_string(expected) + "] to TEX[" + std::to_string(upTo - 1) + "]";
        parser.Error(set.ntexLine, "NTEX=" + std::to_string(set.ntex) + " but no line names " + which);
    };
    // The runs come out right only because the numbers arrive in ascending order.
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

}  // namespace rsdset
