// A TMD model and its TIM images as the GPU command words a game sends to
// draw it, which the console preview draws with the console's rasteriser
// and `preview --packets` writes out: the drawing settings, the images
// copied to their places in video memory, the display area cleared, then
// every primitive in the order the ordering table draws them.
//
// The model is transformed, lit and sorted in the geometry unit's fixed
// point, as the console library does for a TMD model: each vertex through
// the perspective transform; a lit primitive's colour by the light on its
// normals (NCCS with its colour, or with 128 grey for a textured one, so
// that full light draws the texels as they are), an unlit one's colour as
// it stands; a polygon whose first three corners do not run clockwise on
// screen (NCLIP) left out unless it is double-sided; every primitive linked
// into the ordering table by its average depth (AVSZ3, AVSZ4; a line by the
// average of its ends, a sprite by its vertex's depth) and drawn from the
// deepest slot on.
#pragma once

#include "consoleformats/Tim.h"
#include "consoleformats/Tmd.h"
#include "preview/ConsoleView.h"

#include <cstdint>
#include <span>
#include <vector>

namespace preview {

// The words, little-endian as the GPU takes them. Images are copied in the
// order given, each cut at the edges of video memory as vram::Vram loads
// them; the display area is cleared to the preview's background after
// them, as a game clears its drawing buffer each frame. The model should be
// as ReadTmd leaves it; a primitive that names a vertex or a normal its
// object lacks is left out.
std::vector<std::uint32_t> MakeConsoleCommands(const consoleformats::TmdModel& model,
                                               std::span<const consoleformats::TimFile* const> images,
                                               const ConsoleView& view);

}  // namespace preview
