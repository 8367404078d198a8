// Scales a picture to another size, as the pictures of a model are fitted
// to the console's texture pages.
#pragma once

#include "images/Picture.h"
#include "images/PictureSize.h"

#include <string>

namespace images {

// How the filter reads beyond a picture's edge: the edge pixels repeated,
// for a picture drawn once; or the opposite edge, for a picture that repeats
// across a polygon, so that no seam shows where the repeats meet.
enum class PictureEdges { Clamp, Wrap };

// The picture scaled to size (each side 1 or more). The filter works in
// linear light (sRGB decoded before, encoded after) and weights each pixel's
// colour by its alpha, so that a transparent pixel's colour never bleeds
// into its neighbours. A side that shrinks is filtered with the
// Mitchell-Netravali cubic (B = C = 1/3), one that grows with Catmull-Rom,
// and one that keeps its length is left as it is. The same picture and size
// always give the same pixels. The result has pixels only: no palette (its
// colours are new) and no warnings; a size that is the picture's own gives
// the picture as it is. False, with error, only when memory for the work
// cannot be had.
bool ResizePicture(const Picture& picture, PictureSize size, PictureEdges edges, Picture& resized, std::string& error);

}  // namespace images
