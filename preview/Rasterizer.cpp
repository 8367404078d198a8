#include "preview/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace preview {
namespace {

// The camera sees the model's bounding sphere under this half angle, with a
// small margin.
constexpr double kHalfFieldOfView = 20.0 * std::numbers::pi / 180.0;
constexpr double kFramingMargin = 1.08;
constexpr double kAmbient = 0.35;
constexpr double kDiffuse = 0.65;

double Dot(const Vector3& a, const Vector3& b) {
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

Vector3 Normalized(const Vector3& v) {
    const double length = std::sqrt(Dot(v, v));
    if (!(length > 0.0)) return {};
    return {static_cast<float>(v.x / length), static_cast<float>(v.y / length), static_cast<float>(v.z / length)};
}

// The model's turn.
class Rotation {
public:
    Rotation(double yawDegrees, double pitchDegrees) : m_rows(TurnOfView(yawDegrees, pitchDegrees)) {}
    // The rotated point, each component formed in double precision.
    void Apply(double x, double y, double z, double (&out)[3]) const {
        for (int row = 0; row < 3; ++row) out[row] = m_rows[row][0] * x + m_rows[row][1] * y + m_rows[row][2] * z;
    }
    Vector3 Apply(const Vector3& v) const {
        double out[3];
        Apply(v.x, v.y, v.z, out);
        return {static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2])};
    }

private:
    ViewTurn m_rows;
};

// A corner on screen, with what is interpolated across the triangle:
// 1/z for the depth test, the shade, and the texture point.
struct Corner {
    double x = 0.0;
    double y = 0.0;
    double inverseDepth = 0.0;
    double red = 0.0;  // untextured: the colour 0-255; textured: the factor on the texel
    double green = 0.0;
    double blue = 0.0;
    double u = 0.0;
    double v = 0.0;
};

struct Target {
    RgbImage& image;
    std::vector<float>& depth;
};

std::uint8_t ToByte(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::floor(value + 0.5), 0.0, 255.0));
}

double EdgeValue(const Corner& a, const Corner& b, double x, double y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// The top-left rule for clockwise triangles with y down: a pixel centre on an
// edge belongs to the triangle when the edge is a top or a left one, so that
// neighbours sharing an edge never both draw it.
bool IsTopLeft(const Corner& a, const Corner& b) {
    return (a.y == b.y && b.x > a.x) || b.y < a.y;
}

// Draws a triangle whose corners run clockwise on screen.
void DrawTriangle(const Corner& c0, const Corner& c1, const Corner& c2, const TextureSource* texture, Target& target) {
    const double area = EdgeValue(c0, c1, c2.x, c2.y);
    if (!(area > 0.0)) return;
    const int width = target.image.width;
    const int height = target.image.height;
    const int minX = std::max(0, static_cast<int>(std::floor(std::min({c0.x, c1.x, c2.x}))));
    const int maxX = std::min(width - 1, static_cast<int>(std::ceil(std::max({c0.x, c1.x, c2.x}))));
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({c0.y, c1.y, c2.y}))));
    const int maxY = std::min(height - 1, static_cast<int>(std::ceil(std::max({c0.y, c1.y, c2.y}))));
    const bool topLeft0 = IsTopLeft(c1, c2);
    const bool topLeft1 = IsTopLeft(c2, c0);
    const bool topLeft2 = IsTopLeft(c0, c1);
    const auto inside = [](double value, bool topLeft) { return value > 0.0 || (value == 0.0 && topLeft); };
    for (int y = minY; y <= maxY; ++y) {
        const double py = y + 0.5;
        for (int x = minX; x <= maxX; ++x) {
            const double px = x + 0.5;
            const double w0 = EdgeValue(c1, c2, px, py);
            const double w1 = EdgeValue(c2, c0, px, py);
            const double w2 = EdgeValue(c0, c1, px, py);
            if (!inside(w0, topLeft0) || !inside(w1, topLeft1) || !inside(w2, topLeft2)) continue;
            const double l0 = w0 / area;
            const double l1 = w1 / area;
            const double l2 = w2 / area;
            const auto mix = [&](double Corner::*field) { return l0 * c0.*field + l1 * c1.*field + l2 * c2.*field; };
            const std::size_t index =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            const auto inverseDepth = static_cast<float>(mix(&Corner::inverseDepth));
            if (!(inverseDepth > target.depth[index])) continue;
            double red = mix(&Corner::red);
            double green = mix(&Corner::green);
            double blue = mix(&Corner::blue);
            if (texture != nullptr) {
                // Affine texture mapping, as the console's own.
                consoleformats::TexelColour texel;
                if (!texture->Sample(mix(&Corner::u), mix(&Corner::v), texel)) continue;
                red *= texel.red;
                green *= texel.green;
                blue *= texel.blue;
            }
            target.depth[index] = inverseDepth;
            std::uint8_t* pixel = &target.image.pixels[3 * index];
            pixel[0] = ToByte(red);
            pixel[1] = ToByte(green);
            pixel[2] = ToByte(blue);
        }
    }
}

// An image of the background colour. Built whole rather than resized: GCC
// reports a false null dereference through std::vector::resize at -O2.
RgbImage BackgroundImage(int width, int height) {
    RgbImage image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    const std::size_t pixelCount = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    std::vector<std::uint8_t> pixels(3 * pixelCount);
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = static_cast<std::uint8_t>(kPreviewBackground.red);
        pixels[i + 1] = static_cast<std::uint8_t>(kPreviewBackground.green);
        pixels[i + 2] = static_cast<std::uint8_t>(kPreviewBackground.blue);
    }
    image.pixels = std::move(pixels);
    return image;
}

// Where the model stands before the camera: its bounding sphere, centred,
// at the distance that frames it.
struct Framing {
    double centre[3] = {0.0, 0.0, 0.0};
    double distance = 0.0;
    double focal = 0.0;
};

// Frames the bounding sphere of the positions that polygons use; false
// when there is nothing to draw.
bool FrameScene(const Scene& scene, const RgbImage& image, Framing& framing) {
    std::vector<bool> used(scene.positions.size(), false);
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const ScenePolygon& polygon : scene.polygons) {
        for (int k = 0; k < polygon.corners; ++k) {
            const std::size_t index = polygon.positions[static_cast<std::size_t>(k)];
            const ScenePosition& p = scene.positions[index];
            const double point[3] = {p.x, p.y, p.z};
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], point[axis]);
                high[axis] = std::max(high[axis], point[axis]);
            }
            used[index] = true;
        }
    }
    if (scene.polygons.empty() || image.pixels.empty()) return false;
    for (int axis = 0; axis < 3; ++axis) framing.centre[axis] = (low[axis] + high[axis]) / 2;
    double radius = 0.0;
    for (std::size_t i = 0; i < scene.positions.size(); ++i) {
        if (!used[i]) continue;
        const ScenePosition& p = scene.positions[i];
        const double dx = p.x - framing.centre[0];
        const double dy = p.y - framing.centre[1];
        const double dz = p.z - framing.centre[2];
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    if (!std::isfinite(radius)) return false;
    if (radius == 0.0) radius = 1.0;
    framing.distance = radius / std::sin(kHalfFieldOfView) * kFramingMargin;
    framing.focal = std::min(image.width, image.height) / 2.0 / std::tan(kHalfFieldOfView);
    return true;
}

// Every position in use lies inside the sphere and so in front of the
// camera; the others are never drawn.
std::vector<Corner> ProjectPositions(const Scene& scene, const Framing& framing, const Rotation& rotation,
                                     const RgbImage& image) {
    std::vector<Corner> projected(scene.positions.size());
    for (std::size_t i = 0; i < scene.positions.size(); ++i) {
        const ScenePosition& p = scene.positions[i];
        double turned[3];
        rotation.Apply(p.x - framing.centre[0], p.y - framing.centre[1], p.z - framing.centre[2], turned);
        const double z = turned[2] + framing.distance;
        projected[i].x = image.width / 2.0 + framing.focal * turned[0] / z;
        projected[i].y = image.height / 2.0 + framing.focal * turned[1] / z;
        projected[i].inverseDepth = 1.0 / z;
    }
    return projected;
}

// The light shines from the viewer's upper left, fixed to the camera.
Corner ShadeCorner(const ScenePolygon& polygon, int k, double facing, const std::vector<Corner>& projected,
                   const Rotation& rotation) {
    const auto slot = static_cast<std::size_t>(k);
    Corner corner = projected[polygon.positions[slot]];
    double shade = 1.0;
    if (polygon.lit) {
        static const Vector3 kLight = Normalized({1.0f, 1.0f, 1.5f});
        const Vector3 normal = Normalized(rotation.Apply(polygon.normals[slot]));
        shade = kAmbient + kDiffuse * std::max(0.0, -facing * Dot(normal, kLight));
    }
    corner.red = polygon.colours[slot][0] * shade;
    corner.green = polygon.colours[slot][1] * shade;
    corner.blue = polygon.colours[slot][2] * shade;
    corner.u = polygon.u[slot];
    corner.v = polygon.v[slot];
    return corner;
}

void DrawPolygon(const ScenePolygon& polygon, const std::vector<Corner>& projected, const Rotation& rotation,
                 Target& target) {
    const auto corner = [&](int k, double facing) { return ShadeCorner(polygon, k, facing, projected, rotation); };
    const auto screen = [&](int k) -> const Corner& {
        return projected[polygon.positions[static_cast<std::size_t>(k)]];
    };
    // A quadrangle is drawn as 0 1 2 and 1 3 2.
    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {1, 3, 2}};
    const int triangles = polygon.corners == 4 ? 2 : 1;
    for (int t = 0; t < triangles; ++t) {
        const int* k = kTriangles[t];
        const double area = EdgeValue(screen(k[0]), screen(k[1]), screen(k[2]).x, screen(k[2]).y);
        if (area > 0.0) {
            DrawTriangle(corner(k[0], 1.0), corner(k[1], 1.0), corner(k[2], 1.0), polygon.texture, target);
        } else if (area < 0.0 && polygon.doubleSided) {
            // The back of a double-sided polygon, lit from its other side.
            DrawTriangle(corner(k[0], -1.0), corner(k[2], -1.0), corner(k[1], -1.0), polygon.texture, target);
        }
    }
}

}  // namespace

ViewTurn TurnOfView(double yawDegrees, double pitchDegrees) {
    const double yaw = yawDegrees * std::numbers::pi / 180.0;
    const double pitch = pitchDegrees * std::numbers::pi / 180.0;
    const double cy = std::cos(yaw);
    const double sy = std::sin(yaw);
    const double cp = std::cos(pitch);
    const double sp = std::sin(pitch);
    return {{{cy, 0.0, sy}, {sp * sy, cp, -sp * cy}, {-cp * sy, sp, cp * cy}}};
}

RgbImage RenderScene(const Scene& scene, const PreviewView& view) {
    RgbImage image = BackgroundImage(view.width, view.height);
    Framing framing;
    if (!FrameScene(scene, image, framing)) return image;
    const Rotation rotation(view.yawDegrees, view.pitchDegrees);
    const std::vector<Corner> projected = ProjectPositions(scene, framing, rotation, image);
    std::vector<float> depth(image.pixels.size() / 3, 0.0f);
    Target target{image, depth};
    for (const ScenePolygon& polygon : scene.polygons) DrawPolygon(polygon, projected, rotation, target);
    return image;
}

}  // namespace preview
