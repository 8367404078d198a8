#pragma once

#include "Rasterizer.h"

#include <string>
#include <string_view>

namespace check {

// The values of preview's options: a size "WxH" of 1 to 8192 pixels each, and
// an angle in degrees; false when the text is not one.
bool ParsePreviewSize(std::string_view text, int& width, int& height);
bool ParseDegrees(std::string_view text, double& value);

// `kestrix preview`: renders the set as the console would draw it and writes
// the PNG image. A set with errors is not drawn. Returns 0, or 2 with a
// message on stderr.
int RunPreview(const std::string& setPath, const std::string& outputPath, const PreviewView& view);

}  // namespace check
