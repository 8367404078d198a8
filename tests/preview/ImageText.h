// Pictures as text in the preview tests: a legend of colours and one
// character per pixel, so that an expected picture reads in a diff.
#pragma once

#include "images/RgbImage.h"

#include <string>

namespace preview::fixtures {

// An image as text: legend lines "c RRGGBB", a blank line, then one line of
// legend characters per pixel row. TextToImage fails the test on a colour or
// character without a legend entry.
RgbImage TextToImage(const std::string& text);
std::string ImageToText(const RgbImage& image, const std::string& legend);

}  // namespace preview::fixtures
