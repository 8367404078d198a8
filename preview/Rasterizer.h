// A small software rasterizer that draws an RSD set or a TMD model as the
// console would: perspective with the y axis down, back faces culled (front
// faces wind clockwise on screen), a depth buffer, flat or Gouraud shading
// from one directional light and an ambient term, textures from the TIM
// images.
#pragma once

#include "consoleformats/Tmd.h"
#include "images/RgbImage.h"
#include "rsdset/RsdSet.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vram {
class Vram;
}

namespace check {
class Vram;
}  // namespace check

namespace preview {

struct PreviewView {
    int width = 512;
    int height = 512;
    double yawDegrees = 0.0;    // turns the model about the vertical axis
    double pitchDegrees = 0.0;  // tilts it: positive looks down on it
};

// The turn both renderers give the model: yaw about the vertical axis, then
// pitch about the x axis; the rows of the rotation matrix.
using ViewTurn = std::array<std::array<double, 3>, 3>;
ViewTurn TurnOfView(double yawDegrees, double pitchDegrees);

// The colour behind the model.
inline constexpr rsdset::Rgb kPreviewBackground{40, 44, 52};

// Renders the set, framing the whole model. The set should have checked
// clean of errors; polygons with indices out of range or without their
// texture are skipped, and one without a material is lit, flat and grey.
RgbImage RenderPreview(const rsdset::RsdSet& set, const PreviewView& view);

// Renders the model's polygon primitives, framing them all; textured ones
// sample video memory. The model should be as the reader leaves it.
RgbImage RenderTmdPreview(const consoleformats::TmdModel& model, const vram::Vram& vram, const PreviewView& view);

}  // namespace preview
