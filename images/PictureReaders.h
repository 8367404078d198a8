// The readers of each picture format, behind the dispatch in Picture.cpp.
// Each takes the whole file's bytes and, on failure, returns false with a
// message that says what is wrong without naming the file: the dispatch puts
// the file's name before it, and names the file in each warning that the
// reader adds to the picture.
#pragma once

#include "images/Picture.h"

#include <cstdint>
#include <span>
#include <string>

namespace images {

using Bytes = std::span<const std::uint8_t>;

bool DecodePng(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error);
bool DecodeJpeg(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error);
bool DecodeBmp(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error);
// A TGA file has no signature: its name marks one, and this reader refuses
// a header that is not a TGA's as "not a TGA picture".
bool DecodeTga(Bytes bytes, const PictureLimits& limits, Picture& picture, std::string& error);

// Whether a picture of this size is within the limits; if not, error says
// why. Called by every reader before it allocates the pixels.
bool CheckPictureSize(std::int64_t width, std::int64_t height, const PictureLimits& limits, std::string& error);

// Sizes the picture's pixels, and for an indexed one its indices, for width
// x height pixels already checked against the limits.
enum class PixelKind { Direct, Indexed };
void AllocatePicture(int width, int height, PixelKind kind, Picture& picture);

// The same for a reader that decodes row by row from compressed data, whose
// size says little of the picture's: StartPicture sets the size and
// allocates nothing, GrowPicture allocates the first rows, growing
// toward the whole, so that a file that claims more rows than it holds costs
// memory only for the rows it has.
void StartPicture(int width, int height, Picture& picture);
void GrowPicture(int rows, PixelKind kind, Picture& picture);

// Adds a warning to the picture, in the words of the message given, which
// the dispatch completes with the file's name.
void AddPictureWarning(Picture& picture, std::string message);

// Sets each pixel of an indexed picture to its palette entry. An index past
// the palette is read as opaque black: the palette gains opaque black
// entries up to the largest index used, and one warning gives the count of
// such pixels and the size of the palette as stored.
void PaintFromPalette(Picture& picture);

}  // namespace images
