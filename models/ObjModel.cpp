// The OBJ reader: tinyobjloader parses the lines and hands each element to
// the callbacks here, which keep the faces with their group, object and
// material, so that the meshes are formed by this file's own rules.
#include "models/ObjModel.h"

#include "models/MeshBuilding.h"
#include "models/TexturePath.h"

#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace models {
namespace {

// The colour of a material that no library describes.
constexpr std::array<float, 4> kDefaultGrey{0.8f, 0.8f, 0.8f, 1.0f};

// Records the group, object and material in force when the face's line was read. The corners are a
// range in ObjReading::corners, from firstCorner to firstCorner + cornerCount - 1.
struct ObjFace {
    std::uint32_t group;     // into names; kNoIndex before the first g
    std::uint32_t object;    // into names; kNoIndex before the first o
    std::uint32_t material;  // into names; kNoIndex before the first usemtl
    std::uint32_t firstCorner;
    std::uint32_t cornerCount;
};

// What the model takes of a library's material.
struct LibraryMaterial {
    std::array<float, 3> diffuse{};
    std::string texture;  // as written, relative to the library's folder
    // Index into ObjReading::libraries; gives the folder against which texture is resolved.
    std::size_t library = 0;
};

struct ObjReading {
    const CompanionReader* readFile = nullptr;
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 2>> texcoords;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::string> names;
    // Index of each name in names. Groups, objects and materials share this one table, so a group
    // and a material of the same name have the same number.
    std::map<std::string, std::uint32_t> nameNumbers;
    std::vector<MeshCorner> corners;
    std::vector<ObjFace> faces;
    std::uint32_t group = kNoIndex;
    std::uint32_t object = kNoIndex;
    std::uint32_t material = kNoIndex;
    // Set by the first g line and not cleared. It decides for the whole file whether meshes follow
    // groups or objects, so it can only be used once parsing is over.
    bool hasGroups = false;
    // Non-empty once the model is refused. OnFace and LibraryReader then do no further work, and
    // DescribeObjModel returns this text.
    std::string error;
    std::vector<LibraryMaterial> materials;
    std::map<std::string, std::size_t> materialNumbers;  // by name: the last definition
    std::vector<std::string> libraries;                  // the .mtl names read, for the texture folders
    // A set, so that a name asked for several times is reported once.
    std::set<std::string> missingLibraries;
    bool textureOptions = false;

    std::uint32_t Name(const std::string& name) {
        // The size before the push is the index the new name will get. A name already known keeps
        // its first number and names stays as it is.
        auto [at, added] = nameNumbers.try_emplace(name, std::uint32_t(names.size()));
        if (added) names.push_back(name);
        return at->second;
    }
};

// Blank-only text gives an empty string. The carriage return counts as blank, so lines of files
// with CRLF ends come out without it.
std::string Trimmed(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// An index as written (1-based, or negative from the end of what is read so
// far) into a 0-based one; nothing when it is out of range.
std::optional<std::uint32_t> ResolveIndex(int written, std::size_t count) {
    // Worked in 64 bits so that neither the cast of count nor the sum can overflow. With 8
    // elements read, 3 gives 2 and -1 gives 7; 0 gives 8 and -9 gives -1, both refused by the
    // range check below.
    long long index = written > 0 ? static_cast<long long>(written) - 1 : static_cast<long long>(count) + written;
    if (index < 0 || index >= static_cast<long long>(count)) return std::nullopt;
    return static_cast<std::uint32_t>(index);
}

// Positions are kept in file order, because faces refer to them by that order. The fourth
// coordinate is dropped.
void OnVertex(void* data, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t) {
    static_cast<ObjReading*>(data)->positions.push_back({x, y, z});
}

void OnNormal(void* data, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z) {
    static_cast<ObjReading*>(data)->normals.push_back({x, y, z});
}

void OnTexcoord(void* data, tinyobj::real_t u, tinyobj::real_t v, tinyobj::real_t) {
    // OBJ's v points up, the host's t down.
    static_cast<ObjReading*>(data)->texcoords.push_back({u, 1.0f - v});
}

// Checks a face and resolves its indices against the elements read so far, so a face that names a
// vertex defined further down is refused. The face itself is added only when all its corners are
// good.
void OnFace(void* data, tinyobj::index_t* indices, int count) {
    ObjReading& reading = *static_cast<ObjReading*>(data);
    // The callback has no way to stop the parser, so later faces still arrive here; skipping them
    // keeps the first error as the one reported.
    if (!reading.error.empty()) return;
    // Counts faces from 1 in file order, not lines.
    const std::string label = "face " + std::to_string(reading.faces.size() + 1);
    if (count < 3) {
        reading.error = label + ": has " + std::to_string(count) + " corners; a face needs 3 or more";
        return;
    }
    // Built before the loop, while the size of corners is still the index of this face's first
    // corner.
    ObjFace face{reading.group, reading.object, reading.material, std::uint32_t(reading.corners.size()),
                 std::uint32_t(count)};
    for (int i = 0; i < count; ++i) {
        const tinyobj::index_t& index = indices[i];
        MeshCorner corner;
        const auto position = ResolveIndex(index.vertex_index, reading.positions.size());
        if (!position) {
            reading.error = label + ": vertex index " + std::to_string(index.vertex_index) + " out of range (" +
                            std::to_string(reading.positions.size()) + " vertices)";
            return;
        }
        corner.position = *position;
        // tinyobjloader passes 0 for an index the corner does not give, as in "7//2"; the corner
        // then keeps MeshCorner's initial value. The position has no such exception: 0 fails
        // ResolveIndex.
        if (index.texcoord_index != 0) {
            const auto texcoord = ResolveIndex(index.texcoord_index, reading.texcoords.size());
            if (!texcoord) {
                reading.error = label + ": texture coordinate index " + std::to_string(index.texcoord_index) +
                                " out of range (" + std::to_string(reading.texcoords.size()) + " coordinates)";
                return;
            }
            corner.texcoord = *texcoord;
        }
        if (index.normal_index != 0) {
            const auto normal = ResolveIndex(index.normal_index, reading.normals.size());
            if (!normal) {
                reading.error = label + ": normal index " + std::to_string(index.normal_index) + " out of range (" +
                                std::to_string(reading.normals.size()) + " normals)";
                return;
            }
            corner.normal = *normal;
        }
        reading.corners.push_back(corner);
    }
    reading.faces.push_back(face);
}

// The unused number is tinyobjloader's own material index, which LibraryReader does not supply.
// Materials are matched by name after parsing instead, and trimming keeps stray blanks from
// spoiling that match.
void OnUseMaterial(void* data, const char* name, int) {
    ObjReading& reading = *static_cast<ObjReading*>(data);
    reading.material = reading.Name(Trimmed(name));
}

// Several names on one g line make one group: "g wall north" gives "wall north". A g without names
// gives the group "default".
void OnGroup(void* data, const char** names, int count) {
    ObjReading& reading = *static_cast<ObjReading*>(data);
    reading.hasGroups = true;
    std::string joined;
    for (int i = 0; i < count; ++i) joined += (i == 0 ? "" : " ") + std::string(names[i]);
    reading.group = reading.Name(joined.empty() ? "default" : joined);
}

void OnObject(void* data, const char* name) {
    ObjReading& reading = *static_cast<ObjReading*>(data);
    const std::string trimmed = Trimmed(name);
    reading.object = reading.Name(trimmed.empty() ? "default" : trimmed);
}

// Whether a map_Kd line of an .mtl library has options before its file name.
bool HasTextureOptions(std::string_view text) {
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string keyword, first;
        // For "map_Kd -s 2 2 1 wood.png" first is "-s", which counts as an option; a lone "-" does
        // not. A line with fewer words leaves first empty.
        words >> keyword >> first;
        if (keyword == "map_Kd" && first.size() > 1 && first[0] == '-') return true;
    }
    return false;
}

// Reads the .mtl libraries that mtllib names, through the model's reader,
// after checking their names.
class LibraryReader : public tinyobj::MaterialReader {
public:
    explicit LibraryReader(ObjReading& reading) : m_reading(reading) {}

    // The mtllib lines as written: tinyobjloader takes a line's words as
    // names to try one by one, but modellers write a file name that holds
    // spaces whole.
    void SetLines(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            // Names without a blank need no entry, as the word tinyobjloader passes is already the
            // whole name. "my model.mtl" is kept under "my", the word that operator() will be
            // asked for first.
            const std::size_t space = line.find_first_of(" \t");
            if (space != std::string::npos) m_lines.emplace(line.substr(0, space), line);
        }
    }

    // Called during parsing with one word of an mtllib line. True tells tinyobjloader that the
    // library is found, so it tries no more words of that line; false makes it go on to the next.
    // The materials go into ObjReading rather than into the parser's own containers.
    bool operator()(const std::string& word, std::vector<tinyobj::material_t>* materials, std::map<std::string, int>*,
                    std::string*, std::string*) override {
        if (!m_reading.error.empty()) return false;
        std::vector<std::uint8_t> bytes;
        std::string name;
        // Whole lines are tried before the bare word: for "my model.mtl", the file of that name
        // comes before a file called "my".
        const auto [first, last] = m_lines.equal_range(word);
        for (auto line = first; line != last && name.empty(); ++line) {
            if (Read(line->second, bytes)) name = line->second;
        }
        if (name.empty()) {
            if (!Read(word, bytes)) {
                // Read also fails when it refuses the name, and has then set the error; only a
                // name that was allowed but could not be read counts as missing.
                if (m_reading.error.empty()) m_reading.missingLibraries.insert(word);
                return false;
            }
            name = word;
        }
        // A library read once, however many names lead to it.
        const std::string normal = std::filesystem::path(name).lexically_normal().generic_string();
        // Compared in normal form, so "./a.mtl" and "a.mtl" are one library. True is returned
        // because the library is there, though nothing is added again.
        if (!m_read.insert(normal).second) return true;
        m_reading.libraries.push_back(name);
        const std::string text(bytes.begin(), bytes.end());
        if (HasTextureOptions(text)) m_reading.textureOptions = true;
        // One material at a time: tinyobjloader's record of a material is
        // nearly 2 KiB, which a library's few bytes per material would
        // otherwise multiply.
        for (const std::string_view part : MaterialParts(text)) {
            // Usually holds one material, but a part can give more, since MaterialParts cuts only
            // where a blank follows newmtl as a space, not as a tab.
            std::vector<tinyobj::material_t> one;
            std::map<std::string, int> oneNumbers;
            std::istringstream stream{std::string(part)};
            std::string warning, error;
            tinyobj::LoadMtl(&oneNumbers, &one, &stream, &warning, &error);
            for (const tinyobj::material_t& material : one) {
                // A part without a newmtl line, such as a comment at the head of the library,
                // gives a material with no name, which no face could use.
                if (material.name.empty()) continue;
                // Must come before the push, while the size is still the new material's index. A
                // repeated name is pointed at the later definition; the earlier record stays in
                // materials, but no name leads to it.
                m_reading.materialNumbers[material.name] = m_reading.materials.size();
                m_reading.materials.push_back({{material.diffuse[0], material.diffuse[1], material.diffuse[2]},
                                               material.diffuse_texname,
                                               m_reading.libraries.size() - 1});
            }
        }
        // tinyobjloader hands on its first material once a library is read.
        if (materials->empty()) materials->emplace_back();
        return true;
    }

private:
    // False has two meanings: a refused name sets the error and so fails the whole model, while a
    // file the reader cannot supply leaves the error alone and lets the caller try another name.
    bool Read(const std::string& name, std::vector<std::uint8_t>& bytes) {
        if (const std::string wrong = CheckRelativeReference(name); !wrong.empty()) {
            m_reading.error = "mtllib " + Quoted(name) + ": " + wrong;
            return false;
        }
        return (*m_reading.readFile)(name, bytes);
    }

    // The library's text cut before each newmtl line.
    static std::vector<std::string_view> MaterialParts(std::string_view text) {
        // "# x", "newmtl a", "Kd 1 0 0", "newmtl b" on four lines gives three parts: the comment,
        // the two lines of a, and the line of b. The parts are views, so the text must outlive
        // them.
        std::vector<std::string_view> parts;
        std::size_t partStart = 0, start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::size_t first = text.find_first_not_of(" \t", start);
            // On a blank line first stops at the line's end, or is npos at the end of the text, so
            // first < end rejects both. start > partStart avoids an empty part when the text opens
            // with newmtl.
            if (first < end && text.compare(first, 7, "newmtl ") == 0 && start > partStart) {
                parts.push_back(text.substr(partStart, start - partStart));
                partStart = start;
            }
            start = end + 1;
        }
        // The last part has no newmtl after it to close it; text without any cut is returned
        // whole.
        parts.push_back(text.substr(partStart));
        return parts;
    }

    ObjReading& m_reading;
    std::multimap<std::string, std::string> m_lines;  // mtllib lines with spaces, by their first word
    // Normal forms of the names already read.
    std::set<std::string> m_read;
};

// Collects what follows mtllib on each such line, blanks inside the name included, for
// LibraryReader::SetLines. "mtllib my model.mtl" gives "my model.mtl"; an mtllib with nothing
// after it is left out.
std::vector<std::string> LibraryLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = Trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.starts_with("mtllib ") || line.starts_with("mtllib\t")) lines.push_back(Trimmed(line.substr(7)));
    }
    return lines;
}

// A v line carries colours where it has six numbers or more: x y z r g b.
constexpr std::size_t kColourWords = 6;

// The first words of a v line after the "v", as many as a colour needs.
struct VertexWords {
    std::array<std::string_view, kColourWords> words;
    std::size_t count = 0;
};

// Calls line(words) with the words of each v line, in the order
// tinyobjloader reads the positions, while it gives true: a line ends at LF,
// CR LF or CR, and a v line is one whose first word, after blanks, is "v".
template <typename Line>
void ForEachVertexLine(std::string_view text, const Line& line) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view content = text.substr(start, end - start);
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        const std::size_t first = content.find_first_not_of(" \t");
        if (first == std::string_view::npos || content.size() < first + 2 || content[first] != 'v' ||
            (content[first + 1] != ' ' && content[first + 1] != '\t')) {
            continue;
        }
        VertexWords words;
        for (std::size_t at = content.find_first_not_of(" \t", first + 1);
             at != std::string_view::npos && words.count < kColourWords;) {
            const std::size_t wordEnd = std::min(content.find_first_of(" \t", at), content.size());
            words.words[words.count++] = content.substr(at, wordEnd - at);
            at = content.find_first_not_of(" \t", wordEnd);
        }
        if (!line(words)) return;
    }
}

// Whether any v line carries colours after its position.
bool HasVertexColours(std::string_view text) {
    bool any = false;
    ForEachVertexLine(text, [&any](const VertexWords& words) {
        any = words.count == kColourWords;
        return !any;
    });
    return any;
}

// A colour that a v line does not give, told apart from those given until
// each mesh is made (see Build below).
constexpr std::array<float, 4> kNoColour{1.0f, 1.0f, 1.0f, -1.0f};

// A number of a v line as tinyobjloader takes it: what is not a number is 0.
float NumberOf(std::string_view word) {
    if (!word.empty() && word[0] == '+') word.remove_prefix(1);
    float value = 0.0f;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() ? value : 0.0f;
}

// The colour of each position, red, green and blue as the v line gives them
// after x y z, alpha 1; kNoColour where the line gives none. Empty when no
// line gives one.
std::vector<std::array<float, 4>> ReadVertexColours(std::string_view text, std::size_t positionCount) {
    std::vector<std::array<float, 4>> colours;
    bool any = false;
    ForEachVertexLine(text, [&](const VertexWords& words) {
        if (colours.size() == positionCount) return false;
        if (words.count < kColourWords) {
            colours.push_back(kNoColour);
        } else {
            colours.push_back({NumberOf(words.words[3]), NumberOf(words.words[4]), NumberOf(words.words[5]), 1.0f});
            any = true;
        }
        return true;
    });
    if (!any) return {};
    colours.resize(positionCount, kNoColour);
    return colours;
}

// OBJ lets a line go on over the next after a backslash at its end
// ("f 1 2 \" and then "3 4"), which tinyobjloader does not read. The lines
// are joined, each backslash and line break becoming a space, and the line
// breaks taken out are put back after the joined line, so that every line
// after it keeps its number. A comment is not continued: a Windows folder at
// its end ("# from C:\models\") does not swallow the next line. Nothing
// when no line is continued.
std::optional<std::string> JoinContinuedLines(std::string_view text) {
    if (text.find("\\\n") == std::string_view::npos && text.find("\\\r\n") == std::string_view::npos) {
        return std::nullopt;
    }
    std::string joined;
    joined.reserve(text.size());
    std::size_t owed = 0;  // line breaks taken out of the line being joined
    bool comment = false;
    bool lineStart = true;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        const bool lineBreak = end != std::string_view::npos;
        if (!lineBreak) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (lineStart) {
            const std::size_t first = line.find_first_not_of(" \t");
            comment = first != std::string_view::npos && line[first] == '#';
        }
        std::string_view body = line;
        if (body.ends_with('\r')) body.remove_suffix(1);
        if (lineBreak && !comment && body.ends_with('\\')) {
            joined.append(body.substr(0, body.size() - 1)).push_back(' ');
            ++owed;
            lineStart = false;
        } else {
            joined.append(line);
            if (lineBreak) joined.push_back('\n');
            joined.append(owed, '\n');
            owed = 0;
            lineStart = true;
        }
        if (!lineBreak) break;
        start = end + 1;
    }
    return joined;
}

// The model of an .obj file's text; gives the error, or nothing.
std::string DescribeObjModel(std::string_view text, const std::filesystem::path& modelFolder,
                             const CompanionReader& readFile, VertexColours vertexColours, Model& model,
                             std::vector<std::string>& warnings) {
    if (text.find('\0') != std::string_view::npos) return "not an OBJ model: it holds a NUL byte, as binary files do";
    const std::optional<std::string> joined = JoinContinuedLines(text);
    if (joined) text = *joined;
    ObjReading reading;
    reading.readFile = &readFile;
    tinyobj::callback_t callbacks;
    callbacks.vertex_cb = OnVertex;
    callbacks.normal_cb = OnNormal;
    callbacks.texcoord_cb = OnTexcoord;
    callbacks.index_cb = OnFace;
    callbacks.usemtl_cb = OnUseMaterial;
    callbacks.group_cb = OnGroup;
    callbacks.object_cb = OnObject;
    LibraryReader libraries(reading);
    libraries.SetLines(LibraryLines(text));
    std::istringstream stream{std::string(text)};
    std::string warning, error;
    const bool parsed = tinyobj::LoadObjWithCallback(stream, callbacks, &reading, &libraries, &warning, &error);
    if (!reading.error.empty()) return reading.error;
    if (!parsed) return FirstLine(error).empty() ? "cannot be parsed" : FirstLine(error);

    // Meshes: one per group (or object, where the file has no groups) and
    // material, in order of first appearance.
    struct MeshKey {
        std::uint32_t group;
        std::uint32_t material;
        auto operator<=>(const MeshKey&) const = default;
    };
    std::map<MeshKey, std::size_t> meshNumbers;
    std::vector<MeshKey> meshKeys;
    struct MeshPolygons {
        std::vector<std::uint32_t> corners;  // into reading.corners
        std::vector<std::uint32_t> cornerCounts;
    };
    std::vector<MeshPolygons> meshPolygons;
    std::map<std::uint32_t, std::size_t> groupMaterials;  // materials per group
    for (const ObjFace& face : reading.faces) {
        const std::uint32_t group = reading.hasGroups ? face.group : face.object;
        const MeshKey key{group, face.material};
        auto [at, added] = meshNumbers.try_emplace(key, meshKeys.size());
        if (added) {
            meshKeys.push_back(key);
            meshPolygons.emplace_back();
            ++groupMaterials[group];
        }
        MeshPolygons& polygons = meshPolygons[at->second];
        for (std::uint32_t i = 0; i < face.cornerCount; ++i) polygons.corners.push_back(face.firstCorner + i);
        polygons.cornerCounts.push_back(face.cornerCount);
    }

    // Materials in order of first use.
    std::map<std::uint32_t, int> materialNumbers;
    std::vector<std::string> undescribed;
    for (const MeshKey& key : meshKeys) {
        if (key.material == kNoIndex || materialNumbers.count(key.material) != 0) continue;
        materialNumbers[key.material] = int(model.materials.size());
        Material material;
        material.name = reading.names[key.material];
        material.diffuse = kDefaultGrey;
        const auto found = reading.materialNumbers.find(material.name);
        if (found == reading.materialNumbers.end()) {
            undescribed.push_back(material.name);
        } else {
            const LibraryMaterial& source = reading.materials[found->second];
            material.diffuse = {source.diffuse[0], source.diffuse[1], source.diffuse[2], 1.0f};
            if (!source.texture.empty()) {
                const std::filesystem::path libraryFolder =
                    (modelFolder / reading.libraries.at(source.library)).parent_path();
                material.diffuseTexture = ResolveTexturePath(source.texture, libraryFolder);
                const std::string wrong =
                    CheckTexturePath("material " + Quoted(material.name), material.diffuseTexture);
                if (!wrong.empty()) return wrong;
            }
        }
        model.materials.push_back(std::move(material));
    }

    const std::vector<std::array<float, 4>> colours = vertexColours == VertexColours::Kept
                                                          ? ReadVertexColours(text, reading.positions.size())
                                                          : std::vector<std::array<float, 4>>{};
    const MeshSource source{reading.positions, reading.texcoords, reading.normals, colours, ColourIndex::Position};
    MeshBuilder builder;
    for (std::size_t i = 0; i < meshKeys.size(); ++i) {
        const MeshKey& key = meshKeys[i];
        Mesh mesh;
        mesh.name = key.group == kNoIndex ? "default" : reading.names[key.group];
        if (groupMaterials[key.group] > 1 && key.material != kNoIndex) mesh.name += "_" + reading.names[key.material];
        mesh.material = key.material == kNoIndex ? -1 : materialNumbers[key.material];
        const std::string wrong = builder.Build(source, reading.corners, meshPolygons[i].corners,
                                                meshPolygons[i].cornerCounts, "mesh " + Quoted(mesh.name), mesh);
        if (!wrong.empty()) return wrong;
        // A mesh has colours where a v line gives one of its vertices a
        // colour; its other vertices are white.
        if (std::all_of(mesh.colours.begin(), mesh.colours.end(),
                        [](const std::array<float, 4>& colour) { return colour == kNoColour; })) {
            mesh.colours.clear();
        }
        for (std::array<float, 4>& colour : mesh.colours) colour[3] = 1.0f;
        model.meshes.push_back(std::move(mesh));
    }

    if (!reading.missingLibraries.empty()) {
        std::string names;
        // A few names, not a line as long as the file.
        std::size_t listed = 0;
        for (const std::string& name : reading.missingLibraries) {
            if (++listed > 3) {
                names += " and " + std::to_string(reading.missingLibraries.size() - 3) + " more";
                break;
            }
            names += (names.empty() ? "" : ", ") + name;
        }
        warnings.push_back("material library " + names + " not found: its materials keep their names, in default grey");
    } else if (!undescribed.empty()) {
        std::string names;
        for (std::size_t i = 0; i < undescribed.size(); ++i) {
            if (i == 3) {
                names += " and " + std::to_string(undescribed.size() - 3) + " more";
                break;
            }
            names += (names.empty() ? "" : ", ") + Quoted(undescribed[i]);
        }
        warnings.push_back("no material library describes " + names + ": default grey");
    }
    if (reading.textureOptions) warnings.push_back("map_Kd options (such as -s, -o) are ignored");
    if (vertexColours == VertexColours::Ignored && HasVertexColours(text)) warnings.push_back(kVertexColoursIgnored);
    return {};
}

}  // namespace

bool ReadObjModel(const ModelSource& source, Model& model, base::Diagnostics& diagnostics) {
    if (!CheckFolder(source, diagnostics)) return false;
    const std::string_view text(reinterpret_cast<const char*>(source.bytes.data()), source.bytes.size());
    std::vector<std::string> warnings;
    if (std::string error =
            DescribeObjModel(text, source.folder, source.readFile, source.vertexColours, model, warnings);
        !error.empty()) {
        return Refuse(source, diagnostics, std::move(error));
    }
    for (std::string& warning : warnings) Warn(source, diagnostics, std::move(warning));
    return true;
}

}  // namespace models
