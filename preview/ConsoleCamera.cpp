#include "preview/ConsoleCamera.h"

#include "preview/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace preview {
namespace {

// As the smooth preview: the bounding sphere with a small margin.
constexpr double kFramingMargin = 1.08;
// 4.12 fixed point.
constexpr double kOne = 4096.0;
// The largest factor a 4.12 matrix entry holds.
constexpr double kMostScale = 32767.0 / kOne;

using Matrix = ViewTurn;

std::int16_t Fixed(double value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(value * kOne), -32768L, 32767L));
}

// A colour channel 0-255 as the unit's colour, 4096 = full.
std::int16_t ColourFixed(int channel) {
    return static_cast<std::int16_t>(std::lround(std::clamp(channel, 0, 255) * kOne / 255.0));
}

// The bounding sphere of the vertices that primitives use.
struct Sphere {
    double centre[3] = {0.0, 0.0, 0.0};
    double radius = 0.0;
};

Sphere BoundingSphere(const consoleformats::TmdModel& model) {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    std::vector<const consoleformats::TmdVector*> used;
    for (const consoleformats::TmdObject& object : model.objects) {
        std::vector<bool> seen(object.vertices.size(), false);
        for (const consoleformats::TmdPrimitive& primitive : object.primitives) {
            consoleformats::TmdPacket packet;
            if (!consoleformats::DecodeTmdPacket(primitive, packet)) continue;
            for (int k = 0; k < packet.corners; ++k) {
                const std::size_t index = packet.vertices[k];
                if (index >= object.vertices.size() || seen[index]) continue;
                seen[index] = true;
                used.push_back(&object.vertices[index]);
            }
        }
    }
    Sphere sphere;
    if (used.empty()) return sphere;
    for (const consoleformats::TmdVector* v : used) {
        const double point[3] = {1.0 * v->x, 1.0 * v->y, 1.0 * v->z};
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], point[axis]);
            high[axis] = std::max(high[axis], point[axis]);
        }
    }
    for (int axis = 0; axis < 3; ++axis) sphere.centre[axis] = (low[axis] + high[axis]) / 2;
    for (const consoleformats::TmdVector* v : used) {
        const double dx = v->x - sphere.centre[0];
        const double dy = v->y - sphere.centre[1];
        const double dz = v->z - sphere.centre[2];
        sphere.radius = std::max(sphere.radius, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    return sphere;
}

}  // namespace

console::GteSettings FrameConsoleView(const consoleformats::TmdModel& model, const ConsoleView& view) {
    console::GteSettings settings;
    const int centreX = view.offsetX < 0 ? view.width / 2 : view.offsetX;
    const int centreY = view.offsetY < 0 ? view.height / 2 : view.offsetY;
    settings.offsetX = centreX * 65536;
    settings.offsetY = centreY * 65536;
    settings.projection = static_cast<std::uint16_t>(view.projection);
    settings.depthScale3 = kOrderingTableDepthScale3;
    settings.depthScale4 = kOrderingTableDepthScale4;

    // The sphere fills the shorter side of the display: seen under the half
    // angle whose tangent is half that side over H, from distance times
    // its radius.
    const Sphere sphere = BoundingSphere(model);
    const double radius = sphere.radius > 0.0 ? sphere.radius : 1.0;
    const double halfSide = std::min(view.width, view.height) / 2.0;
    const double distance = kFramingMargin / std::sin(std::atan2(halfSide, view.projection));
    const double viewRadius = std::min(kFramedFarDepth / (distance + 1.0), kMostScale * radius);
    const double scale = viewRadius / radius;

    const Matrix turn = TurnOfView(view.yawDegrees, view.pitchDegrees);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) settings.rotation[row][column] = Fixed(turn[row][column] * scale);
    }
    // The translation puts the sphere's centre, turned by the matrix as the
    // unit will turn it, on the view's axis at the distance.
    for (int row = 0; row < 3; ++row) {
        double turned = 0.0;
        for (int column = 0; column < 3; ++column) turned += settings.rotation[row][column] * sphere.centre[column];
        const double wanted = row == 2 ? distance * viewRadius : 0.0;
        settings.translation[row] = static_cast<std::int32_t>(std::lround(wanted - turned / kOne));
    }

    // The light falls on a normal of the model by the light matrix times the
    // turn (without the scale): its first row is the direction towards the
    // light, turned back into the model's axes.
    const std::array<double, 3>& shining = view.lightDirection;
    const double length = std::sqrt(shining[0] * shining[0] + shining[1] * shining[1] + shining[2] * shining[2]);
    if (length > 0.0 && std::isfinite(length)) {
        for (int column = 0; column < 3; ++column) {
            double towards = 0.0;
            for (int row = 0; row < 3; ++row) towards -= turn[row][column] * shining[row] / length;
            settings.light[0][column] = Fixed(towards);
        }
    }
    for (int channel = 0; channel < 3; ++channel) {
        settings.lightColour[channel][0] = ColourFixed(view.lightColour[channel]);
        settings.background[channel] = ColourFixed(view.ambient[channel]);
    }
    return settings;
}

}  // namespace preview
