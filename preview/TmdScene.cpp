// A TMD model as the preview draws it: its polygon primitives, textured ones
// sampling video memory through their TPage, CBA and UVs as the GPU does.
#include "preview/Scene.h"
#include "vram/Vram.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace preview {
namespace {

using vram::Vram;

constexpr float kNormalOne = 4096.0f;  // fixed point: 4096 is 1.0

// Holds one pairing of texture page and palette and looks its texels up in video memory at each
// sample. It keeps only a reference to that memory, which must therefore outlive the scene.
class VramTexture : public TextureSource {
public:
    VramTexture(const vram::Vram& vram, std::uint16_t tpage, std::uint16_t cba)
        : m_vram(vram), m_tpage(tpage), m_cba(cba) {}

    // U and V are bytes of the page: an interpolated point stays within them.
    bool Sample(double u, double v, consoleformats::TexelColour& texel) const override {
        // Floor before the cast, so that a point just below 0 goes to -1 and is clamped to 0 and
        // 255.4 gives 255; the result is a valid byte coordinate.
        const int x = static_cast<int>(std::clamp(std::floor(u), 0.0, 255.0));
        const int y = static_cast<int>(std::clamp(std::floor(v), 0.0, 255.0));
        texel = consoleformats::TexelFromColour16(m_vram.Texel(m_tpage, m_cba, x, y));
        return !texel.transparent;
    }

private:
    const vram::Vram& m_vram;
    std::uint16_t m_tpage;
    std::uint16_t m_cba;
};

// Red is in the low byte and the top byte is ignored: 0x00402010 gives 16, 32, 64.
std::array<float, 3> ColourOf(std::uint32_t word) {
    return {static_cast<float>(word & 0xFFu), static_cast<float>((word >> 8) & 0xFFu),
            static_cast<float>((word >> 16) & 0xFFu)};
}

// Scales only, without normalising: a component of -4096 becomes -1.0 and 2048 becomes 0.5.
Vector3 NormalOf(const consoleformats::TmdVector& n) {
    return {n.x / kNormalOne, n.y / kNormalOne, n.z / kNormalOne};
}

class SceneBuilder {
public:
    SceneBuilder(const vram::Vram& vram, Scene& scene) : m_vram(vram), m_scene(scene) {}

    void AddObject(const consoleformats::TmdObject& object) {
        // Taken before this object's vertices are appended, because primitives count vertices from
        // the start of their own object. After a first object of 8 vertices, vertex 2 of the
        // second is position 10.
        const std::size_t base = m_scene.positions.size();
        for (const consoleformats::TmdVector& v : object.vertices)
            m_scene.positions.push_back({1.0 * v.x, 1.0 * v.y, 1.0 * v.z});
        for (const consoleformats::TmdPrimitive& primitive : object.primitives) {
            // Lines and sprites are not drawn, as in the preview of a set.
            if ((primitive.mode & consoleformats::kTmdModeKindMask) != consoleformats::kTmdModePolygon) continue;
            consoleformats::TmdPacket packet;
            // A primitive that does not decode is left out; its vertices stay in the scene, but
            // framing goes by the positions polygons use.
            if (!consoleformats::DecodeTmdPacket(primitive, packet)) continue;
            m_scene.polygons.push_back(MakePolygon(primitive, packet, object, base));
        }
    }

private:
    const TextureSource* TextureOf(std::uint16_t tpage, std::uint16_t cba) {
        // Both 16-bit halves fit without overlap, so different pairs never share a key: 0x001F and
        // 0x7800 give 0x001F7800.
        const auto key = (static_cast<std::uint32_t>(tpage) << 16) | cba;
        const auto found = m_textures.find(key);
        if (found != m_textures.end()) return found->second;
        m_scene.textures.push_back(std::make_unique<VramTexture>(m_vram, tpage, cba));
        // The scene owns each texture through a unique_ptr, so this pointer stays valid while the
        // vector grows.
        return m_textures[key] = m_scene.textures.back().get();
    }

    ScenePolygon MakePolygon(const consoleformats::TmdPrimitive& primitive, const consoleformats::TmdPacket& packet,
                             const consoleformats::TmdObject& object, std::size_t base) {
        ScenePolygon out;
        out.corners = packet.corners;
        out.lit = packet.normalCount > 0;
        out.doubleSided = (primitive.flag & consoleformats::kTmdFlagDoubleSided) != 0;
        if (packet.textured) out.texture = TextureOf(packet.tpage, packet.cba);
        for (std::size_t k = 0; k < static_cast<std::size_t>(packet.corners); ++k) {
            out.positions[k] = base + packet.vertices[k];
            // A single normal serves all corners, which gives flat shading; otherwise corner k
            // takes normal k.
            if (out.lit) out.normals[k] = NormalOf(object.normals[packet.normals[packet.normalCount == 1 ? 0 : k]]);
            // A lit textured polygon has no colour; an unlit one's colour
            // scales the texel, 128 keeping it as it is.
            std::array<float, 3> colour{128.0f, 128.0f, 128.0f};
            if (packet.colourCount > 0) colour = ColourOf(packet.colours[packet.colourCount == 1 ? 0 : k]);
            if (out.texture != nullptr) {
                // Turns the colour into a factor: 128 gives 1, 64 gives 0.5. Untextured polygons
                // keep the 0-255 scale.
                for (float& channel : colour) channel /= 128.0f;
            }
            out.colours[k] = colour;
            out.u[k] = packet.u[k];
            out.v[k] = packet.v[k];
        }
        return out;
    }

    const vram::Vram& m_vram;
    Scene& m_scene;
    std::map<std::uint32_t, const TextureSource*> m_textures;
};

}  // namespace

RgbImage RenderTmdPreview(const consoleformats::TmdModel& model, const vram::Vram& vram, const PreviewView& view) {
    Scene scene;
    // One builder serves all objects, so they share its texture cache and append to the same
    // positions.
    SceneBuilder builder(vram, scene);
    for (const consoleformats::TmdObject& object : model.objects) builder.AddObject(object);
    return RenderScene(scene, view);
}

}  // namespace preview
