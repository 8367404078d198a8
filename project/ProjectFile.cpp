// The one file that talks to toml++: the project file's text into the
// structs of ProjectFile.h, every key checked by name and type.
#include "project/ProjectFile.h"

#include "fileio/WholeFile.h"

// Must stand before the include. With exceptions off, toml::parse returns a result that holds
// either the table or an error, which is what ParseProjectFile tests; with them on, a syntax error
// would be thrown instead.
#define TOML_EXCEPTIONS 0
// Nothing here writes TOML out, so the library's printing code is left out.
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>

namespace project {
namespace {

namespace fs = std::filesystem;

// A key's place for messages: "models.ship.quads", "reserved[1].x"; a part
// that is no bare TOML key is quoted.
std::string KeyPart(std::string_view key) {
    // all_of is true for an empty range, so an empty key needs its own test to come out as "" in
    // quotes. The cast matters because isalnum is undefined for a negative char, which a UTF-8
    // byte may be.
    const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
    });
    if (bare) return std::string(key);
    std::string quoted = "\"";
    for (char c : key) {
        // Quotes and backslashes are escaped as in a TOML basic string, so the key a"b is shown as
        // "a\"b".
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// An empty parent stands for the root table, whose keys get no leading dot.
std::string Child(const std::string& parent, std::string_view key) {
    return parent.empty() ? KeyPart(key) : parent + "." + KeyPart(key);
}

// The index counts from 0: reserved[1] is the second area in the file.
std::string Element(const std::string& parent, std::size_t index) {
    return parent + "[" + std::to_string(index) + "]";
}

// How messages call what a value is.
std::string Describe(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a number with a fraction";
        case toml::node_type::boolean:
            // A boolean is named by its value, so a message reads "expected a string, not true".
            return node.as_boolean()->get() ? "true" : "false";
        case toml::node_type::date:
            return "a date";
        case toml::node_type::time:
            return "a time";
        case toml::node_type::date_time:
            return "a date and time";
        case toml::node_type::none:
            break;
    }
    return "nothing";
}

// The library counts lines in 32 unsigned bits, so the number is capped at the largest int before
// the cast; otherwise a huge one could turn negative.
int LineOf(const toml::source_region& region) {
    return static_cast<int>(std::min<std::uint32_t>(region.begin.line, std::numeric_limits<int>::max()));
}

// The number of single-letter edits from one key to another, for "did you
// mean" in messages.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // One row of the usual edit distance table is enough. After round i, row[j] is the distance
    // from the first i letters of a to the first j letters of b. For "quad" against "quads" the
    // last row is 4 3 2 1 0 1, so the answer is 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Keeps the previous round's row[j - 1], which the loop below has overwritten by the time
        // it is needed.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // The cheapest of dropping a letter of a, adding a letter of b, and keeping or
            // replacing one. Here row[j] is still the previous round's value while row[j - 1] is
            // already this round's. Two swapped neighbours cost 2, as there is no step for a swap.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    // Has to come first: with a text shorter than the ending, the start position computed below
    // would lie before the text.
    if (text.size() < ending.size()) return false;
    return std::equal(
        ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
}

// Judges by the ending alone, in either letter case. Whether the file exists or can be read is not
// looked at here.
bool IsModelFile(std::string_view file) {
    return EndsWithIgnoringCase(file, ".ms3d") || EndsWithIgnoringCase(file, ".obj") ||
           EndsWithIgnoringCase(file, ".gltf") || EndsWithIgnoringCase(file, ".glb");
}

// A name of the output folder's files: letters, digits, '-' and '_'.
bool IsFileName(std::string_view name) {
    // The ranges are spelled out, where isalnum would depend on the locale. A dot or a slash is
    // refused, so a name can bring neither an ending nor a folder of its own. The empty name needs
    // its own test, as all_of passes it.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Carries what each reading step needs: the file's path for messages, its folder for relative
// paths, and the record of errors. The typed readers report a bad value themselves and return
// nothing, so a caller just notes that the value is missing and goes on; one run can then report
// many mistakes.
class Reader {
public:
    Reader(const std::string& path, std::string folder, base::Diagnostics& diagnostics)
        : m_path(path), m_folder(std::move(folder)), m_record(diagnostics) {}

    bool Refused() const { return m_record.Refused(); }

    void Error(const toml::source_region& at, const std::string& key, const std::string& message) {
        // An empty key is for a message about the file as a whole, such as a syntax error; it then
        // has no "key: " in front.
        m_record.Error(m_path, LineOf(at), key.empty() ? message : key + ": " + message);
    }
    void Expected(const toml::node& node, const std::string& key, const std::string& what) {
        Error(node.source(), key, "expected " + what + ", not " + Describe(node));
    }

    // Each key of the table that is not among the known ones is an error,
    // with the nearest known key where one is near.
    void RefuseUnknownKeys(const toml::table& table, const std::string& at, const std::vector<std::string_view>& known,
                           std::string_view hint = {}) {
        for (auto&& [key, value] : table) {
            if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
            std::string message = "unknown key";
            std::string_view nearest;
            // Near: at most one edit in three letters.
            std::size_t best = std::max<std::size_t>(1, key.str().size() / 3) + 1;
            // The limit starts one above the edits allowed, since the test below is strict.
            // "colors" has 6 letters, so 2 edits are allowed, best starts at 3, and "colours" at
            // distance 1 is suggested. "qauds" has 5 letters, so 1 edit is allowed, and "quads" at
            // distance 2 is not.
            for (std::string_view candidate : known) {
                const std::size_t distance = EditDistance(key.str(), candidate);
                // Being strict, this keeps the earlier of two equally near keys, so the order of
                // known decides a tie.
                if (distance < best) {
                    best = distance;
                    nearest = candidate;
                }
            }
            // The hint is a fallback for when no known key is near. At the root, "quads" resembles
            // none of the keys there, so the message says where export options belong.
            if (!nearest.empty()) {
                message += "; did you mean " + std::string(nearest) + "?";
            } else if (!hint.empty()) {
                message += " (" + std::string(hint) + ")";
            }
            // Reported at the key, not its value, and the loop goes on to the table's other keys.
            Error(key.source(), Child(at, key.str()), message);
        }
    }

    // Types are taken strictly: 1 or "true" in quotes is refused, not converted.
    std::optional<bool> Boolean(const toml::node& node, const std::string& key) {
        if (const auto* value = node.as_boolean()) return value->get();
        Expected(node, key, "true or false");
        return std::nullopt;
    }
    std::optional<std::string> String(const toml::node& node, const std::string& key) {
        if (node.is_string()) return node.value<std::string>();
        Expected(node, key, "a string");
        return std::nullopt;
    }
    // A whole number from low to high.
    std::optional<int> Integer(const toml::node& node, const std::string& key, std::int64_t low, std::int64_t high) {
        const std::string range = "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
        // A number written with a fraction is another TOML type, so 4.0 is refused even where 4 is
        // allowed.
        const auto* value = node.as_integer();
        if (value == nullptr) {
            Expected(node, key, range);
            return std::nullopt;
        }
        // The range is checked on the 64-bit value, before the cast to int. Were it cast first,
        // 4294967300 would typically become 4 and pass. The cast below relies on callers giving
        // bounds that fit an int.
        if (value->get() < low || value->get() > high) {
            Error(node.source(), key, "expected " + range + ", not " + std::to_string(value->get()));
            return std::nullopt;
        }
        return static_cast<int>(value->get());
    }
    // A finite number above 0, whole or not.
    std::optional<double> Positive(const toml::node& node, const std::string& key) {
        double number = 0;
        // Integers are taken too, so scale = 2 means the same as scale = 2.0.
        if (const auto* integer = node.as_integer()) {
            number = static_cast<double>(integer->get());
        } else if (const auto* floating = node.as_floating_point()) {
            number = floating->get();
        } else {
            Expected(node, key, "a number above 0");
            return std::nullopt;
        }
        // TOML can write inf and nan as numbers, and neither is usable as a size or a factor;
        // isfinite turns both away.
        if (!std::isfinite(number) || !(number > 0)) {
            Error(node.source(), key, "expected a number above 0");
            return std::nullopt;
        }
        return number;
    }

    // A path the project file gives, from its folder.
    std::string Resolve(const std::string& path) const {
        // The path is tidied as text, without touching the disk, so it need not exist and links
        // are not followed. From the folder "projects", "../art/ship.obj" becomes "art/ship.obj".
        // With an empty folder the path stays relative to the current directory.
        const fs::path given(path);
        if (given.is_absolute() || m_folder.empty()) return given.lexically_normal().string();
        return (fs::path(m_folder) / given).lexically_normal().string();
    }

private:
    // A reference, not a copy: the path given to the constructor must outlive the reader. The
    // folder below is held by value.
    const std::string& m_path;
    std::string m_folder;
    base::DiagnosticRecorder m_record;
};

// The option keys, which [defaults] and every model's table take.
struct OptionKey {
    std::string_view name;
    // Reads the value into the settings; false where it is refused.
    std::function<bool(Reader&, const toml::node&, const std::string& key, ExportSettings&)> read;
};

// Makes the read function for a plain yes-or-no option from the member it sets. A refused value
// leaves the member as it was, so an inherited default stays.
std::function<bool(Reader&, const toml::node&, const std::string&, ExportSettings&)> BooleanOption(
    bool ExportSettings::*field) {
    return [field](Reader& reader, const toml::node& node, const std::string& key, ExportSettings& settings) {
        const std::optional<bool> value = reader.Boolean(node, key);
        if (value) settings.*field = *value;
        return value.has_value();
    };
}

// The single list behind both the known-key checks and the reading, so an option added here is at
// once accepted in [defaults] and in every model's table. It is built on the first call and kept,
// which lets the name lists below hand out views into it.
const std::vector<OptionKey>& OptionKeys() {
    static const std::vector<OptionKey> keys = {
        {"bpp",
         [](Reader& reader, const toml::node& node, const std::string& key, ExportSettings& settings) {
             // "auto" is stored as 0, which cannot clash with a given depth, since 0 itself is
             // refused below. Another string, even "8", falls through to the error.
             if (const auto* text = node.as_string(); text != nullptr && text->get() == "auto") {
                 settings.bitsPerPixel = 0;
                 return true;
             }
             const auto* integer = node.as_integer();
             // Compared as the 64-bit value, so the cast below meets nothing but 4, 8 or 16.
             if (integer == nullptr || (integer->get() != 4 && integer->get() != 8 && integer->get() != 16)) {
                 reader.Error(node.source(), key,
                              "expected 4, 8, 16 or \"auto\", not " +
                                  (integer != nullptr ? std::to_string(integer->get()) : Describe(node)));
                 return false;
             }
             settings.bitsPerPixel = static_cast<int>(integer->get());
             return true;
         }},
        {"quads", BooleanOption(&ExportSettings::quads)},
        {"scale",
         [](Reader& reader, const toml::node& node, const std::string& key, ExportSettings& settings) {
             const std::optional<double> scale = reader.Positive(node, key);
             if (!scale) return false;
             settings.scale = *scale;
             // The settings of a model start as a copy of the defaults, so a fit inherited from
             // there must be cleared. With fit = 200 in [defaults] and scale = 2 in a model, that
             // model ends with scale 2 and no fit.
             settings.fit.reset();
             return true;
         }},
        {"fit",
         [](Reader& reader, const toml::node& node, const std::string& key, ExportSettings& settings) {
             const std::optional<double> fit = reader.Positive(node, key);
             if (!fit) return false;
             settings.fit = *fit;
             // The reverse case: an inherited scale goes back to 1, so that it does not stand
             // beside the fit given here.
             settings.scale = 1.0;
             return true;
         }},
        {"max-polygons",
         [](Reader& reader, const toml::node& node, const std::string& key, ExportSettings& settings) {
             const std::optional<int> count = reader.Integer(node, key, 0, std::numeric_limits<std::int32_t>::max());
             if (count) settings.maxPolygons = *count;
             return count.has_value();
         }},
        {"vertex-colours", BooleanOption(&ExportSettings::vertexColours)},
        {"texture-size",
         [](Reader& reader, const toml::node& node, const std::string& key, ExportSettings& settings) {
             const std::optional<int> size = reader.Integer(node, key, 1, consoleformats::kPageTexels);
             if (size) settings.textureSize = *size;
             return size.has_value();
         }},
        {"texture-folders",
         [](Reader& reader, const toml::node& node, const std::string& key, ExportSettings& settings) {
             const toml::array* folders = node.as_array();
             if (folders == nullptr) {
                 reader.Expected(node, key, "an array of folders");
                 return false;
             }
             // Gathered apart and moved into the settings when every element was good, so a bad
             // list leaves the inherited folders untouched.
             std::vector<std::string> resolved;
             bool whole = true;
             for (std::size_t i = 0; i < folders->size(); ++i) {
                 const std::optional<std::string> folder = reader.String((*folders)[i], Element(key, i));
                 // An empty string needs an error of its own, because Resolve would turn it into
                 // the project's own folder. Where there is no string at all, String has already
                 // reported it.
                 if (folder && folder->empty()) {
                     reader.Error((*folders)[i].source(), Element(key, i), "expected a folder, not \"\"");
                     whole = false;
                 } else if (folder) {
                     resolved.push_back(reader.Resolve(*folder));
                 } else {
                     whole = false;
                 }
             }
             // Replaces the inherited list and does not add to it: an empty array in a model's
             // table clears the folders of [defaults].
             if (whole) settings.textureFolders = std::move(resolved);
             return whole;
         }},
        {"as-is", BooleanOption(&ExportSettings::asIs)},
        {"textures", BooleanOption(&ExportSettings::textures)},
        {"colours", BooleanOption(&ExportSettings::colours)},
        {"smooth", BooleanOption(&ExportSettings::smooth)},
        {"groups", BooleanOption(&ExportSettings::groups)},
        {"link", BooleanOption(&ExportSettings::link)},
    };
    return keys;
}

std::vector<std::string_view> OptionKeyNames() {
    std::vector<std::string_view> names;
    for (const OptionKey& key : OptionKeys()) names.push_back(key.name);
    return names;
}

// The option keys plus "file", which belongs to a model alone; in [defaults] it is therefore an
// unknown key.
std::vector<std::string_view> ModelKeyNames() {
    std::vector<std::string_view> names{"file"};
    for (const OptionKey& key : OptionKeys()) names.push_back(key.name);
    return names;
}

// Reads the option keys of a table over settings; other keys are left to
// the caller. scale and fit are one choice: a table gives at most one.
void ReadOptions(Reader& reader, const toml::table& table, const std::string& at, ExportSettings& settings) {
    const toml::node* scale = table.get("scale");
    const toml::node* fit = table.get("fit");
    if (scale != nullptr && fit != nullptr) {
        const bool scaleLater = scale->source().begin.line > fit->source().begin.line;
        reader.Error((scaleLater ? scale : fit)->source(), Child(at, scaleLater ? "scale" : "fit"),
                     "scale and fit both given: fit makes the model's largest side that long, scale multiplies it; "
                     "give one");
    }
    // Options are read in the order of OptionKeys, not of the file, and a key that is absent
    // leaves its setting alone. The result of read is not needed here, since a refused value has
    // already been reported.
    for (const OptionKey& option : OptionKeys()) {
        if (const toml::node* node = table.get(option.name))
            option.read(reader, *node, Child(at, option.name), settings);
    }
}

// A null result means the error has been reported, so callers simply skip the value.
const toml::table* TableOrError(Reader& reader, const toml::node& node, const std::string& key) {
    const toml::table* table = node.as_table();
    if (table == nullptr) reader.Expected(node, key, "a table");
    return table;
}

// The tables of a table in the order they stand in the file.
std::vector<std::pair<const toml::key*, const toml::node*>> InFileOrder(const toml::table& table) {
    std::vector<std::pair<const toml::key*, const toml::node*>> entries;
    // The library keeps a table sorted by key, so going through it gives "boat" before "ship"
    // whichever was written first. The pointers lead into the parsed table, which must outlive the
    // list.
    for (auto&& [key, value] : table) entries.emplace_back(&key, &value);
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const toml::source_position& left = a.first->source().begin;
        const toml::source_position& right = b.first->source().begin;
        // The column decides between entries on one line, as in models = { ship = "a.obj", boat =
        // "b.obj" }.
        return left.line != right.line ? left.line < right.line : left.column < right.column;
    });
    return entries;
}

void ReadReservedAreas(Reader& reader, const toml::node& node, Project& project) {
    const toml::array* areas = node.as_array();
    if (areas == nullptr) {
        reader.Expected(node, "reserved", "an array of areas ({ x = 640, y = 0, width = 64, height = 256 })");
        return;
    }
    for (std::size_t i = 0; i < areas->size(); ++i) {
        const std::string at = Element("reserved", i);
        const toml::table* area = TableOrError(reader, (*areas)[i], at);
        if (area == nullptr) continue;
        reader.RefuseUnknownKeys(*area, at, {"name", "x", "y", "width", "height"});
        ReservedArea reserved;
        // Turns false at the first mistake while reading goes on, so that all the mistakes of an
        // area show in one run. An area with a mistake is dropped and the others are kept.
        bool whole = true;
        if (const toml::node* name = area->get("name")) {
            const std::optional<std::string> text = reader.String(*name, Child(at, "name"));
            whole = whole && text.has_value();
            if (text) reserved.name = *text;
        }
        // Ties each key to the member it fills and its own range. A position may be 0 but must lie
        // below the size of video memory; a width or height is at least 1 and may span all of it.
        const struct {
            const char* key;
            int consoleformats::VramRect::*field;
            int low;
            int high;
        } fields[] = {
            {"x", &consoleformats::VramRect::x, 0, consoleformats::kVramWidth - 1},
            {"y", &consoleformats::VramRect::y, 0, consoleformats::kVramHeight - 1},
            {"width", &consoleformats::VramRect::width, 1, consoleformats::kVramWidth},
            {"height", &consoleformats::VramRect::height, 1, consoleformats::kVramHeight},
        };
        for (const auto& field : fields) {
            const toml::node* value = area->get(field.key);
            if (value == nullptr) {
                // A missing key has no place in the file, so the error points at the area's table.
                reader.Error(area->source(), at, std::string("no ") + field.key + " given");
                whole = false;
                continue;
            }
            const std::optional<int> number = reader.Integer(*value, Child(at, field.key), field.low, field.high);
            whole = whole && number.has_value();
            if (number) reserved.rect.*field.field = *number;
        }
        // Must come before the edge test, which would otherwise judge a rectangle with some
        // numbers not filled in and add a misleading second error.
        if (!whole) continue;
        // The ranges above check each number alone; this checks them together. x = 1000 with width
        // = 64 passes both ranges but would end at 1064, beyond 1024.
        if (!reserved.rect.InsideVram()) {
            reader.Error(
                area->source(), at,
                "reaches past the edge of video memory (1024 x 512 units): " + std::to_string(reserved.rect.x) + "," +
                    std::to_string(reserved.rect.y) + ", " + std::to_string(reserved.rect.width) + " x " +
                    std::to_string(reserved.rect.height) + " units");
            continue;
        }
        project.reserved.push_back(std::move(reserved));
    }
}

// The names the output folder's files take, which must differ ignoring
// letter case (the console's linker finds files so) and '-' against '_'.
class Names {
public:
    // False, with an error, where the name is no file name or is taken.
    bool Claim(Reader& reader, const toml::key& key, const std::string& at, std::string_view what) {
        // A name refused here is not recorded, so it cannot clash with a later one.
        if (!IsFileName(key.str())) {
            reader.Error(
                key.source(), at,
                std::string(what) + " is named with letters, digits, '-' and '_' only: its files are named so");
            return false;
        }
        // Names are compared by identifier: "Ship-1" and "ship_1" both become SHIP_1. On a clash
        // emplace keeps the first entry, so taken->second is the place of the name that came
        // first, which the message quotes.
        const auto [taken, fresh] = m_claimed.emplace(IdentifierOf(key.str()), at);
        if (!fresh) {
            reader.Error(key.source(), at,
                         "the same name as " + taken->second +
                             " (names that differ only in letter case, or in '-' against '_', would name the same "
                             "files)");
            return false;
        }
        return true;
    }

private:
    std::map<std::string, std::string> m_claimed;  // identifier to the key that took it
};

void ReadModels(Reader& reader, const toml::table& models, Project& project, Names& names) {
    for (const auto& [key, node] : InFileOrder(models)) {
        const std::string at = Child("models", key->str());
        ModelEntry model;
        // Where errors about the file point: the value itself in the short form, or the value of
        // "file" once the table turns out to have one.
        const toml::node* fileNode = node;
        model.name = std::string(key->str());
        model.line = LineOf(key->source());
        // Starts from the defaults, so ReadOptions below changes just what the model's own table
        // gives. [defaults] must have been read by now.
        model.settings = project.defaults;
        // A refused name does not end the work on this model: its table is still checked for other
        // mistakes.
        bool whole = names.Claim(reader, *key, at, "a model");
        if (node->is_string()) {
            model.file = node->value<std::string>().value_or("");  // the short form: ship = "ship.ms3d"
        } else if (const toml::table* table = node->as_table()) {
            reader.RefuseUnknownKeys(*table, at, ModelKeyNames());
            ReadOptions(reader, *table, at, model.settings);
            if (const toml::node* given = table->get("file")) {
                fileNode = given;
                const std::optional<std::string> text = reader.String(*given, Child(at, "file"));
                whole = whole && text.has_value();
                model.file = text.value_or("");
            } else {
                reader.Error(key->source(), at, "no file given (file = \"" + model.name + ".ms3d\")");
                whole = false;
            }
        } else {
            reader.Expected(*node, at, "a table or the model's file");
            continue;
        }
        const std::string fileAt = node->is_string() ? at : Child(at, "file");
        // The file is judged only if nothing failed before. A missing or mistyped "file" leaves an
        // empty string here and would otherwise be reported twice.
        if (whole && model.file.empty()) {
            reader.Error(fileNode->source(), fileAt, "expected the model's file, not \"\"");
            whole = false;
        } else if (whole && !IsModelFile(model.file)) {
            reader.Error(fileNode->source(), fileAt,
                         "\"" + model.file + "\" is not a model file this program reads (.ms3d, .obj, .gltf or .glb)");
            whole = false;
        }
        // Errors in the options do not clear whole, so a model with a bad option is still listed
        // and a TMD can still find it by name.
        if (!whole) continue;
        // model.file stays as written and model.path is the form resolved from the project's
        // folder. Nothing here checks that the file exists.
        model.path = reader.Resolve(model.file);
        project.models.push_back(std::move(model));
    }
}

// Each name in a TMD is looked up in project.models, so ReadModels must have run before. The short
// form gives the array directly and the long form holds it under "models"; both end in list and
// listAt and share the checks that follow.
void ReadTmds(Reader& reader, const toml::table& tmds, Project& project, Names& names) {
    for (const auto& [key, node] : InFileOrder(tmds)) {
        const std::string at = Child("tmd", key->str());
        TmdEntry tmd;
        tmd.name = std::string(key->str());
        tmd.line = LineOf(key->source());
        bool whole = names.Claim(reader, *key, at, "a TMD");
        const toml::node* list = node;
        std::string listAt = at;
        if (const toml::table* table = node->as_table()) {
            reader.RefuseUnknownKeys(*table, at, {"models"});
            list = table->get("models");
            listAt = Child(at, "models");
            if (list == nullptr) {
                reader.Error(key->source(), at, "no models given (models = [\"ship\", \"boat\"])");
                continue;
            }
        }
        const toml::array* models = list->as_array();
        // An empty list is refused as well, so every TMD kept has at least one model.
        if (models == nullptr || models->empty()) {
            reader.Expected(*list, listAt, "an array of the models' names, in the order of the TMD's objects");
            continue;
        }
        for (std::size_t i = 0; i < models->size(); ++i) {
            const std::string elementAt = Element(listAt, i);
            const toml::node& element = (*models)[i];
            const std::optional<std::string> name = reader.String(element, elementAt);
            if (!name) {
                whole = false;
                continue;
            }
            // The match is exact, letter case included: "Ship" does not find a model named "ship",
            // though Names would not let the two stand side by side.
            const bool known = std::any_of(project.models.begin(), project.models.end(),
                                           [&name](const ModelEntry& model) { return model.name == *name; });
            if (!known) {
                reader.Error(element.source(), elementAt, "no model is named \"" + *name + "\"");
                whole = false;
            } else if (std::find(tmd.models.begin(), tmd.models.end(), *name) != tmd.models.end()) {
                reader.Error(element.source(), elementAt, "\"" + *name + "\" is listed twice");
                whole = false;
            }
            // A name that was refused is added too, without effect, because whole is then false
            // and the entry is dropped below.
            tmd.models.push_back(*name);
        }
        if (whole) project.tmds.push_back(std::move(tmd));
    }
}

// Every key is optional, and one that is absent or refused leaves what project already holds. The
// order matters in three places: [defaults] before the models that copy them, and the models
// before the TMDs that name them.
void ReadProject(Reader& reader, const toml::table& root, Project& project) {
    reader.RefuseUnknownKeys(root, "",
                             {"output", "display", "vram-from", "reserved", "header", "defaults", "models", "tmd"},
                             "the export options go in [defaults] or a model's table");
    // The default is set first, so it also stands when the given output is refused.
    project.output = reader.Resolve("out");
    if (const toml::node* output = root.get("output")) {
        if (std::optional<std::string> folder = reader.String(*output, "output")) {
            if (folder->empty()) {
                reader.Error(output->source(), "output", "expected a folder, not \"\"");
            } else {
                project.output = reader.Resolve(*folder);
            }
        }
    }
    if (const toml::node* display = root.get("display")) {
        if (std::optional<std::string> mode = reader.String(*display, "display")) {
            const std::optional<vram::DisplayArea> area = vram::ParseDisplayArea(*mode);
            if (area) {
                project.display = *area;
            } else {
                reader.Error(display->source(), "display",
                             "expected the display mode as \"WxH\", at most \"1024x512\", not \"" + *mode + "\"");
            }
        }
    }
    if (const toml::node* column = root.get("vram-from")) {
        if (std::optional<int> x = reader.Integer(*column, "vram-from", 0, consoleformats::kVramWidth - 1))
            project.vramFrom = *x;
    }
    if (const toml::node* reserved = root.get("reserved")) ReadReservedAreas(reader, *reserved, project);
    if (const toml::node* header = root.get("header")) {
        if (std::optional<std::string> name = reader.String(*header, "header")) {
            // The name without its last two characters: "places.h" gives "places". ".h" alone
            // gives an empty stem, which IsFileName refuses, and so does "inc/places.h" because of
            // its slash.
            const std::string stem = name->size() > 2 ? name->substr(0, name->size() - 2) : "";
            if (!EndsWithIgnoringCase(*name, ".h") || !IsFileName(stem)) {
                reader.Error(header->source(), "header",
                             "expected a file name in the output folder ending in .h, of letters, digits, '-' and '_', "
                             "not \"" +
                                 *name + "\"");
            } else {
                project.header = *name;
            }
        }
    }
    if (const toml::node* defaults = root.get("defaults")) {
        if (const toml::table* table = TableOrError(reader, *defaults, "defaults")) {
            reader.RefuseUnknownKeys(*table, "defaults", OptionKeyNames());
            ReadOptions(reader, *table, "defaults", project.defaults);
        }
    }
    // One set for both tables, since their files share the output folder: a TMD may not take the
    // name of a model.
    Names names;
    if (const toml::node* models = root.get("models")) {
        if (const toml::table* table = TableOrError(reader, *models, "models"))
            ReadModels(reader, *table, project, names);
    }
    if (const toml::node* tmds = root.get("tmd")) {
        if (const toml::table* table = TableOrError(reader, *tmds, "tmd")) ReadTmds(reader, *table, project, names);
    }
}

}  // namespace

bool ParseProjectFile(std::string_view text, const std::string& path, Project& project,
                      base::Diagnostics& diagnostics) {
    // Clears whatever the caller's project held, so nothing of an earlier read stays. After a
    // failure it holds the parts that were accepted, not a complete project.
    project = Project{};
    project.path = path;
    // Empty for a bare file name such as "game.toml"; Resolve then leaves paths relative to the
    // current directory.
    project.folder = fs::path(path).parent_path().string();
    Reader reader(path, project.folder, diagnostics);
    toml::parse_result parsed = toml::parse(text, std::string_view(path));
    // After a syntax error there is no table to read, so this one error is all that is reported.
    if (!parsed) {
        std::string description(parsed.error().description());
        if (!description.empty())
            description[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(description[0])));
        reader.Error(parsed.error().source(), "", "not valid TOML: " + description);
        return false;
    }
    // Marks where this file's errors begin, so the sort below leaves alone those the caller
    // already had in the list. The sort is stable: errors on one line keep the order in which they
    // were found.
    const std::size_t first = diagnostics.size();
    ReadProject(reader, parsed.table(), project);
    // By line, as a reader goes through the file; keys are read table by table.
    std::stable_sort(diagnostics.begin() + static_cast<std::ptrdiff_t>(first), diagnostics.end(),
                     [](const base::Diagnostic& a, const base::Diagnostic& b) { return a.line < b.line; });
    return !reader.Refused();
}

bool ReadProjectFile(const std::string& path, Project& project, base::Diagnostics& diagnostics) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!fileio::ReadWholeFile(path, bytes, error)) {
        diagnostics.push_back({base::Severity::Error, "", 0, error});
        return false;
    }
    // A view into bytes, which must live until parsing is done. The size is given explicitly, so
    // the text needs no closing zero, and an empty file is an empty text, which is valid TOML
    // without keys.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ParseProjectFile(text, path, project, diagnostics);
}

// Different names can give one identifier: "deck-2" and "Deck_2" both become DECK_2. Names::Claim
// uses this to refuse such pairs, so a change here also changes which names count as the same.
std::string IdentifierOf(std::string_view name) {
    std::string identifier;
    for (char c : name) {
        identifier += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return identifier;
}

}  // namespace project
