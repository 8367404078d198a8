// An RSD set as the preview draws it: each polygon with its material, as
// the linker will turn it into a primitive.
#include "preview/Scene.h"
#include "rsdset/MaterialRules.h"
#include "rsdset/RsdSet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace preview {
namespace {

using namespace rsdset;

// A TIM image sampled by its own pixels; points beyond it take its edge.
class TimTexture : public TextureSource {
public:
    explicit TimTexture(const consoleformats::TimImage& image) : m_image(image) {}

    bool Sample(double u, double v, consoleformats::TexelColour& texel) const override {
        const int x = static_cast<int>(std::clamp(std::floor(u), 0.0, m_image.width - 1.0));
        const int y = static_cast<int>(std::clamp(std::floor(v), 0.0, m_image.height - 1.0));
        texel = m_image.At(x, y);
        return !texel.transparent;
    }

private:
    const consoleformats::TimImage& m_image;
};

bool IsDrawable(const PlyPolygon& polygon, const PlyGeometry& ply) {
    // Lines and sprites are not drawn.
    if (polygon.type == PolygonType::Line || polygon.type == PolygonType::Sprite) return false;
    const auto vertexCount = static_cast<std::int64_t>(ply.vertices.size());
    const auto normalCount = static_cast<std::int64_t>(ply.normals.size());
    for (int k = 0; k < polygon.CornerCount(); ++k) {
        const std::int64_t vertex = polygon.vertices[static_cast<std::size_t>(k)];
        const std::int64_t normal = polygon.normals[static_cast<std::size_t>(k)];
        if (vertex < 0 || vertex >= vertexCount || normal < 0 || normal >= normalCount) return false;
    }
    return true;
}

Vector3 NormalOf(const PlyGeometry& ply, std::int64_t index) {
    const Vertex& n = ply.normals[static_cast<std::size_t>(index)];
    return {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
}

ScenePolygon MakePolygon(const PlyPolygon& polygon, const MatEntry& material, const PlyGeometry& ply,
                         const TextureSource* texture, const consoleformats::TimImage* image) {
    ScenePolygon out;
    out.corners = polygon.CornerCount();
    out.lit = !(material.flag & kFlagFixedColour);
    out.doubleSided = (material.flag & kFlagDoubleSided) != 0;
    out.texture = texture;
    // The colour of D and H takes effect only without the light-source
    // calculation; the linker drops it otherwise. 128 leaves a texel as it is.
    const bool colourOnTexture = texture != nullptr && material.type != 'T' && !out.lit;
    for (std::size_t k = 0; k < static_cast<std::size_t>(out.corners); ++k) {
        out.positions[k] = static_cast<std::size_t>(polygon.vertices[k]);
        // Flat shading takes the first corner's normal.
        if (out.lit) out.normals[k] = NormalOf(ply, polygon.normals[material.shading == 'G' ? k : 0]);
        const Rgb& colour = material.colours[k];
        if (texture == nullptr) {
            out.colours[k] = {static_cast<float>(colour.red), static_cast<float>(colour.green),
                              static_cast<float>(colour.blue)};
        } else if (colourOnTexture) {
            out.colours[k] = {colour.red / 128.0f, colour.green / 128.0f, colour.blue / 128.0f};
        } else {
            out.colours[k] = {1.0f, 1.0f, 1.0f};
        }
        // A coordinate equal to the image's width or height is drawn on the
        // last texel, where `kestrix link` moves it.
        out.u[k] = static_cast<float>(image == nullptr ? material.points[k].u
                                                       : OntoLastTexel(material.points[k].u, image->width));
        out.v[k] = static_cast<float>(image == nullptr ? material.points[k].v
                                                       : OntoLastTexel(material.points[k].v, image->height));
    }
    return out;
}

Scene SceneFromRsd(const RsdSet& set) {
    Scene scene;
    scene.positions.reserve(set.ply.vertices.size());
    for (const Vertex& v : set.ply.vertices) scene.positions.push_back({v.x, v.y, v.z});
    std::map<std::int64_t, std::pair<const TextureSource*, const consoleformats::TimImage*>> textures;
    for (const auto& [index, reference] : set.textures) {
        if (!reference.image) continue;
        scene.textures.push_back(std::make_unique<TimTexture>(*reference.image));
        textures[index] = {scene.textures.back().get(), &*reference.image};
    }
    const PolygonMaterials materials = AssignMaterials(set.mat, set.ply.polygons.size());
    scene.polygons.reserve(set.ply.polygons.size());
    for (std::size_t p = 0; p < set.ply.polygons.size(); ++p) {
        const PlyPolygon& polygon = set.ply.polygons[p];
        const MatEntry& material = MaterialOf(set.mat, materials, p);
        if (!IsDrawable(polygon, set.ply)) continue;
        const TextureSource* texture = nullptr;
        const consoleformats::TimImage* image = nullptr;
        if (material.IsTextured()) {
            const auto found = textures.find(material.texture);
            if (found == textures.end()) continue;
            std::tie(texture, image) = found->second;
        }
        scene.polygons.push_back(MakePolygon(polygon, material, set.ply, texture, image));
    }
    return scene;
}

}  // namespace

RgbImage RenderPreview(const RsdSet& set, const PreviewView& view) {
    return RenderScene(SceneFromRsd(set), view);
}

}  // namespace preview
