/*
 * Reads the group file from its data lines, held in one vector that the index next walks forward:
 * a group line says how many polygon-number lines to take after it. A fault in this structure ends
 * the reading, since the place of the next group line would be unknown; the groups finished before
 * it stay in grp, and complete is not set. A wrong polygon total is only reported.
 */
#include "rsdset/GrpReader.h"

#include "base/Text.h"
#include "rsdset/LineReader.h"

namespace rsdset {

using base::Plural;

void ParseGrpText(std::string_view text, GrpGroups& grp, base::Diagnostics& diagnostics) {
    FileParser parser(grp.path, diagnostics);
    std::vector<DataLine> lines = SplitDataLines(text);
    std::vector<std::string_view> buffer;
    std::int64_t count = 0;
    if (!parser.ReadHeader(lines, "@GRP940102", 1, "the number of groups", &count)) return;
    // The header took the first two data lines, so lines[1] and lines.back() can be used in the
    // messages below.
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
        // The field count is tested first, as fields - 2 would wrap below zero. The two numbers
        // are taken from the end because the name may itself hold blanks.
        if (fields < 2 || !ParseInteger(items[fields - 2], lineCount) ||
            !ParseInteger(items[fields - 1], group.polygonCount) || lineCount < 0 || group.polygonCount < 0) {
            std::string message = "expected a group line (name, number of lines, number of polygons), found " +
                                  QuotedExcerpt(TrimBlanks(line.text));
            // A lone field after a finished group is most likely one more list than that group
            // announced, so the message points there.
            if (fields == 1 && !grp.groups.empty()) {
                message = "a polygon-number line beyond the group " + QuotedExcerpt(grp.groups.back().name) +
                          ", which gives " +
                          Plural(static_cast<std::int64_t>(grp.groups.back().polygonLines), "line", "lines");
            }
            parser.Error(line.number, message);
            return;
        }
        std::string_view name = line.text;
        // The fields are views into line.text, so the distance between the pointers is where the
        // first number starts. For "left arm 2 10" that is 9, which leaves "left arm" once
        // trimmed. This must come before buffer is reused for the polygon-number lines, which
        // overwrites items.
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
            // A list is a single field, so a blank after a comma, as in "0-3, 7", is refused here.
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
            // Both ends of a span count: "0-3,7" adds 4 and 1, so 5. A polygon listed twice counts
            // twice.
            for (const PolygonSpan& span : spans) listed += span.last - span.first + 1;
            group.polygons.insert(group.polygons.end(), spans.begin(), spans.end());
        }
        // The lines were read as announced, so the place in the file is still known: the group is
        // kept and reading goes on.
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
    // Reached only when the count of groups and the lines agree to the end of the file; a wrong
    // polygon total does not prevent it.
    grp.complete = true;
}

}  // namespace rsdset
