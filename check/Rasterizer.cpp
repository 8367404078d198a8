#include "Rasterizer.h"

#include "Vector3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace check {
namespace {

// The camera sees the model's bounding sphere under this half angle, with a
// little room to spare.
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

// The model's turn: yaw about the y axis, then pitch about the x axis.
class Rotation {
public:
    Rotation(double yawDegrees, double pitchDegrees) {
        const double yaw = yawDegrees * std::numbers::pi / 180.0;
        const double pitch = pitchDegrees * std::numbers::pi / 180.0;
        const double cy = std::cos(yaw);
        const double sy = std::sin(yaw);
        const double cp = std::cos(pitch);
        const double sp = std::sin(pitch);
        const double rows[3][3] = {{cy, 0.0, sy}, {sp * sy, cp, -sp * cy}, {-cp * sy, sp, cp * cy}};
        std::copy(&rows[0][0], &rows[0][0] + 9, &m_rows[0][0]);
    }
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
    double m_rows[3][3];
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
void DrawTriangle(const Corner& c0, const Corner& c1, const Corner& c2, const consoleformats::TimImage* texture,
                  Target& target) {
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
                // Affine texture mapping, as the console's own; points
                // beyond the image take its edge.
                const int tu = static_cast<int>(std::clamp(std::floor(mix(&Corner::u)), 0.0, texture->width - 1.0));
                const int tv = static_cast<int>(std::clamp(std::floor(mix(&Corner::v)), 0.0, texture->height - 1.0));
                const consoleformats::TexelColour& texel = texture->At(tu, tv);
                if (texel.transparent) continue;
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

bool IsDrawable(const PlyPolygon& polygon, const PlyGeometry& ply) {
    const auto vertexCount = static_cast<std::int64_t>(ply.vertices.size());
    const auto normalCount = static_cast<std::int64_t>(ply.normals.size());
    // Lines and sprites are not drawn.
    if (polygon.type == PolygonType::Line || polygon.type == PolygonType::Sprite) return false;
    for (int k = 0; k < polygon.CornerCount(); ++k) {
        const std::int64_t vertex = polygon.vertices[static_cast<std::size_t>(k)];
        const std::int64_t normal = polygon.normals[static_cast<std::size_t>(k)];
        if (vertex < 0 || vertex >= vertexCount || normal < 0 || normal >= normalCount) return false;
    }
    return true;
}

// What the linker gives a polygon that no material line covers: lit, flat, grey.
MatEntry DefaultMaterial() {
    MatEntry entry;
    entry.colours.fill({128, 128, 128});
    return entry;
}

// The material of each polygon, by its number; the last line wins, as in the linker.
std::vector<const MatEntry*> MaterialsByPolygon(const RsdSet& set) {
    static const MatEntry kDefault = DefaultMaterial();
    std::vector<const MatEntry*> materials(set.ply.polygons.size(), &kDefault);
    const auto polygonCount = static_cast<std::int64_t>(set.ply.polygons.size());
    for (const MatEntry& entry : set.mat.entries) {
        for (const PolygonSpan& span : entry.polygons) {
            for (std::int64_t p = span.first; p <= std::min(span.last, polygonCount - 1); ++p) {
                materials[static_cast<std::size_t>(p)] = &entry;
            }
        }
    }
    return materials;
}

// Where the model stands before the camera: its bounding sphere, centred,
// at the distance that frames it.
struct Framing {
    double centre[3] = {0.0, 0.0, 0.0};
    double distance = 0.0;
    double focal = 0.0;
};

// Frames the bounding sphere of the vertices that drawable polygons use;
// false when there is nothing to draw.
bool FrameModel(const PlyGeometry& ply, const RgbImage& image, Framing& framing) {
    std::vector<bool> used(ply.vertices.size(), false);
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool any = false;
    for (const PlyPolygon& polygon : ply.polygons) {
        if (!IsDrawable(polygon, ply)) continue;
        for (int k = 0; k < polygon.CornerCount(); ++k) {
            const auto index = static_cast<std::size_t>(polygon.vertices[static_cast<std::size_t>(k)]);
            const Vertex& v = ply.vertices[index];
            const double point[3] = {v.x, v.y, v.z};
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], point[axis]);
                high[axis] = std::max(high[axis], point[axis]);
            }
            used[index] = true;
            any = true;
        }
    }
    if (!any || image.pixels.empty()) return false;
    for (int axis = 0; axis < 3; ++axis) framing.centre[axis] = (low[axis] + high[axis]) / 2;
    double radius = 0.0;
    for (std::size_t i = 0; i < ply.vertices.size(); ++i) {
        if (!used[i]) continue;
        const Vertex& v = ply.vertices[i];
        const double dx = v.x - framing.centre[0];
        const double dy = v.y - framing.centre[1];
        const double dz = v.z - framing.centre[2];
        radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    if (!std::isfinite(radius)) return false;
    if (radius == 0.0) radius = 1.0;
    framing.distance = radius / std::sin(kHalfFieldOfView) * kFramingMargin;
    framing.focal = std::min(image.width, image.height) / 2.0 / std::tan(kHalfFieldOfView);
    return true;
}

// Every vertex in use lies inside the sphere and so in front of the camera;
// the others are never drawn.
std::vector<Corner> ProjectVertices(const PlyGeometry& ply, const Framing& framing, const Rotation& rotation,
                                    const RgbImage& image) {
    std::vector<Corner> projected(ply.vertices.size());
    for (std::size_t i = 0; i < ply.vertices.size(); ++i) {
        const Vertex& v = ply.vertices[i];
        double p[3];
        rotation.Apply(v.x - framing.centre[0], v.y - framing.centre[1], v.z - framing.centre[2], p);
        const double z = p[2] + framing.distance;
        projected[i].x = image.width / 2.0 + framing.focal * p[0] / z;
        projected[i].y = image.height / 2.0 + framing.focal * p[1] / z;
        projected[i].inverseDepth = 1.0 / z;
    }
    return projected;
}

// What one polygon is drawn with, shared by its corners.
struct PolygonPaint {
    const PlyPolygon& polygon;
    const MatEntry& material;
    const consoleformats::TimImage* texture;
    bool lit;
    // The colour of D and H takes effect only without the light-source
    // calculation; the linker drops it otherwise. 128 leaves a texel as it is.
    bool colourOnTexture;
};

// The light shines from the viewer's upper left, fixed to the camera.
Corner ShadeCorner(const PolygonPaint& paint, int k, double facing, const std::vector<Corner>& projected,
                   const PlyGeometry& ply, const Rotation& rotation) {
    const auto slot = static_cast<std::size_t>(k);
    Corner corner = projected[static_cast<std::size_t>(paint.polygon.vertices[slot])];
    double shade = 1.0;
    if (paint.lit) {
        static const Vector3 kLight = Normalized({1.0f, 1.0f, 1.5f});
        // Flat shading takes the first corner's normal.
        const std::size_t normalSlot = paint.material.shading == 'G' ? slot : 0;
        const Vertex& n = ply.normals[static_cast<std::size_t>(paint.polygon.normals[normalSlot])];
        const Vector3 normal =
            Normalized(rotation.Apply({static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)}));
        shade = kAmbient + kDiffuse * std::max(0.0, -facing * Dot(normal, kLight));
    }
    const Rgb& colour = paint.material.colours[slot];
    if (paint.texture == nullptr) {
        corner.red = colour.red * shade;
        corner.green = colour.green * shade;
        corner.blue = colour.blue * shade;
    } else if (paint.colourOnTexture) {
        corner.red = colour.red / 128.0 * shade;
        corner.green = colour.green / 128.0 * shade;
        corner.blue = colour.blue / 128.0 * shade;
    } else {
        corner.red = corner.green = corner.blue = shade;
    }
    corner.u = paint.material.points[slot].u;
    corner.v = paint.material.points[slot].v;
    return corner;
}

void DrawPolygon(const PolygonPaint& paint, const std::vector<Corner>& projected, const PlyGeometry& ply,
                 const Rotation& rotation, Target& target) {
    const auto corner = [&](int k, double facing) { return ShadeCorner(paint, k, facing, projected, ply, rotation); };
    const auto screen = [&](int k) -> const Corner& {
        return projected[static_cast<std::size_t>(paint.polygon.vertices[static_cast<std::size_t>(k)])];
    };
    // A quadrangle's corners are in the console's order: 0 and 3 are
    // opposite, so it is drawn as 0 1 2 and 1 3 2.
    static constexpr int kTriangles[2][3] = {{0, 1, 2}, {1, 3, 2}};
    const int triangles = paint.polygon.type == PolygonType::Quadrangle ? 2 : 1;
    for (int t = 0; t < triangles; ++t) {
        const int* k = kTriangles[t];
        const double area = EdgeValue(screen(k[0]), screen(k[1]), screen(k[2]).x, screen(k[2]).y);
        if (area > 0.0) {
            DrawTriangle(corner(k[0], 1.0), corner(k[1], 1.0), corner(k[2], 1.0), paint.texture, target);
        } else if (area < 0.0 && (paint.material.flag & kFlagDoubleSided)) {
            // The back of a double-sided polygon, lit from its other side.
            DrawTriangle(corner(k[0], -1.0), corner(k[2], -1.0), corner(k[1], -1.0), paint.texture, target);
        }
    }
}

}  // namespace

RgbImage RenderPreview(const RsdSet& set, const PreviewView& view) {
    RgbImage image = BackgroundImage(view.width, view.height);
    const PlyGeometry& ply = set.ply;
    Framing framing;
    if (!FrameModel(ply, image, framing)) return image;
    const Rotation rotation(view.yawDegrees, view.pitchDegrees);
    const std::vector<Corner> projected = ProjectVertices(ply, framing, rotation, image);
    const std::vector<const MatEntry*> materials = MaterialsByPolygon(set);
    std::vector<float> depth(image.pixels.size() / 3, 0.0f);
    Target target{image, depth};
    for (std::size_t p = 0; p < ply.polygons.size(); ++p) {
        const PlyPolygon& polygon = ply.polygons[p];
        const MatEntry* material = materials[p];
        if (!IsDrawable(polygon, ply)) continue;
        const consoleformats::TimImage* texture = nullptr;
        if (material->IsTextured()) {
            const auto reference = set.textures.find(material->texture);
            if (reference == set.textures.end() || !reference->second.image) continue;
            texture = &*reference->second.image;
        }
        const bool lit = !(material->flag & kFlagFixedColour);
        const PolygonPaint paint{polygon, *material, texture, lit, texture != nullptr && material->type != 'T' && !lit};
        DrawPolygon(paint, projected, ply, rotation, target);
    }
    return image;
}

}  // namespace check
