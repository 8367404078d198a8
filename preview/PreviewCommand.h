#pragma once

#include "preview/ConsoleView.h"
#include "preview/Rasterizer.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace preview {

// The values of preview's options: a size "WxH" of 1 to 8192 pixels each, and
// an angle in degrees; false when the text is not one.
bool ParsePreviewSize(std::string_view text, int& width, int& height);
bool ParseDegrees(std::string_view text, double& value);

// The console preview's: a display "WxH" of 1 to 1024 by 1 to 512 units; a
// zoom of 1 to 8; a projection distance of 1 to 16383; a screen offset
// "X,Y" of 0 to 1023 and 0 to 511; a direction "X,Y,Z" of finite numbers,
// not all 0; a colour "R,G,B" of 0 to 255 each.
bool ParseDisplaySize(std::string_view text, int& width, int& height);
bool ParseZoom(std::string_view text, int& zoom);
bool ParseProjection(std::string_view text, int& projection);
bool ParseScreenOffset(std::string_view text, int& x, int& y);
bool ParseDirection(std::string_view text, std::array<double, 3>& direction);
bool ParseColour(std::string_view text, std::array<int, 3>& colour);

// How the picture is drawn: as the console draws it (its geometry unit's
// fixed point, an ordering table, its GPU's rasteriser), or smooth, by a
// desktop renderer (floating point, a depth buffer, 24-bit colour).
enum class PreviewRenderer { Console, Smooth };

struct PreviewOptions {
    std::string modelPath;              // an RSD set, or a TMD model (.tmd)
    std::vector<std::string> timPaths;  // a TMD model's TIM images, loaded into video memory
    std::string outputPath;             // the PNG image
    PreviewView view;                   // the smooth preview's
    PreviewRenderer renderer = PreviewRenderer::Console;
    ConsoleView console;      // the console preview's
    std::string packetsPath;  // the console preview's GPU command words, when not empty
};

// `kestrix preview`: renders the model as the console would draw it (or
// smooth) and writes the PNG image, and the console's GPU command words
// when asked, each through a temporary file beside it. The console preview
// draws an RSD set as the TMD model it links into. A model with errors is
// not drawn. Returns 0, or 2 with a message on stderr.
int RunPreview(const PreviewOptions& options);

}  // namespace preview
