// The state of the last build, kept in the output folder: what each output
// was made from (the hashes of its inputs' bytes, of its options, the
// program's version) and where each TIM image stands, so that the next build
// remakes only what changed and keeps every image in its place. Written
// whole or not at all; a missing or damaged state makes the next build
// remake everything, never trust a part of it.
#pragma once

#include "project/ContentHash.h"
#include "project/ModelExporter.h"
#include "vram/Placement.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace project {

inline constexpr std::string_view kStateFile = ".kestrix-state";

// A file as a build saw it: its hash, or none where it did not stand.
struct FileState {
    std::string path;  // an input: absolute; an output: a file name in the output folder
    std::optional<ContentHash> hash;
};

// A TIM image the build made (or copied) into the output folder.
struct TimState {
    std::string name;     // "deck.tim"
    std::string picture;  // absolute
    ContentHash pictureHash = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool fixed = false;  // copied, at the place its own header gives
    vram::Placement placement;
    ContentHash fileHash = 0;  // of the TIM file as written
};

struct ModelState {
    std::string name;
    ContentHash settings = 0;  // of the model's file, options and the program's version
    ContentHash places = 0;    // of the names and places of the TIM images it was made with
    std::vector<FileState> inputs;
    std::vector<TimNeed> tims;  // its plan, pictures by absolute path
    std::vector<FileState> outputs;
};

struct TmdState {
    std::string name;
    std::vector<FileState> inputs;  // the sets' files and the TIM images, in the output folder
    std::vector<FileState> outputs;
};

struct BuildState {
    std::string program;      // the version of the program that made it
    std::string folder;       // the output folder, absolute, where it was made
    bool madeFolder = false;  // the build made the output folder, and --clean removes it when empty
    std::vector<TimState> tims;
    std::vector<ModelState> models;
    std::vector<TmdState> tmds;
    ContentHash mapMadeFrom = 0;   // of the TIM images the map was drawn from
    std::vector<FileState> files;  // the project's own outputs: the manifest, its header, the map
};

// The state as text, one record a line, each string escaped so that no
// record breaks a line: the same state gives the same bytes.
std::string FormatBuildState(const BuildState& state);

// Reads the text of FormatBuildState. Anything else (a wrong line, a number
// out of range, an output that is not a plain file name, a text cut short:
// the last line holds the hash of all before it) gives false, with error
// saying the line and what is wrong.
bool ParseBuildState(std::string_view text, BuildState& state, std::string& error);

enum class StateReading { Read, Missing, Damaged };
struct StateRead {
    StateReading reading = StateReading::Missing;
    BuildState state;   // empty unless read
    std::string error;  // why it is damaged
};
StateRead ReadBuildState(const std::string& path);

// Whole or not at all: a temporary file renamed over the state.
bool WriteBuildState(const std::string& path, const BuildState& state, std::string& error);

}  // namespace project
