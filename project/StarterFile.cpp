/*
 * Builds the text of a first project file from the model files under a folder and writes it where
 * no file stands yet. WriteStarterProjectFile checks the target, then hands its folder to
 * FindModelFiles, whose sorted relative paths go to FormatStarterProjectFile. That puts a fixed
 * head, one table per model and a fixed tail together, so only the tables depend on what was
 * found.
 */
#include "project/StarterFile.h"

#include "fileio/WholeFile.h"
#include "project/ProjectFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace project {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for a negative char other than
    // EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsModelExtension(const fs::path& path) {
    const std::string extension = Lower(path.extension().string());
    return extension == ".ms3d" || extension == ".obj" || extension == ".gltf" || extension == ".glb";
}

// A TOML basic string.
std::string TomlString(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            quoted += "\\u00";
            quoted += "0123456789ABCDEF"[byte >> 4];
            quoted += "0123456789ABCDEF"[byte & 15];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// A model's name from its file: letters, digits, '-' and '_', the rest as '-'.
std::string NameOf(const fs::path& file) {
    std::string name;
    for (char c : file.stem().string()) {
        // The 0x80 test keeps the result ASCII even in a locale where isalnum accepts higher
        // bytes. "my ship.v2.obj" gives "my-ship-v2", and a two-byte UTF-8 letter gives "--".
        const bool kept = std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80;
        name += kept || c == '_' || c == '-' ? c : '-';
    }
    return name.empty() ? "model" : name;
}

// Top-level keys have to stay above [defaults], since TOML gives a key to the last table header
// before it.
constexpr const char* kHead = R"(# The models of a game, built into the console's files by `kestrix build`.
# Every key is described in docs/USAGE.md, "Building a game's models".

# The folder the build writes into, from this file's folder.
output = "out"

# Video memory: the display mode, kept free at the left, the first column
# that images may use, and areas the game keeps for itself.
display = "320x240"
# vram-from = 320
# reserved = [{ name = "font", x = 960, y = 0, width = 64, height = 256 }]

# The export options of every model; a model's own table may set any of them.
[defaults]
# bpp = 8                         # 4, 8 or 16 bits per pixel; by default chosen for each picture
# quads = true                    # pairs of triangles merged into quadrangles
# scale = 100                     # every position multiplied by it, or:
# fit = 1000                      # the largest side made this long
# max-polygons = 1000             # simplified down to this many polygons
# vertex-colours = true           # the model's vertex colours, as unlit gouraud colours
# texture-size = 128              # pictures made at most this large
# texture-folders = ["textures"]  # where pictures are looked for besides the model's folder
# as-is = true                    # the model exported exactly as read, no pass before the plug-in
# textures = false                # the plug-in's four options, on unless turned off
# colours = false
# smooth = false
# groups = false
# link = false                    # no TMD of each model's own
)";

constexpr const char* kTail = R"(# A TMD of several models, one object each in this order:
# [tmd.fleet]
# models = ["ship", "boat"]
)";

}  // namespace

std::vector<std::string> FindModelFiles(const std::string& folder) {
    std::vector<std::string> files;
    const fs::path root = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code code;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied, code);
    // An error in opening or advancing ends the walk without a report, and the files found until
    // then are kept.
    for (; !code && walk != fs::recursive_directory_iterator(); walk.increment(code)) {
        const fs::path& path = walk->path();
        const std::string name = path.filename().string();
        if (walk->is_directory(code)) {
            // This only keeps the next increment from descending, so it must come before it. A
            // hidden file, unlike a hidden folder, can still be listed.
            if (name.starts_with(".") || name == "out" || name == "build") walk.disable_recursion_pending();
            continue;
        }
        if (walk->is_regular_file(code) && IsModelExtension(path))
            files.push_back(path.lexically_relative(root).generic_string());
    }
    // Directory order is unspecified; sorting also makes the suffixes given to clashing names
    // repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::string FormatStarterProjectFile(const std::vector<std::string>& modelFiles) {
    std::string text = kHead;
    text += "\n# One table for each model, named as its files in the output folder are.\n";
    if (modelFiles.empty()) {
        text += "# No model file was found here; add each as:\n# [models.ship]\n# file = \"ship.ms3d\"\n";
    }
    std::set<std::string> names;  // as identifiers, as the project file compares them
    for (const std::string& file : modelFiles) {
        const fs::path path(file);
        std::string name = NameOf(path);
        // Names are compared as identifiers, so "my-ship" and "my_ship" clash too. With ship.ms3d,
        // ship.obj and sub/ship.obj, the names become "ship", "ship-obj" and "ship-obj-2": the
        // extension is tried first, then numbers from 2 until one is free.
        if (names.count(IdentifierOf(name)) != 0) name += "-" + Lower(path.extension().string().substr(1));
        const std::string base = name;
        for (int suffix = 2; names.count(IdentifierOf(name)) != 0; ++suffix) name = base + "-" + std::to_string(suffix);
        names.insert(IdentifierOf(name));
        // The name needs no quotes because NameOf leaves only characters that a bare TOML key
        // allows; the path may hold others.
        text += "[models." + name + "]\nfile = " + TomlString(file) + "\n\n";
    }
    return text + kTail;
}

bool WriteStarterProjectFile(const std::string& path, std::string& error) {
    std::error_code code;
    if (fs::exists(path, code)) {
        error = path + ": a project file stands there already; it was left as it is";
        return false;
    }
    // A bare file name has an empty parent path, which FindModelFiles takes as the current folder.
    const std::string text = FormatStarterProjectFile(FindModelFiles(fs::path(path).parent_path().string()));
    return fileio::WriteWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error);
}

}  // namespace project
