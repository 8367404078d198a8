#include "Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The camera sees the model's bounding sphere under this half angle, with a
// little room to spare.
constexpr double kHalfFieldOfView = 20.0 * std::numbers::pi / 180.0;
constexpr double kFramingMargin = 1.08;
constexpr double kAmbient = 0.35;
constexpr double kDiffuse = 0.65;

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

double Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Normalized(const Vec3& v) {
    double length = std::sqrt(Dot(v, v));
    return length > 0.0 ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{};
}

// The model's turn: yaw about the y axis, then pitch about the x axis.
struct Rotation {
    double m[3][3];

    Rotation(double yawDegrees, double pitchDegrees) {
        double yaw = yawDegrees * std::numbers::pi / 180.0;
        double pitch = pitchDegrees * std::numbers::pi / 180.0;
        double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
        double rows[3][3] = {{cy, 0.0, sy}, {-sp * -sy, cp, -sp * cy}, {cp * -sy, sp, cp * cy}};
        std::copy(&rows[0][0], &rows[0][0] + 9, &m[0][0]);
    }
    Vec3 Apply(const Vec3& v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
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
    double area = EdgeValue(c0, c1, c2.x, c2.y);
    if (!(area > 0.0)) return;
    int width = target.image.width;
    int height = target.image.height;
    int minX = std::max(0, static_cast<int>(std::floor(std::min({c0.x, c1.x, c2.x}))));
    int maxX = std::min(width - 1, static_cast<int>(std::ceil(std::max({c0.x, c1.x, c2.x}))));
    int minY = std::max(0, static_cast<int>(std::floor(std::min({c0.y, c1.y, c2.y}))));
    int maxY = std::min(height - 1, static_cast<int>(std::ceil(std::max({c0.y, c1.y, c2.y}))));
    bool topLeft0 = IsTopLeft(c1, c2), topLeft1 = IsTopLeft(c2, c0), topLeft2 = IsTopLeft(c0, c1);
    auto inside = [](double value, bool topLeft) { return value > 0.0 || (value == 0.0 && topLeft); };
    for (int y = minY; y <= maxY; ++y) {
        double py = y + 0.5;
        for (int x = minX; x <= maxX; ++x) {
            double px = x + 0.5;
            double w0 = EdgeValue(c1, c2, px, py);
            double w1 = EdgeValue(c2, c0, px, py);
            double w2 = EdgeValue(c0, c1, px, py);
            if (!inside(w0, topLeft0) || !inside(w1, topLeft1) || !inside(w2, topLeft2)) continue;
            double l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
            auto mix = [&](double Corner::*field) { return l0 * c0.*field + l1 * c1.*field + l2 * c2.*field; };
            auto index = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            auto inverseDepth = static_cast<float>(mix(&Corner::inverseDepth));
            if (!(inverseDepth > target.depth[index])) continue;
            double red = mix(&Corner::red), green = mix(&Corner::green), blue = mix(&Corner::blue);
            if (texture != nullptr) {
                // Affine texture mapping, as the console's own; points
                // beyond the image take its edge.
                int tu = static_cast<int>(std::clamp(std::floor(mix(&Corner::u)), 0.0, texture->width - 1.0));
                int tv = static_cast<int>(std::clamp(std::floor(mix(&Corner::v)), 0.0, texture->height - 1.0));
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

}  // namespace

RgbImage RenderPreview(const RsdSet& set, const PreviewView& view) {
    RgbImage image;
    image.width = std::max(view.width, 0);
    image.height = std::max(view.height, 0);
    std::size_t pixelCount = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    image.pixels.resize(3 * pixelCount);
    for (std::size_t i = 0; i < pixelCount; ++i) {
        image.pixels[3 * i] = static_cast<std::uint8_t>(kPreviewBackground.red);
        image.pixels[3 * i + 1] = static_cast<std::uint8_t>(kPreviewBackground.green);
        image.pixels[3 * i + 2] = static_cast<std::uint8_t>(kPreviewBackground.blue);
    }
    std::vector<float> depth(pixelCount, 0.0f);
    Target target{image, depth};

    const PlyGeometry& ply = set.ply;
    auto vertexCount = static_cast<std::int64_t>(ply.vertices.size());
    auto normalCount = static_cast<std::int64_t>(ply.normals.size());
    auto isDrawable = [&](const PlyPolygon& polygon) {
        // Lines and sprites are not drawn.
        if (polygon.type == PolygonType::Line || polygon.type == PolygonType::Sprite) return false;
        for (int k = 0; k < polygon.CornerCount(); ++k) {
            std::int64_t vertex = polygon.vertices[static_cast<std::size_t>(k)];
            std::int64_t normal = polygon.normals[static_cast<std::size_t>(k)];
            if (vertex < 0 || vertex >= vertexCount || normal < 0 || normal >= normalCount) return false;
        }
        return true;
    };

    // The material of each polygon, by its number.
    std::vector<const MatEntry*> materials(ply.polygons.size(), nullptr);
    auto polygonCount = static_cast<std::int64_t>(ply.polygons.size());
    for (const MatEntry& entry : set.mat.entries) {
        for (const PolygonSpan& span : entry.polygons) {
            for (std::int64_t p = span.first; p <= std::min(span.last, polygonCount - 1); ++p) {
                materials[static_cast<std::size_t>(p)] = &entry;
            }
        }
    }

    // Frame the bounding sphere of the vertices that polygons use.
    std::vector<bool> used(ply.vertices.size(), false);
    Vec3 low{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    Vec3 high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool any = false;
    for (const PlyPolygon& polygon : ply.polygons) {
        if (!isDrawable(polygon)) continue;
        for (int k = 0; k < polygon.CornerCount(); ++k) {
            auto index = static_cast<std::size_t>(polygon.vertices[static_cast<std::size_t>(k)]);
            const Vertex& v = ply.vertices[index];
            low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
            high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
            used[index] = true;
            any = true;
        }
    }
    if (!any || pixelCount == 0) return image;
    Vec3 centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    double radius = 0.0;
    for (std::size_t i = 0; i < ply.vertices.size(); ++i) {
        const Vertex& v = ply.vertices[i];
        Vec3 d{v.x - centre.x, v.y - centre.y, v.z - centre.z};
        if (used[i]) radius = std::max(radius, std::sqrt(Dot(d, d)));
    }
    if (!std::isfinite(radius)) return image;
    if (radius == 0.0) radius = 1.0;
    double distance = radius / std::sin(kHalfFieldOfView) * kFramingMargin;
    double focal = std::min(image.width, image.height) / 2.0 / std::tan(kHalfFieldOfView);
    Rotation rotation(view.yawDegrees, view.pitchDegrees);

    // Every vertex in use lies inside the sphere and so in front of the
    // camera; the others are never drawn.
    std::vector<Corner> projected(ply.vertices.size());
    for (std::size_t i = 0; i < ply.vertices.size(); ++i) {
        const Vertex& v = ply.vertices[i];
        Vec3 p = rotation.Apply({v.x - centre.x, v.y - centre.y, v.z - centre.z});
        double z = p.z + distance;
        projected[i].x = image.width / 2.0 + focal * p.x / z;
        projected[i].y = image.height / 2.0 + focal * p.y / z;
        projected[i].inverseDepth = 1.0 / z;
    }
    // The light shines from the viewer's upper left, fixed to the camera.
    Vec3 light = Normalized({1.0, 1.0, 1.5});

    for (std::size_t p = 0; p < ply.polygons.size(); ++p) {
        const PlyPolygon& polygon = ply.polygons[p];
        const MatEntry* material = materials[p];
        if (material == nullptr || !isDrawable(polygon)) continue;
        const consoleformats::TimImage* texture = nullptr;
        if (material->IsTextured()) {
            auto reference = set.textures.find(material->texture);
            if (reference == set.textures.end() || !reference->second.image) continue;
            texture = &*reference->second.image;
        }
        bool lit = !(material->flag & kFlagFixedColour);
        // The colour of D and H takes effect only without the light-source
        // calculation; the linker drops it otherwise. 128 leaves a texel as
        // it is.
        bool colourOnTexture = texture != nullptr && material->type != 'T' && !lit;

        auto makeCorner = [&](int k, double facing) {
            auto slot = static_cast<std::size_t>(k);
            Corner corner = projected[static_cast<std::size_t>(polygon.vertices[slot])];
            double shade = 1.0;
            if (lit) {
                // Flat shading takes the first corner's normal.
                std::size_t normalSlot = material->shading == 'G' ? slot : 0;
                const Vertex& n = ply.normals[static_cast<std::size_t>(polygon.normals[normalSlot])];
                Vec3 normal = Normalized(rotation.Apply({n.x, n.y, n.z}));
                shade = kAmbient + kDiffuse * std::max(0.0, -facing * Dot(normal, light));
            }
            const Rgb& colour = material->colours[slot];
            if (texture == nullptr) {
                corner.red = colour.red * shade;
                corner.green = colour.green * shade;
                corner.blue = colour.blue * shade;
            } else if (colourOnTexture) {
                corner.red = colour.red / 128.0 * shade;
                corner.green = colour.green / 128.0 * shade;
                corner.blue = colour.blue / 128.0 * shade;
            } else {
                corner.red = corner.green = corner.blue = shade;
            }
            corner.u = material->points[slot].u;
            corner.v = material->points[slot].v;
            return corner;
        };
        // A quadrangle's corners are in the console's order: 0 and 3 are
        // opposite, so it is drawn as 0 1 2 and 1 3 2.
        static constexpr int kTriangles[2][3] = {{0, 1, 2}, {1, 3, 2}};
        int triangles = polygon.type == PolygonType::Quadrangle ? 2 : 1;
        for (int t = 0; t < triangles; ++t) {
            const int* k = kTriangles[t];
            const Corner& a = projected[static_cast<std::size_t>(polygon.vertices[static_cast<std::size_t>(k[0])])];
            const Corner& b = projected[static_cast<std::size_t>(polygon.vertices[static_cast<std::size_t>(k[1])])];
            const Corner& c = projected[static_cast<std::size_t>(polygon.vertices[static_cast<std::size_t>(k[2])])];
            double area = EdgeValue(a, b, c.x, c.y);
            if (area > 0.0) {
                DrawTriangle(makeCorner(k[0], 1.0), makeCorner(k[1], 1.0), makeCorner(k[2], 1.0), texture, target);
            } else if (area < 0.0 && (material->flag & kFlagDoubleSided)) {
                // The back of a double-sided polygon, lit from its other side.
                DrawTriangle(makeCorner(k[0], -1.0), makeCorner(k[2], -1.0), makeCorner(k[1], -1.0), texture, target);
            }
        }
    }
    return image;
}
