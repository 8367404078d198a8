#include "preview/ConsoleCommands.h"

#include "consoleformats/VideoMemory.h"
#include "preview/ConsoleCamera.h"
#include "preview/Rasterizer.h"
#include "preview/console/OrderingTable.h"

#include <algorithm>

namespace preview {
namespace {

using console::GteColour;
using console::GteProjection;
using console::GteSettings;
using consoleformats::TmdPacket;
using consoleformats::TmdPrimitive;

// GPU commands and their bits.
constexpr std::uint32_t kFill = 0x02;
constexpr std::uint32_t kPolygon = 0x20;
constexpr std::uint32_t kLine = 0x40;
constexpr std::uint32_t kGouraud = 0x10;
constexpr std::uint32_t kFourCorners = 0x08;
constexpr std::uint32_t kTextured = 0x04;
constexpr std::uint32_t kSemiTransparent = 0x02;
constexpr std::uint32_t kRaw = 0x01;
constexpr std::uint32_t kUpload = 0xA0;
constexpr std::uint32_t kDrawingMode = 0xE1;
constexpr std::uint32_t kTextureWindow = 0xE2;
constexpr std::uint32_t kAreaTopLeft = 0xE3;
constexpr std::uint32_t kAreaBottomRight = 0xE4;
constexpr std::uint32_t kDrawingOffset = 0xE5;
constexpr std::uint32_t kMaskSettings = 0xE6;
// Drawing mode bits: dithering, and drawing into the displayed area.
constexpr std::uint32_t kDitherOn = 0x200;
constexpr std::uint32_t kDrawIntoDisplay = 0x400;
// The texture page's bits that the drawing mode takes: page, rate, depth.
constexpr std::uint32_t kPageBits = 0x1FF;
// A fill's largest size that its words hold whole.
constexpr int kFillWidth = 512;
constexpr int kFillHeight = 256;

constexpr GteColour kNeutral{128, 128, 128};  // modulates a texel to itself

std::uint32_t Command(std::uint32_t command, std::uint32_t bits = 0) {
    return command << 24 | (bits & 0xFFFFFF);
}

std::uint32_t ColourWord(const GteColour& colour, std::uint32_t command) {
    return static_cast<std::uint32_t>(colour.r) | static_cast<std::uint32_t>(colour.g) << 8 |
           static_cast<std::uint32_t>(colour.b) << 16 | command << 24;
}

std::uint32_t VertexWord(const GteProjection& point) {
    return (static_cast<std::uint32_t>(point.x) & 0xFFFF) | (static_cast<std::uint32_t>(point.y) & 0xFFFF) << 16;
}

std::uint32_t TextureWord(std::uint8_t u, std::uint8_t v, std::uint16_t high) {
    return u | static_cast<std::uint32_t>(v) << 8 | static_cast<std::uint32_t>(high) << 16;
}

GteColour ColourOf(std::uint32_t word) {
    return {static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF), static_cast<int>((word >> 16) & 0xFF)};
}

// A copy into video memory of the units of a block at its place, cut at
// the edges of video memory; units the block lacks are 0.
void Upload(const consoleformats::VramRect& block, const std::vector<std::uint16_t>& units,
            std::vector<std::uint32_t>& words) {
    if (block.x < 0 || block.y < 0 || block.x >= consoleformats::kVramWidth || block.y >= consoleformats::kVramHeight)
        return;
    const int width = std::min(block.width, consoleformats::kVramWidth - block.x);
    const int height = std::min(block.height, consoleformats::kVramHeight - block.y);
    if (width <= 0 || height <= 0) return;
    words.push_back(Command(kUpload));
    words.push_back(static_cast<std::uint32_t>(block.y) << 16 | static_cast<std::uint32_t>(block.x));
    words.push_back(static_cast<std::uint32_t>(height) << 16 | static_cast<std::uint32_t>(width));
    std::uint32_t pending = 0;
    bool half = false;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::size_t from = static_cast<std::size_t>(row) * static_cast<std::size_t>(block.width) +
                                     static_cast<std::size_t>(column);
            const std::uint32_t unit = from < units.size() ? units[from] : 0;
            if (!half) {
                pending = unit;
            } else {
                words.push_back(pending | unit << 16);
            }
            half = !half;
        }
    }
    if (half) words.push_back(pending);
}

// The settings every drawing starts with: the drawing mode with dithering
// as asked, no texture window, the drawing area the display area at the top
// left of video memory with no offset (the geometry unit's screen offset
// places the view), no mask bits.
void DrawingSettings(const ConsoleView& view, std::uint32_t drawingMode, std::vector<std::uint32_t>& words) {
    words.push_back(Command(kDrawingMode, drawingMode));
    words.push_back(Command(kTextureWindow));
    words.push_back(Command(kAreaTopLeft));
    words.push_back(Command(kAreaBottomRight, static_cast<std::uint32_t>(view.width - 1) |
                                                  static_cast<std::uint32_t>(view.height - 1) << 10));
    words.push_back(Command(kDrawingOffset));
    words.push_back(Command(kMaskSettings));
}

// The display area cleared to the background, in fills that their words
// hold whole.
void Clear(const ConsoleView& view, std::vector<std::uint32_t>& words) {
    const GteColour background{kPreviewBackground.red, kPreviewBackground.green, kPreviewBackground.blue};
    for (int y = 0; y < view.height; y += kFillHeight) {
        for (int x = 0; x < view.width; x += kFillWidth) {
            const int width = std::min(kFillWidth, view.width - x);
            const int height = std::min(kFillHeight, view.height - y);
            words.push_back(ColourWord(background, kFill));
            words.push_back(static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x));
            words.push_back(static_cast<std::uint32_t>(height) << 16 | static_cast<std::uint32_t>(width));
        }
    }
}

// Builds each primitive's words and links it into the ordering table.
class PrimitiveSorter {
public:
    PrimitiveSorter(const GteSettings& settings, std::uint32_t drawingMode)
        : m_settings(settings), m_drawingMode(drawingMode), m_table(kOrderingTableSlots) {}

    void AddObject(const consoleformats::TmdObject& object) {
        m_projected.clear();
        m_projected.reserve(object.vertices.size());
        for (const consoleformats::TmdVector& v : object.vertices)
            m_projected.push_back(console::Rtps(m_settings, {v.x, v.y, v.z}));
        for (const TmdPrimitive& primitive : object.primitives) {
            TmdPacket packet;
            if (!consoleformats::DecodeTmdPacket(primitive, packet) || !Fits(packet, object)) continue;
            switch (primitive.mode & consoleformats::kTmdModeKindMask) {
                case consoleformats::kTmdModePolygon:
                    AddPolygon(primitive, packet, object);
                    break;
                case consoleformats::kTmdModeLine:
                    AddLine(primitive, packet);
                    break;
                case consoleformats::kTmdModeSprite:
                    AddSprite(primitive, packet);
                    break;
                default:
                    break;
            }
        }
    }

    // The words of every primitive, in the order the table draws them.
    void Emit(std::vector<std::uint32_t>& words) const {
        m_table.ForEachInDrawingOrder([&](std::size_t primitive) {
            const auto [first, count] = m_primitives[primitive];
            words.insert(words.end(), m_words.begin() + static_cast<std::ptrdiff_t>(first),
                         m_words.begin() + static_cast<std::ptrdiff_t>(first + count));
        });
    }

private:
    static bool Fits(const TmdPacket& packet, const consoleformats::TmdObject& object) {
        for (int k = 0; k < packet.corners; ++k) {
            if (packet.vertices[k] >= object.vertices.size()) return false;
        }
        for (int k = 0; k < packet.normalCount; ++k) {
            if (packet.normals[k] >= object.normals.size()) return false;
        }
        return true;
    }

    // Links the words gathered since first into the table at depth; a depth
    // in slot 0 or beyond the last is dropped, as the library drops it.
    void Link(std::size_t first, std::uint16_t depth) {
        if (depth == 0 || depth >= m_table.Slots()) {
            m_words.resize(first);
            return;
        }
        m_table.Add(depth, m_primitives.size());
        m_primitives.emplace_back(first, m_words.size() - first);
    }

    void AddPolygon(const TmdPrimitive& primitive, const TmdPacket& packet, const consoleformats::TmdObject& object) {
        const int corners = packet.corners;
        GteProjection points[4];
        for (int k = 0; k < corners; ++k) points[k] = m_projected[packet.vertices[k]];
        if ((primitive.flag & consoleformats::kTmdFlagDoubleSided) == 0 &&
            console::Nclip(points[0], points[1], points[2]) <= 0)
            return;
        const std::uint16_t depth =
            corners == 4
                ? console::Avsz4(m_settings, points[0].depth, points[1].depth, points[2].depth, points[3].depth)
                : console::Avsz3(m_settings, points[0].depth, points[1].depth, points[2].depth);

        // Gouraud where the corners may differ: a colour or a normal each.
        const bool gouraud = packet.colourCount > 1 || packet.normalCount > 1;
        const bool textured = packet.textured;
        std::uint32_t command = kPolygon;
        if (gouraud) command |= kGouraud;
        if (corners == 4) command |= kFourCorners;
        if (textured) command |= kTextured;
        if ((primitive.mode & consoleformats::kTmdModeSemiTransparent) != 0) command |= kSemiTransparent;

        const auto colourAt = [&](int k) {
            GteColour colour = kNeutral;
            if (packet.colourCount > 0) colour = ColourOf(packet.colours[packet.colourCount == 1 ? 0 : k]);
            if (packet.normalCount == 0) return colour;
            const consoleformats::TmdVector& n = object.normals[packet.normals[packet.normalCount == 1 ? 0 : k]];
            return console::Nccs(m_settings, {n.x, n.y, n.z}, colour);
        };

        const std::size_t first = m_words.size();
        m_words.push_back(ColourWord(colourAt(0), command));
        m_words.push_back(VertexWord(points[0]));
        if (textured) m_words.push_back(TextureWord(packet.u[0], packet.v[0], packet.cba));
        for (int k = 1; k < corners; ++k) {
            if (gouraud) m_words.push_back(ColourWord(colourAt(k), 0));
            m_words.push_back(VertexWord(points[k]));
            if (textured) m_words.push_back(TextureWord(packet.u[k], packet.v[k], k == 1 ? packet.tpage : 0));
        }
        Link(first, depth);
    }

    void AddLine(const TmdPrimitive& primitive, const TmdPacket& packet) {
        const GteProjection& from = m_projected[packet.vertices[0]];
        const GteProjection& to = m_projected[packet.vertices[1]];
        std::uint32_t command = kLine;
        if (packet.colourCount > 1) command |= kGouraud;
        if ((primitive.mode & consoleformats::kTmdModeSemiTransparent) != 0) command |= kSemiTransparent;
        const std::size_t first = m_words.size();
        m_words.push_back(ColourWord(ColourOf(packet.colours[0]), command));
        m_words.push_back(VertexWord(from));
        if (packet.colourCount > 1) m_words.push_back(ColourWord(ColourOf(packet.colours[1]), 0));
        m_words.push_back(VertexWord(to));
        Link(first, console::Avsz4(m_settings, from.depth, to.depth, from.depth, to.depth));
    }

    // A sprite: its top-left corner at its vertex on screen, its size in
    // pixels whatever its depth. Rectangles take their texture page from the
    // drawing mode, so a drawing mode with the sprite's page comes first.
    void AddSprite(const TmdPrimitive& primitive, const TmdPacket& packet) {
        const GteProjection& at = m_projected[packet.vertices[0]];
        const std::uint32_t command = primitive.mode & ~kRaw;
        const std::size_t first = m_words.size();
        m_words.push_back(Command(kDrawingMode, (m_drawingMode & ~kPageBits) | (packet.tpage & kPageBits)));
        m_words.push_back(ColourWord(kNeutral, command));
        m_words.push_back(VertexWord(at));
        m_words.push_back(TextureWord(packet.u[0], packet.v[0], packet.cba));
        if ((primitive.mode & consoleformats::kTmdSpriteSizeMask) == consoleformats::kTmdSpriteFree)
            m_words.push_back(static_cast<std::uint32_t>(packet.spriteHeight) << 16 | packet.spriteWidth);
        Link(first, console::Avsz4(m_settings, at.depth, at.depth, at.depth, at.depth));
    }

    const GteSettings& m_settings;
    std::uint32_t m_drawingMode;
    console::OrderingTable m_table;
    std::vector<GteProjection> m_projected;                         // the current object's vertices on screen
    std::vector<std::uint32_t> m_words;                             // every primitive's words, one after the other
    std::vector<std::pair<std::size_t, std::size_t>> m_primitives;  // each one's first word and count
};

}  // namespace

std::vector<std::uint32_t> MakeConsoleCommands(const consoleformats::TmdModel& model,
                                               std::span<const consoleformats::TimFile* const> images,
                                               const ConsoleView& view) {
    const GteSettings settings = FrameConsoleView(model, view);
    const std::uint32_t drawingMode = kDrawIntoDisplay | (view.dither == ConsoleDither::On ? kDitherOn : 0);
    std::vector<std::uint32_t> words;
    DrawingSettings(view, drawingMode, words);
    for (const consoleformats::TimFile* image : images) {
        if (image->hasPalette) Upload(consoleformats::TimPaletteRect(*image), image->palette, words);
        Upload(consoleformats::TimImageRect(*image), image->image, words);
    }
    Clear(view, words);
    PrimitiveSorter sorter(settings, drawingMode);
    for (const consoleformats::TmdObject& object : model.objects) sorter.AddObject(object);
    sorter.Emit(words);
    return words;
}

}  // namespace preview
