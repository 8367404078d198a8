// The geometry unit's settings with which the console preview draws a TMD
// model, as a game would make them: the model framed as the smooth preview
// frames it (its bounding sphere, turned by yaw and pitch, filling the
// shorter side of the display), the projection and screen offset asked for,
// the light fixed to the viewer, and the ordering table's depth scale.
#pragma once

#include "consoleformats/Tmd.h"
#include "preview/ConsoleView.h"
#include "preview/console/Gte.h"

#include <cstddef>

namespace preview {

// The ordering table: 4096 slots over the depths 0 to 16383, one slot per
// four units of depth (ZSF3 = 4096 x 4096 / 3 / 16384, ZSF4 = 4096 x 4096 /
// 4 / 16384). A primitive whose average depth falls in slot 0 or beyond the
// last is not drawn.
inline constexpr std::size_t kOrderingTableSlots = 4096;
inline constexpr int kOrderingTableDepthScale3 = 341;
inline constexpr int kOrderingTableDepthScale4 = 256;

// The model's far side stands at this depth, well inside the table's, and
// its near side, for projection distances up to 16383, further out than
// half the projection distance, nearer than which the unit's division
// overflows. The model is scaled up or down in the rotation
// matrix to get there, by at most the matrix's limit (almost 8): a model
// smaller than about 1/8 of that comes nearer and loses depth precision, as
// it would on the console.
inline constexpr int kFramedFarDepth = 12288;

// The settings for the model and view. The model's vertices that its
// primitives use are framed; a model without any is framed about 0.
console::GteSettings FrameConsoleView(const consoleformats::TmdModel& model, const ConsoleView& view);

}  // namespace preview
