// The project file of `kestrix build` (kestrix.toml): where the build
// writes, how video memory is shared, the export options every model starts
// from, and one table per model. Read here into plain structs; every key is
// described in docs/USAGE.md, "Building a game's models".
#pragma once

#include "base/Diagnostics.h"
#include "consoleformats/VideoMemory.h"
#include "vram/DisplayArea.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace project {

// The options of one model's export, as `kestrix export` takes them.
struct ExportSettings {
    int bitsPerPixel = 0;        // bpp: 4, 8 or 16 for every TIM image; 0 chooses for each picture
    bool quads = false;          // quads: pairs of triangles merged into quadrangles
    double scale = 1.0;          // scale: every position multiplied by it
    std::optional<double> fit;   // fit: the largest side of the bounding box made this long (scale is then 1)
    int maxPolygons = 0;         // max-polygons: the polygon budget; 0 for none
    bool vertexColours = false;  // vertex-colours
    int textureSize = 0;         // texture-size: the longest side of a picture; 0 for the page's 256
    std::vector<std::string> textureFolders;  // texture-folders: where pictures are looked for, resolved
    bool asIs = false;                        // as-is: the model exported exactly as read, no pass before the plug-in
    // The four boxes of the plug-in's dialog.
    bool textures = true;
    bool colours = true;
    bool smooth = true;
    bool groups = true;
    bool link = true;  // link: the model's own TMD beside its set
};

struct ModelEntry {
    std::string name;         // the table's key, and the name of the model's files in the output folder
    std::string file;         // as the project file gives it
    std::string path;         // the file, resolved from the project file's folder
    int line = 0;             // of the model's table, for messages
    ExportSettings settings;  // the defaults, with the model's own keys over them
};

// A TMD that gathers several models, one object each in the order given.
struct TmdEntry {
    std::string name;
    std::vector<std::string> models;
    int line = 0;
};

// An area of video memory that the game keeps for itself.
struct ReservedArea {
    std::string name;  // for messages; may be empty
    consoleformats::VramRect rect;
};

inline constexpr std::string_view kDefaultProjectFile = "kestrix.toml";
inline constexpr std::string_view kDefaultHeader = "manifest.h";

struct Project {
    std::string path;    // the project file, as given
    std::string folder;  // its folder, empty for the current one: relative paths in it start there
    std::string output;  // the output folder, resolved
    vram::DisplayArea display;
    int vramFrom = 0;  // no image or palette left of this column
    std::vector<ReservedArea> reserved;
    std::string header{kDefaultHeader};  // the C header's file name in the output folder
    ExportSettings defaults;
    std::vector<ModelEntry> models;  // in the file's order
    std::vector<TmdEntry> tmds;      // in the file's order
};

// Reads the project file's text; path is how messages name it. Adds every
// error it finds (the file, the line, and the key: "models.ship.quads:
// expected true or false, not a string") and gives false when there is any.
bool ParseProjectFile(std::string_view text, const std::string& path, Project& project, base::Diagnostics& diagnostics);

// The same for the file at path.
bool ReadProjectFile(const std::string& path, Project& project, base::Diagnostics& diagnostics);

// A name of a model, a TMD or a TIM image as a C identifier's part: upper
// case, '-' as '_'. Two names the project file takes never give the same.
std::string IdentifierOf(std::string_view name);

}  // namespace project
