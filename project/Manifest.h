// What a build tells the game's loader: manifest.json (every output, what it
// was made from, and each TIM image's place, TPage and CBA) and a C header
// with the same places as constants. Each is one stable text: the same
// project built the same way gives the same bytes.
#pragma once

#include "vram/Placement.h"

#include <string>
#include <string_view>
#include <vector>

namespace project {

inline constexpr std::string_view kManifestFile = "manifest.json";

struct ManifestTim {
    std::string file;     // "deck.tim", in the output folder
    std::string picture;  // from the project file's folder
    int width = 0;        // pixels
    int height = 0;
    int bitsPerPixel = 0;
    vram::Placement placement;
};

struct ManifestModel {
    std::string name;
    std::string file;                  // the model file as the project file gives it
    std::vector<std::string> outputs;  // in the output folder
    std::vector<std::string> inputs;   // from the project file's folder
    std::vector<std::string> tims;     // the TIM images its set names
};

struct ManifestTmd {
    std::string file;                  // "fleet.tmd"
    std::vector<std::string> objects;  // the models, one object each in this order
};

struct Manifest {
    std::string project;  // the project file's name
    std::string header;   // the C header's name
    std::vector<ManifestTim> tims;
    std::vector<ManifestModel> models;
    std::vector<ManifestTmd> tmds;
};

std::string FormatManifestJson(const Manifest& manifest);

// TIM_<NAME>_FILE, _X, _Y, _WIDTH, _HEIGHT, _BPP, _TPAGE and, for a 4- or
// 8-bit image, _CLUTX, _CLUTY and _CBA for each image; TMD_<NAME> for each
// TMD file. Every suffix is one word, so two names never give one constant.
std::string FormatManifestHeader(const Manifest& manifest);

}  // namespace project
