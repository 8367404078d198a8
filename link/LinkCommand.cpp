/*
 * Turns the words of a link command into options, then carries out the link they describe and
 * reports on it. Argument files are expanded first into one flat list, which is read left to
 * right, so a scale or translation reaches the sets named after it. Running the options links the
 * sets in memory, prints notes and diagnostics, and writes the output only when no error was
 * found. Parsing reports failure as a message, empty on success, while running gives an exit code.
 * A second entry skips the parsing and links a single set to a model beside it.
 */
#include "link/LinkCommand.h"

#include "base/Text.h"
#include "fileio/WholeFile.h"
#include "link/Linker.h"
#include "rsdset/FileLookup.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace linker {
namespace {

namespace fs = std::filesystem;

// Argument files may name more argument files; a loop among them ends here.
constexpr int kDeepestArgumentFile = 8;

// The whole text must be one finite number: "1.5x" fails because parsing stops before the end, and
// "inf" and "nan", which from_chars accepts, fail the last test. A leading plus or blank is
// refused too. value may have changed even when the result is false.
bool ParseNumber(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

// The size test asks for at least one character before the ending, so ".arg" alone is an ordinary
// word. Setting bit 0x20 folds ASCII capitals to small letters, so "A.ARG" matches too.
bool EndsWithArg(std::string_view argument) {
    if (argument.size() < 5) return false;
    std::string_view tail = argument.substr(argument.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'a' && (tail[2] | 0x20) == 'r' && (tail[3] | 0x20) == 'g';
}

// An argument file's arguments: separated by blanks, tabs and line ends;
// double quotes keep a name with blanks together.
std::vector<std::string> SplitArgumentFile(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (at < text.size()) {
        while (at < text.size() && blank(text[at])) ++at;
        // Blanks at the end of the text stop here, or they would add an empty last word.
        if (at == text.size()) break;
        std::string word;
        bool quoted = false;
        while (at < text.size() && (quoted || !blank(text[at]))) {
            // A quote only switches the state and is dropped, wherever it stands in a word: a"b
            // c"d gives ab cd, and "" gives an empty word. A quote left open runs to the end of
            // the text.
            if (text[at] == '"') {
                quoted = !quoted;
            } else {
                word += text[at];
            }
            ++at;
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Depth first, so that a file's words take the place of its name and keep their order relative to
// the options around it. The command line is depth 0; files nest eight deep, and a ninth is
// refused. On an error, expanded keeps the words gathered so far.
std::string ExpandArguments(std::span<const std::string_view> arguments, std::vector<std::string>& expanded,
                            int depth) {
    for (std::string_view argument : arguments) {
        if (!EndsWithArg(argument)) {
            expanded.emplace_back(argument);
            continue;
        }
        if (depth >= kDeepestArgumentFile) {
            return "link: " + std::string(argument) + ": argument files nest deeper than " +
                   std::to_string(kDeepestArgumentFile) + " (does one name itself?)";
        }
        fileio::MappedFile text;
        std::string error;
        if (!rsdset::MapWholeFile(fs::path(std::string(argument)), text, error)) {
            return "link: " + std::string(argument) + ": cannot read the argument file: " + error;
        }
        std::vector<std::string> words = SplitArgumentFile(rsdset::TextOf(text));
        // The views point into words, which must outlive the nested call; expanded receives
        // copies.
        std::vector<std::string_view> views(words.begin(), words.end());
        std::string nested = ExpandArguments(views, expanded, depth + 1);
        if (!nested.empty()) return nested;
    }
    return {};
}

bool IsFile(const fs::path& path) {
    // With an error code the query does not throw; a path that cannot be examined counts as no
    // file.
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

// A model named without an extension gets .rsd; one not found as named is
// looked for under RSD/.
std::string ResolveSetPath(std::string name) {
    if (fs::path(name).extension().empty()) name += ".rsd";
    if (!IsFile(name)) {
        fs::path underRsd = fs::path("RSD") / name;
        if (IsFile(underRsd)) return underRsd.string();
    }
    // Found in neither place, the name goes back with no error raised here.
    return name;
}

std::string Hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

}  // namespace

// Returns an empty string on success. After an error, options may be partly filled. --help does
// not end the loop, so a bad argument after it is still reported.
std::string ParseLinkArguments(std::span<const std::string_view> arguments, LinkOptions& options, bool& help) {
    help = false;
    std::vector<std::string> expanded;
    if (std::string error = ExpandArguments(arguments, expanded, 0); !error.empty()) return error;
    // Copied into each set as it is named and never reset: in "-s 2 a -t 1 0 0 b" both sets get
    // scale 2, and only b gets the translation.
    SetPlacement placement;
    std::string unused;  // the last -s or -t that no set has followed yet
    for (std::size_t i = 0; i < expanded.size(); ++i) {
        // Still names the option after i moves on to its values, as expanded does not change in
        // this loop.
        const std::string& argument = expanded[i];
        auto value = [&](std::size_t count, const char* what, std::string& error) -> bool {
            // The words left after this one: with 5 words and i at 2, two are left, so -t is
            // refused.
            if (expanded.size() - i - 1 < count) {
                error = "link: " + argument + " needs " + what;
                return false;
            }
            return true;
        };
        std::string error;
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "-v") {
            options.verbose = true;
        } else if (argument == "--info" || argument == "-info") {
            options.info = true;
        } else if (argument == "--keep-uv") {
            options.edgeUv = EdgeUv::Keep;
        } else if (argument == "--quads") {
            options.quadrangles = true;
        } else if (argument.starts_with("-o")) {
            std::string name = argument.substr(2);
            if (name.empty()) {
                if (!value(1, "a file name: OUT.tmd", error)) return error;
                name = expanded[++i];
            }
            // Catches an empty name given as a word of its own, such as "" in an argument file.
            if (name.empty()) return "link: -o needs a file name";
            options.output = name;
        } else if (argument == "-s") {
            if (!value(1, "a scale factor", error)) return error;
            double factor = 0;
            if (!ParseNumber(expanded[++i], factor) || factor <= 0) {
                return "link: -s takes a scale factor above 0, not " + expanded[i];
            }
            placement.scale = factor;
            placement.scaled = true;
            unused = "-s " + expanded[i];
        } else if (argument == "-t") {
            if (!value(3, "three numbers: X Y Z", error)) return error;
            // Values are taken by position, so a negative number is not mistaken for an option.
            for (double& axis : placement.translation) {
                if (!ParseNumber(expanded[++i], axis)) {
                    return "link: -t takes three numbers, X Y Z, not " + expanded[i];
                }
            }
            unused = "-t " + expanded[i - 2] + " " + expanded[i - 1] + " " + expanded[i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            return "link: unknown option " + argument;
        } else {
            options.sets.push_back({ResolveSetPath(argument), placement});
            unused.clear();
        }
    }
    if (!unused.empty()) {
        options.notes.push_back("link: warning: " + unused +
                                " applies to no set: -s and -t apply to the sets named after them");
    }
    // Asking for help excuses the missing set.
    if (!help && options.sets.empty()) return "link: SET.rsd is needed";
    return {};
}

// Returns 0 when the model is written, 1 when writing fails and 2 when the link is refused.
int RunLink(const LinkOptions& options) {
    for (const std::string& note : options.notes) std::fprintf(stderr, "%s\n", note.c_str());
    LinkResult result = LinkSets(options);
    // A mistyped -o must not replace one of the files the model comes from.
    for (const std::string& input : result.inputs) {
        std::error_code unknown;
        // Compares the files themselves, so another spelling of the path or a link to the file is
        // caught. An output that does not exist yet gives false.
        if (!input.empty() && fs::equivalent(options.output, input, unknown)) {
            std::fprintf(stderr, "%s: not written: the link would write over %s\n", options.output.c_str(),
                         input.c_str());
            return 2;
        }
    }
    std::size_t errors = 0;
    for (const base::Diagnostic& diagnostic : result.diagnostics) {
        std::fprintf(stderr, "%s\n", base::FormatDiagnostic(diagnostic).c_str());
        // Warnings are printed but do not hold back the output.
        if (diagnostic.severity == base::Severity::Error) ++errors;
    }
    if (errors > 0) {
        std::fprintf(stderr, "%s: not written: %zu error%s\n", options.output.c_str(), errors, errors == 1 ? "" : "s");
        return 2;
    }
    for (std::size_t o = 0; o < result.model.objects.size(); ++o) {
        const consoleformats::TmdObject& object = result.model.objects[o];
        if (options.verbose) {
            // Summaries are matched to objects by position, so there must be one for each object.
            const ObjectSummary& summary = result.summaries[o];
            if (const std::optional<rsdset::QuadrangleCounts>& merged = summary.quadrangles) {
                // Each quadrangle stands for two triangles: 4 quadrangles made from 10 triangles
                // are reported as 8 of the 10 merged.
                std::printf(
                    "object %zu: %s: %zu of %s merged into %s\n", o, summary.path.c_str(), 2 * merged->quadrangles,
                    base::Plural(static_cast<std::int64_t>(merged->triangles), "triangle", "triangles").c_str(),
                    base::Plural(static_cast<std::int64_t>(merged->quadrangles), "quadrangle", "quadrangles").c_str());
            }
            std::printf(
                "object %zu: %s: %zu vertices, %zu normals, %zu primitives; scale exponent %d; "
                "x %d to %d, y %d to %d, z %d to %d\n",
                o, summary.path.c_str(), object.vertices.size(), object.normals.size(), object.primitives.size(),
                summary.scaleExponent, summary.low[0], summary.high[0], summary.low[1], summary.high[1], summary.low[2],
                summary.high[2]);
        }
        if (!options.info) continue;
        for (std::size_t p = 0; p < object.primitives.size(); ++p) {
            const consoleformats::TmdPrimitive& primitive = object.primitives[p];
            std::printf("object %zu primitive %zu: mode %s flag %s ilen %zu olen %u: %s\n", o, p,
                        Hex2(primitive.mode).c_str(), Hex2(primitive.flag).c_str(), primitive.words.size(),
                        unsigned{primitive.olen}, consoleformats::DescribeTmdPrimitive(primitive).c_str());
        }
    }
    // The model is written as its bytes are made, never held whole.
    std::size_t written = 0;
    const auto produce = [&result, &written](const fileio::BlockSink& sink) {
        return consoleformats::WriteTmdInBlocks(result.model, [&sink, &written](std::span<const std::uint8_t> block) {
            written += block.size();
            return sink(block);
        });
    };
    if (std::string error; !fileio::WriteWholeFileInBlocks(options.output, produce, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (options.verbose) std::printf("%s: %zu bytes\n", options.output.c_str(), written);
    return 0;
}

int LinkExportedSet(const std::string& rsdPath) {
    LinkOptions options;
    options.sets.push_back({rsdPath, SetPlacement{}});
    // A path ending in car.rsd gives car.tmd in the same directory.
    options.output = fs::path(rsdPath).replace_extension(".tmd").string();
    return RunLink(options);
}

}  // namespace linker
