/*
 * Lists the contents of a TMD model as text. RunTmdInfo reads the file without images and prints
 * either the reader's diagnostics or the text that DescribeTmdModel builds. That text has a line
 * of counts for each object, then a table with its primitives grouped by mode and flag.
 */
#include "check/TmdInfo.h"

#include "base/Text.h"
#include "check/TmdInput.h"

#include <cstdio>
#include <vector>

namespace check {
namespace {

using base::Plural;

// One row of the table: the primitives of one mode and flag.
struct KindRow {
    // Mode and flag alone are the key. The lengths and the kind are taken from the first primitive
    // that opens the row.
    std::uint8_t mode = 0;
    std::uint8_t flag = 0;
    std::size_t ilen = 0;
    std::uint8_t olen = 0;
    std::size_t count = 0;
    std::string kind;
};

}  // namespace

std::string DescribeTmdModel(const std::string& path, const consoleformats::TmdModel& model) {
    std::string text = path + ": " + Plural(model.objects.size(), "object", "objects") + "\n";
    // Holds only the numeric columns; the kind, whose length is not fixed, is appended to the
    // string outside it.
    char line[160];
    for (std::size_t o = 0; o < model.objects.size(); ++o) {
        const consoleformats::TmdObject& object = model.objects[o];
        text += "object " + std::to_string(o) + ": " + Plural(object.vertices.size(), "vertex", "vertices") + ", " +
                Plural(object.normals.size(), "normal", "normals") + ", " +
                Plural(object.primitives.size(), "primitive", "primitives") + ", scale " +
                std::to_string(object.scale) + "\n";
        // Rows in the order their kinds first appear.
        std::vector<KindRow> rows;
        for (const consoleformats::TmdPrimitive& primitive : object.primitives) {
            // Searched afresh for each primitive, because push_back may move the rows and leave an
            // older pointer dangling.
            KindRow* row = nullptr;
            for (KindRow& candidate : rows) {
                if (candidate.mode == primitive.mode && candidate.flag == primitive.flag) row = &candidate;
            }
            if (row == nullptr) {
                // The count starts at 0, since the increment below also counts the primitive that
                // opened the row.
                rows.push_back({primitive.mode, primitive.flag, primitive.words.size(), primitive.olen, 0,
                                consoleformats::DescribeTmdPrimitive(primitive)});
                row = &rows.back();
            }
            ++row->count;
        }
        if (rows.empty()) continue;
        text += "  count  mode  flag  ilen  olen  kind\n";
        for (const KindRow& row : rows) {
            std::snprintf(line, sizeof line, "  %5zu  0x%02X  0x%02X  %4zu  %4u  ", row.count, row.mode, row.flag,
                          row.ilen, static_cast<unsigned>(row.olen));
            text += line + row.kind + "\n";
        }
    }
    return text;
}

int RunTmdInfo(const std::string& path) {
    base::Diagnostics diagnostics;
    const TmdInput input = ReadTmdInput(path, {}, diagnostics);
    if (!input.read) {
        for (const base::Diagnostic& diagnostic : diagnostics) {
            std::fprintf(stderr, "kestrix: %s\n", base::FormatDiagnostic(diagnostic).c_str());
        }
        return 2;
    }
    std::fputs(DescribeTmdModel(path, input.model).c_str(), stdout);
    return 0;
}

}  // namespace check
