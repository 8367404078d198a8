// One layout of video memory for all of a project's TIM images: one image
// per distinct picture at one size and depth, however many models use it,
// each with its file name in the output folder and its place. A build keeps
// every image where the last one put it while its picture and depth did not
// change; new images go into the memory left free.
#pragma once

#include "base/Diagnostics.h"
#include "consoleformats/VideoMemory.h"
#include "project/BuildState.h"
#include "vram/Placement.h"

#include <optional>
#include <string>
#include <vector>

namespace project {

// A distinct TIM image that the project needs.
struct TimRequest {
    std::string picture;  // absolute: what the image is made from
    std::string shown;    // how messages name the picture
    ContentHash pictureHash = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::optional<vram::Placement> fixed;  // copied as it is, at its own place
};

// Two needs of the same picture at the same size and depth are one image.
bool SameImage(const TimRequest& request, const TimNeed& need);

// How an image of the layout came to its place.
enum class LaidOrigin {
    Kept,    // the same image as the last build's, at the same place
    Remade,  // the last build's image of the same picture, whose bytes changed: same name, same place
    Placed,  // new, grown, or moved: its earlier place could no longer stand
};

struct LaidTim {
    TimRequest request;
    std::string name;  // "deck.tim"
    vram::Placement placement;
    LaidOrigin origin = LaidOrigin::Placed;
};

enum class LayoutMode { KeepPlaces, Afresh };

struct LayoutSettings {
    vram::PlacementSettings placement;  // the display area and the first free column
    std::vector<consoleformats::VramRect> reserved;
    LayoutMode mode = LayoutMode::KeepPlaces;
};

// Lays out the requests (distinct, in the order the models first use them)
// against the last build's images: an image keeps the name and the place of
// the last build's image of the same picture, size and depth; failing that,
// the name of the last build's image of the same picture, and its place
// where the size and depth are the same; any other gets a name of its own
// from its picture's file name ("deck.tim", then "deck_2.tim"), which no two
// images share even ignoring letter case. Gives one image per request, in
// the requests' order, or none, with an error, when they do not fit.
std::vector<LaidTim> LayOutTims(const std::vector<TimRequest>& requests, const std::vector<TimState>& previous,
                                const LayoutSettings& settings, base::Diagnostics& diagnostics);

}  // namespace project
