#pragma once

#include "images/RgbImage.h"

#include <string>

// Writes the image as an 8-bit RGB PNG file. On failure returns false, sets
// error to what went wrong (naming the file) and leaves no file behind.
bool WritePngFile(const std::string& path, const RgbImage& image, std::string& error);

// Reads a PNG file as 8-bit RGB; used to compare previews.
bool ReadPngFile(const std::string& path, RgbImage& image, std::string& error);
