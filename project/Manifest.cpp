#include "project/Manifest.h"

#include "base/Text.h"
#include "consoleformats/VideoMemory.h"
#include "project/ProjectFile.h"

#include <filesystem>

namespace project {
namespace {

// A JSON string: quotes, backslashes and control bytes escaped; other bytes
// as they are (the names are UTF-8).
std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            json += "\\u00";
            json += "0123456789abcdef"[byte >> 4];
            json += "0123456789abcdef"[byte & 15];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string JsonStrings(const std::vector<std::string>& texts) {
    std::string json = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) json += (i == 0 ? "" : ", ") + JsonString(texts[i]);
    return json + "]";
}

// Lines of one JSON object, each "key": value, with commas between them.
class JsonObject {
public:
    explicit JsonObject(std::string indent) : m_indent(std::move(indent)) {}

    void Add(std::string_view key, const std::string& value) {
        m_members.push_back(m_indent + "  " + JsonString(key) + ": " + value);
    }
    std::string Finish() const {
        std::string json = "{\n";
        for (std::size_t i = 0; i < m_members.size(); ++i)
            json += m_members[i] + (i + 1 < m_members.size() ? ",\n" : "\n");
        return json + m_indent + "}";
    }

private:
    std::string m_indent;
    std::vector<std::string> m_members;
};

// An array of objects, one a line block, at the manifest's second level.
std::string JsonArray(const std::vector<std::string>& objects) {
    if (objects.empty()) return "[]";
    std::string json = "[\n";
    for (std::size_t i = 0; i < objects.size(); ++i)
        json += "    " + objects[i] + (i + 1 < objects.size() ? ",\n" : "\n");
    return json + "  ]";
}

std::string Point(const consoleformats::VramPoint& point) {
    return "{ \"x\": " + std::to_string(point.x) + ", \"y\": " + std::to_string(point.y) + " }";
}

consoleformats::TimPixelMode ModeOf(int bitsPerPixel) {
    return consoleformats::ModeForBits(bitsPerPixel);
}

std::string StemOf(const std::string& file) {
    return std::filesystem::path(file).stem().string();
}

// Text for a C comment: no "*/" that would end it, no line break.
std::string CommentText(std::string_view text) {
    std::string comment;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20) {
            comment += '?';
        } else if (c == '/' && !comment.empty() && comment.back() == '*') {
            comment += " /";
        } else {
            comment += c;
        }
    }
    return comment;
}

}  // namespace

std::string FormatManifestJson(const Manifest& manifest) {
    std::vector<std::string> tims;
    for (const ManifestTim& tim : manifest.tims) {
        JsonObject object("    ");
        object.Add("file", JsonString(tim.file));
        object.Add("picture", JsonString(tim.picture));
        object.Add("width", std::to_string(tim.width));
        object.Add("height", std::to_string(tim.height));
        object.Add("bpp", std::to_string(tim.bitsPerPixel));
        object.Add("image", Point(tim.placement.image));
        object.Add("tpage", std::to_string(consoleformats::TPageWord(tim.placement.image.x, tim.placement.image.y,
                                                                     ModeOf(tim.bitsPerPixel))));
        if (tim.placement.palette) {
            object.Add("palette", Point(*tim.placement.palette));
            object.Add("cba",
                       std::to_string(consoleformats::CbaWord(tim.placement.palette->x, tim.placement.palette->y)));
        } else {
            object.Add("palette", "null");
            object.Add("cba", "null");
        }
        tims.push_back(object.Finish());
    }
    std::vector<std::string> models;
    for (const ManifestModel& model : manifest.models) {
        JsonObject object("    ");
        object.Add("name", JsonString(model.name));
        object.Add("file", JsonString(model.file));
        object.Add("outputs", JsonStrings(model.outputs));
        object.Add("inputs", JsonStrings(model.inputs));
        object.Add("tims", JsonStrings(model.tims));
        models.push_back(object.Finish());
    }
    std::vector<std::string> tmds;
    for (const ManifestTmd& tmd : manifest.tmds) {
        JsonObject object("    ");
        object.Add("file", JsonString(tmd.file));
        object.Add("objects", JsonStrings(tmd.objects));
        tmds.push_back(object.Finish());
    }
    JsonObject top("");
    top.Add("project", JsonString(manifest.project));
    top.Add("header", JsonString(manifest.header));
    top.Add("tims", JsonArray(tims));
    top.Add("models", JsonArray(models));
    top.Add("tmds", JsonArray(tmds));
    return top.Finish() + "\n";
}

std::string FormatManifestHeader(const Manifest& manifest) {
    const std::string guard = "KESTRIX_" + IdentifierOf(StemOf(manifest.header)) + "_H";
    std::string text = "/* " + CommentText(manifest.header) + ": where kestrix build placed the TIM images of " +
                       CommentText(manifest.project) +
                       "\n * in video memory, and the TMD files it made, for the game's loader.\n * The build writes "
                       "it again: do not edit it. */\n";
    text += "#ifndef " + guard + "\n#define " + guard + "\n";
    const auto define = [&text](const std::string& name, const std::string& value) {
        text += "#define " + name + " " + value + "\n";
    };
    for (const ManifestTim& tim : manifest.tims) {
        const std::string prefix = "TIM_" + IdentifierOf(StemOf(tim.file)) + "_";
        const vram::Placement& placement = tim.placement;
        text += "\n/* " + CommentText(tim.file) + ": " + std::to_string(tim.width) + " x " +
                std::to_string(tim.height) + " pixels, " + std::to_string(tim.bitsPerPixel) + "-bit, from " +
                CommentText(tim.picture) + " */\n";
        define(prefix + "FILE", "\"" + tim.file + "\"");
        define(prefix + "X", std::to_string(placement.image.x));
        define(prefix + "Y", std::to_string(placement.image.y));
        define(prefix + "WIDTH", std::to_string(tim.width));
        define(prefix + "HEIGHT", std::to_string(tim.height));
        define(prefix + "BPP", std::to_string(tim.bitsPerPixel));
        define(prefix + "TPAGE",
               base::Hex16(consoleformats::TPageWord(placement.image.x, placement.image.y, ModeOf(tim.bitsPerPixel))));
        if (placement.palette) {
            define(prefix + "CLUTX", std::to_string(placement.palette->x));
            define(prefix + "CLUTY", std::to_string(placement.palette->y));
            define(prefix + "CBA", base::Hex16(consoleformats::CbaWord(placement.palette->x, placement.palette->y)));
        }
    }
    if (!manifest.tmds.empty()) text += "\n";
    for (const ManifestTmd& tmd : manifest.tmds)
        define("TMD_" + IdentifierOf(StemOf(tmd.file)), "\"" + tmd.file + "\"");
    text += "\n#endif\n";
    return text;
}

}  // namespace project
