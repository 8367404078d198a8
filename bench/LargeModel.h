// The largest model the .ms3d format holds, made in code for the benchmarks:
// 65534 triangles over seven meshes of shared vertices, each mesh with a
// textured and coloured material. The textures are named as images in the
// given folder ("wood.bmp", "stone.bmp", "metal.bmp"), whose TIM images
// WriteLargeModelTims writes there.
#pragma once

#include "platform/modellib/HostModel.h"

inline constexpr int kLargeModelTriangles = 65534;

#include <string>

host::ModelDescription MakeLargeModel(const std::string& textureFolder);

// Writes the three TIM images the model's textures need; false when one
// cannot be written.
bool WriteLargeModelTims(const std::string& textureFolder);

// Writes the three pictures the model's textures name, 256 x 256 pixels of
// 24-bit BMP each, of many colours as photographs of wood, stone and metal
// have, for export --make-tims to convert; false when one cannot be written.
bool WriteLargeModelPictures(const std::string& textureFolder);
