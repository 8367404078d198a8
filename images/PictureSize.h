// The sizes that a picture is scaled to on its way to video memory: fitted
// within a texture page, and halved in turn when the pictures together do
// not fit in the video memory that is free.
#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace images {

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The most that one texture page addresses, across and down.
inline constexpr int kTexturePageSide = 256;

// Halving never makes a side shorter than this (a side that is shorter
// already stays as it is).
inline constexpr int kSmallestHalvedSide = 16;

// The size of a picture fitted within largestSide x largestSide (1 or more),
// its aspect ratio kept: the picture's own size when it fits, never larger;
// else its longer side becomes largestSide and the other is scaled alike,
// rounded to nearest (a half up), and at least 1.
PictureSize FitPictureSize(PictureSize size, int largestSide = kTexturePageSide);

// The size one halving gives: each side halved, rounded to nearest (a half
// up), but not below kSmallestHalvedSide; a side of that or less stays. None
// when neither side would change.
std::optional<PictureSize> HalvePictureSize(PictureSize size);

// Halves the largest of the sizes (the most pixels; of equal ones, the first)
// that can still be halved, one halving at a time, until fits says that they
// all fit; the same sizes always give the same steps. Returns whether they
// fit; sizes are left as last tried, so the caller sees which were halved.
bool HalveLargestUntilTheyFit(std::vector<PictureSize>& sizes,
                              const std::function<bool(const std::vector<PictureSize>&)>& fits);

}  // namespace images
