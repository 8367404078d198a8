// The one file that talks to stb_image_resize.
#include "images/ResizePicture.h"

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

namespace images {

namespace {

static_assert(sizeof(Rgba8) == 4, "a picture's pixels are resized as RGBA bytes in place");

constexpr int kChannels = 4;
constexpr int kAlphaChannel = 3;

// Per side: a cubic that does not ring much for shrinking, an interpolating
// one for growing, and for a side that keeps its length the box, which at
// one pixel for one copies each pixel as it stands.
stbir_filter SideFilter(int from, int to) {
    if (to < from) return STBIR_FILTER_MITCHELL;
    if (to > from) return STBIR_FILTER_CATMULLROM;
    return STBIR_FILTER_BOX;
}

}  // namespace

bool ResizePicture(const Picture& picture, PictureSize size, PictureEdges edges, Picture& resized, std::string& error) {
    if (size.width == picture.width && size.height == picture.height) {
        resized = picture;
        resized.warnings.clear();
        return true;
    }
    Picture out;
    out.width = size.width;
    out.height = size.height;
    out.pixels.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height));
    const stbir_edge edge = edges == PictureEdges::Wrap ? STBIR_EDGE_WRAP : STBIR_EDGE_CLAMP;
    // Flags 0: colours weighted by alpha, and alpha itself filtered as it
    // stands (sRGB applies to the colour channels only).
    const int done = stbir_resize(picture.pixels.data(), picture.width, picture.height, picture.width * kChannels,
                                  out.pixels.data(), size.width, size.height, size.width * kChannels, STBIR_TYPE_UINT8,
                                  kChannels, kAlphaChannel, 0, edge, edge, SideFilter(picture.width, size.width),
                                  SideFilter(picture.height, size.height), STBIR_COLORSPACE_SRGB, nullptr);
    if (done == 0) {
        error = "out of memory for scaling a " + std::to_string(picture.width) + " x " +
                std::to_string(picture.height) + " picture to " + std::to_string(size.width) + " x " +
                std::to_string(size.height);
        return false;
    }
    resized = std::move(out);
    return true;
}

}  // namespace images
