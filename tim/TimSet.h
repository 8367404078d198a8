// The TIM images of an export's textures, in the descriptor's folder: made
// from each texture's picture, or copied where a TIM image already stands
// beside the texture, and placed in video memory around the copied ones.
#pragma once

#include "base/Diagnostics.h"
#include "images/PictureSize.h"
#include "tim/TimConvert.h"
#include "vram/DisplayArea.h"
#include "vram/Placement.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tim {

struct TimSetSettings {
    int bitsPerPixel = 0;  // 4, 8 or 16 for every made image; 0 chooses for each picture
    vram::DisplayArea display;
    int firstColumn = 0;  // --vram-from: no made image or palette left of it
};

// A texture as the model names it; a picture held inside the model file
// comes with its bytes.
struct TextureInput {
    std::string path;
    std::span<const std::uint8_t> embedded;  // empty: the picture is the file at path
    std::string tim;                         // a TIM image to copy; empty: the one at path with .tim, where one stands
};

struct TimSetEntry {
    std::string texture;  // the material's texture path
    std::string source;   // the picture it was made from, or the TIM image copied
    std::string target;   // the TIM image in the descriptor's folder
    bool copied = false;
    bool write = true;  // false when target already holds these bytes
    // A made image: the picture as read, its depth, and the size it is made
    // at (the picture's own until the passes before the export fit it), and
    // how many of those fittings were halvings to fit in video memory.
    images::Picture picture;
    images::PictureSize pictureSize;
    images::PictureSize size;
    int halvings = 0;
    vram::Placement placement;  // a made image's place in video memory, once placed
    consoleformats::TimFile tim;
    std::vector<std::uint8_t> bytes;
    int width = 0;  // pixels
    int height = 0;
    int bitsPerPixel = 0;  // of a made image, chosen when its picture is read
};

struct TimSet {
    std::vector<TimSetEntry> entries;  // one per texture, in the order given
    std::vector<std::string> warnings;
    std::string error;  // nothing may be written when set
};

// Parses --bpp (4, 8 or 16), --display WxH and --vram-from X as the host's
// command line gives them. Gives a usage error naming the option, or empty.
std::string ParseTimSetOptions(const std::map<std::string, std::string>& values, TimSetSettings& settings);

// The first step of planning the set for the distinct textures of a model:
// reads every picture, and every TIM image that stands beside its texture
// (to be copied), names each target in folder and chooses each made image's
// depth; warns of copied images that overlap. Nothing is placed or written.
TimSet ReadTimSet(const std::vector<TextureInput>& textures, const std::string& folder, const TimSetSettings& settings);

// Places the made images at their sizes around the copied ones, one
// placement per made entry in the order of the entries; adds an error that
// names the image and the units left free when one does not fit.
std::vector<vram::Placement> PlaceTimSet(const TimSet& set, const TimSetSettings& settings, base::Diagnostics& errors);

// The last step: makes each made image from its picture (which must be at
// the entry's size by now) at the entry's placement, and checks every
// target, so that nothing is written over a different file of the same
// name.
void MakeTimSet(TimSet& set);

// Writes the planned images, each whole or not at all.
bool WriteTimSet(const TimSet& set, std::string& error);

// The table for the user: image, size, depth, pixel position, TPage,
// palette position, CBA, and where it came from (with the size it was
// scaled from, and how often halved); a header line first.
std::string DescribeTimSet(const TimSet& set);

// The TIM image in folder that the export reads for a texture: the
// texture's file name with its extension replaced by "tim".
std::string TimPathInFolder(const std::string& texture, const std::string& folder);

}  // namespace tim
