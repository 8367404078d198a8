#include "rsdset/SetWriter.h"

#include "fileio/WholeFile.h"
#include "rsd/HeaderComment.h"
#include "rsd/NumberFormat.h"
#include "rsdset/FileLookup.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace rsdset {
namespace {

// A file's text, number by number, formatted as the plug-in's writers
// format them and independent of the locale.
class SetText {
public:
    void Append(std::string_view text) { m_text.append(text); }
    void Append(char character) { m_text.push_back(character); }
    // "%d" of any integer the set holds.
    void AppendInteger(std::int64_t value) {
        char digits[24];
        m_text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    }
    // A flag, in hexadecimal without "0x".
    void AppendFlag(std::uint32_t value) {
        char digits[12];
        m_text.append(digits, std::to_chars(digits, digits + sizeof digits, value, 16).ptr);
    }
    // "%f" of the value as a float, which the plug-in writes: a value that
    // was read from such text gives the same text again.
    void AppendCoordinate(double value) {
        char digits[kMaxFloatChars + 8];  // FormatFloat may store a few bytes past its end
        m_text.append(digits, FormatFloat(digits, static_cast<float>(value)));
    }
    // "x y z" and the line end.
    void AppendVector(const Vertex& vector) {
        AppendCoordinate(vector.x);
        Append(' ');
        AppendCoordinate(vector.y);
        Append(' ');
        AppendCoordinate(vector.z);
        Append('\n');
    }
    // Polygon numbers: spans separated by commas, a span of one polygon as
    // its number, or always as "first-last".
    enum class SpanForm { Shortest, Range };
    void AppendSpans(std::span<const PolygonSpan> spans, SpanForm form) {
        for (std::size_t k = 0; k < spans.size(); ++k) {
            if (k > 0) Append(',');
            AppendInteger(spans[k].first);
            if (form == SpanForm::Shortest && spans[k].last == spans[k].first) continue;
            Append('-');
            AppendInteger(spans[k].last);
        }
    }

    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
};

// The values behind each type letter: C one colour, G four, T a texture
// number and four points, D as T and one colour, H as T and four colours.
void AppendMaterialValues(SetText& text, const MatEntry& entry) {
    const auto colour = [&text](const Rgb& rgb) {
        for (const int value : {rgb.red, rgb.green, rgb.blue}) {
            text.Append(' ');
            text.AppendInteger(value);
        }
    };
    if (entry.IsTextured()) {
        text.Append(' ');
        text.AppendInteger(entry.texture);
        for (const TexturePoint& point : entry.points) {
            text.Append(' ');
            text.AppendInteger(point.u);
            text.Append(' ');
            text.AppendInteger(point.v);
        }
    }
    const bool perCorner = entry.type == 'G' || entry.type == 'H';
    if (perCorner) {
        for (const Rgb& rgb : entry.colours) colour(rgb);
    } else if (entry.type != 'T') {
        colour(entry.colours[0]);
    }
}

// The message of fileio's error without the path it starts with, which the
// finding names.
std::string WithoutPath(const std::string& error, const std::string& path) {
    const std::string prefix = path + ": ";
    return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

// The text with the line ends of the plug-in's files, which it writes in
// text mode: CR LF on Windows, LF elsewhere.
std::string WithLineEndsOfThePlugIn(std::string text) {
#ifdef _WIN32
    std::string lines;
    lines.reserve(text.size() + text.size() / 8);
    for (const char character : text) {
        if (character == '\n') lines.push_back('\r');
        lines.push_back(character);
    }
    return lines;
#else
    return text;
#endif
}

}  // namespace

std::string MakeDescriptorText(const RsdSet& set) {
    SetText text;
    text.Append(HeaderComment);
    text.Append("@RSD940102\n");
    const std::pair<const char*, const CompanionFile*> companions[] = {
        {"PLY=", &set.ply}, {"MAT=", &set.mat}, {"GRP=", &set.grp}};
    for (const auto& [key, companion] : companions) {
        text.Append(key);
        text.Append(companion->name);
        text.Append('\n');
    }
    text.Append("# Number of Texture Files\n");
    text.Append("NTEX=");
    text.AppendInteger(set.ntex);
    text.Append('\n');
    for (const auto& [index, texture] : set.textures) {
        text.Append("TEX[");
        text.AppendInteger(index);
        text.Append("]=");
        text.Append(texture.name);
        text.Append('\n');
    }
    return text.Take();
}

std::string MakePlyText(const PlyGeometry& ply) {
    SetText text;
    text.Append(HeaderComment);
    text.Append("@PLY940102\n");
    text.Append("# Number of vert, norm, poly\n");
    text.AppendInteger(static_cast<std::int64_t>(ply.vertices.size()));
    text.Append(' ');
    text.AppendInteger(static_cast<std::int64_t>(ply.normals.size()));
    text.Append(' ');
    text.AppendInteger(static_cast<std::int64_t>(ply.polygons.size()));
    text.Append('\n');
    text.Append("# Vertex\n");
    for (const Vertex& vertex : ply.vertices) text.AppendVector(vertex);
    text.Append("# Normal\n");
    for (const Vertex& normal : ply.normals) text.AppendVector(normal);
    // The flag, then four vertex and four normal indices; the low two bits
    // of the flag are the polygon's type.
    text.Append("# Polygon\n");
    for (const PlyPolygon& polygon : ply.polygons) {
        text.AppendFlag((polygon.flag & ~3u) | static_cast<std::uint32_t>(polygon.type));
        for (const std::int64_t vertex : polygon.vertices) {
            text.Append(' ');
            text.AppendInteger(vertex);
        }
        for (const std::int64_t normal : polygon.normals) {
            text.Append(' ');
            text.AppendInteger(normal);
        }
        text.Append('\n');
    }
    return text.Take();
}

std::string MakeMatText(const MatMaterials& mat) {
    SetText text;
    text.Append(HeaderComment);
    text.Append("@MAT940801\n");
    text.Append("# Number of items\n");
    text.AppendInteger(static_cast<std::int64_t>(mat.entries.size()));
    text.Append('\n');
    text.Append("# Materials\n");
    for (const MatEntry& entry : mat.entries) {
        text.AppendSpans(std::span(entry.polygons.begin(), entry.polygons.end()), SetText::SpanForm::Shortest);
        text.Append("  ");
        text.AppendFlag(entry.flag);
        text.Append(' ');
        text.Append(entry.shading);
        text.Append(' ');
        text.Append(entry.type);
        AppendMaterialValues(text, entry);
        text.Append('\n');
    }
    return text.Take();
}

std::string MakeGrpText(const GrpGroups& grp) {
    SetText text;
    text.Append(HeaderComment);
    text.Append("@GRP940102\n");
    text.Append("#Number of Groups\n");
    text.AppendInteger(static_cast<std::int64_t>(grp.groups.size()));
    text.Append('\n');
    // A group line: the name, the number of polygon-number lines that
    // follow (one, or none for a group without polygons), the number of
    // polygons.
    for (const Group& group : grp.groups) {
        std::int64_t polygons = 0;
        for (const PolygonSpan& span : group.polygons) polygons += span.last - span.first + 1;
        text.Append(group.name);
        text.Append(group.polygons.empty() ? " 0 " : " 1 ");
        text.AppendInteger(polygons);
        text.Append('\n');
        if (group.polygons.empty()) continue;
        // The plug-in writes a group's one run as a range, even of one polygon.
        text.AppendSpans(group.polygons,
                         group.polygons.size() == 1 ? SetText::SpanForm::Range : SetText::SpanForm::Shortest);
        text.Append('\n');
    }
    return text.Take();
}

bool WriteRsdSet(const RsdSet& set, const std::string& path, base::Diagnostics& diagnostics) {
    const std::filesystem::path folder = FolderOf(path);
    const std::pair<const char*, const CompanionFile*> companions[] = {
        {"PLY", &set.ply}, {"MAT", &set.mat}, {"GRP", &set.grp}};
    for (const auto& [key, companion] : companions) {
        if (!FileNameOf(companion->name).empty()) continue;
        diagnostics.push_back(
            {base::Severity::Error, path, 0, std::string("not written: the set names no ") + key + " file to write"});
        return false;
    }
    struct File {
        std::string path;
        std::string text;
    };
    // The companions first, so that the descriptor is there only once they are.
    const File files[] = {
        {(folder / FileNameOf(set.ply.name)).string(), WithLineEndsOfThePlugIn(MakePlyText(set.ply))},
        {(folder / FileNameOf(set.mat.name)).string(), WithLineEndsOfThePlugIn(MakeMatText(set.mat))},
        {(folder / FileNameOf(set.grp.name)).string(), WithLineEndsOfThePlugIn(MakeGrpText(set.grp))},
        {path, WithLineEndsOfThePlugIn(MakeDescriptorText(set))},
    };
    for (const File& file : files) {
        std::string error;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.text.data());
        if (!fileio::WriteWholeFile(file.path, std::span(bytes, file.text.size()), error)) {
            diagnostics.push_back({base::Severity::Error, file.path, 0, WithoutPath(error, file.path)});
            return false;
        }
    }
    return true;
}

}  // namespace rsdset
