// What the preview draws, whatever file it came from: positions, and
// polygons with their shading and textures, as the console will draw them.
#pragma once

#include "base/Vector3.h"
#include "consoleformats/Tim.h"
#include "preview/Rasterizer.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace preview {

// Where a textured polygon's texels come from.
class TextureSource {
public:
    virtual ~TextureSource() = default;
    // The texel at the texture point (u, v); false where nothing is drawn
    // (the colour value 0).
    virtual bool Sample(double u, double v, consoleformats::TexelColour& texel) const = 0;
};

// A triangle or a quadrangle; a quadrangle's corners are in the console's
// order, 0 and 3 opposite.
struct ScenePolygon {
    int corners = 3;
    std::array<std::size_t, 4> positions{};  // into Scene::positions
    bool lit = false;
    bool doubleSided = false;
    std::array<Vector3, 4> normals{};  // lit: the normal each corner is shaded with
    // Untextured: the colour, 0-255 per channel; textured: the factor on
    // the texel, 1 keeping it as it is.
    std::array<std::array<float, 3>, 4> colours{};
    const TextureSource* texture = nullptr;
    std::array<float, 4> u{};
    std::array<float, 4> v{};
};

struct ScenePosition {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct Scene {
    std::vector<ScenePosition> positions;  // y down, as in the model files
    std::vector<ScenePolygon> polygons;
    std::vector<std::unique_ptr<TextureSource>> textures;  // what the polygons sample
};

// Draws the scene, framing the positions that its polygons use.
RgbImage RenderScene(const Scene& scene, const PreviewView& view);

}  // namespace preview
