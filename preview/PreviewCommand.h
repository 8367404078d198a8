#pragma once

#include "preview/Rasterizer.h"

#include <string>
#include <string_view>
#include <vector>

namespace preview {

// The values of preview's options: a size "WxH" of 1 to 8192 pixels each, and
// an angle in degrees; false when the text is not one.
bool ParsePreviewSize(std::string_view text, int& width, int& height);
bool ParseDegrees(std::string_view text, double& value);

struct PreviewOptions {
    std::string modelPath;              // an RSD set, or a TMD model (.tmd)
    std::vector<std::string> timPaths;  // a TMD model's TIM images, loaded into video memory
    std::string outputPath;             // the PNG image
    PreviewView view;
};

// `kestrix preview`: renders the model as the console would draw it and
// writes the PNG image, through a temporary file beside it. A model with
// errors is not drawn. Returns 0, or 2 with a message on stderr.
int RunPreview(const PreviewOptions& options);

}  // namespace preview
