#include "rsd/MatFile.h"

#include "rsd/HeaderComment.h"
#include "rsd/TextBuffer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

// Truncates toward zero. A value outside the 32-bit range (only absurd input
// gets there) is clamped to it, and a NaN gives 0, where a plain conversion
// would be undefined.
std::int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483649.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// 255 x the component, truncated: 1.0 gives 255, 0.5 gives 127.
std::int32_t ColourValue(float component) {
    if (component == 0.0f) return 0;
    return TruncateToInt32(255.0 * static_cast<double>(component));
}

struct Colour {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
};

Colour DiffuseColourOf(msMaterial* material) {
    float diffuse[4] = {};
    msMaterial_GetDiffuse(material, diffuse);
    return {ColourValue(diffuse[0]), ColourValue(diffuse[1]), ColourValue(diffuse[2])};
}

// The texture pixel coordinates of a triangle's three corners, u and v each:
// the texture's size times the corner's coordinate, truncated, with no offset.
struct CornerPixels {
    std::int32_t values[6] = {};
};

CornerPixels CornerPixelsOf(msMesh* mesh, int triangleIndex, const TextureSlot& texture) {
    std::uint16_t corners[3];
    msTriangle_GetVertexIndices(msMesh_GetTriangleAt(mesh, triangleIndex), corners);
    CornerPixels pixels;
    for (int c = 0; c < 3; ++c) {
        const msVertex* vertex = msMesh_GetVertexAt(mesh, corners[c]);
        pixels.values[2 * c] = TruncateToInt32(texture.width * static_cast<double>(vertex->u));
        pixels.values[2 * c + 1] = TruncateToInt32(texture.height * static_cast<double>(vertex->v));
    }
    return pixels;
}

std::string NumberText(std::int32_t value) {
    char text[kMaxIntChars];
    return std::string(text, FormatInt(text, value));
}

// Text that all lines of a mesh share, kept in a fixed-size field so that
// each line copies it with a few moves rather than a call. The longest, a
// colour of three 11-character numbers and the blanks between them, fits.
struct LineText {
    static constexpr std::size_t kSize = 48;
    char text[kSize] = {};
    std::size_t length = 0;
};

LineText MakeLineText(std::string_view text) {
    assert(text.size() <= LineText::kSize);
    LineText line;
    line.length = std::min(text.size(), LineText::kSize);
    std::memcpy(line.text, text.data(), line.length);
    return line;
}

char* CopyText(char* out, const LineText& text) {
    std::memcpy(out, text.text, LineText::kSize);
    return out + text.length;
}

}  // namespace

void WriteMatFile(std::FILE* stream, msModel* model, ExportOptions options, const TextureTable& table) {
    TextBuffer out(stream);
    WriteMatText(out, model, options, table);
}

void WriteMatText(TextBuffer& out, msModel* model, ExportOptions options, const TextureTable& table) {
    const bool colours = (options & OPT_COLOURS) != 0;
    const std::string shading = (options & OPT_SMOOTH_SHADED) != 0 ? "G" : "F";

    int polygonTotal = 0;
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) polygonTotal += msModel_GetMeshAt(model, i)->triangleCount;

    out.Append(HeaderComment);
    out.Append("@MAT940801\n");
    out.Append("# Number of items\n");
    out.AppendInt(polygonTotal);
    out.Append('\n');
    out.Append("# Materials\n");

    int polygon = 0;
    for (int i = 0; i < msModel_GetMeshCount(model); ++i) {
        msMesh* mesh = msModel_GetMeshAt(model, i);
        const int materialIndex = msMesh_GetMaterialIndex(mesh);
        msMaterial* material = materialIndex == -1 ? nullptr : msModel_GetMaterialAt(model, materialIndex);

        // A texture the table does not hold (the table was not gathered from
        // this model) leaves the mesh untextured rather than indexing past it.
        int textureNumber = -1;
        if (material != nullptr && (options & OPT_TEXTURES) != 0) {
            const std::string textureName = ReadTextureName(material);
            if (HasTextureName(textureName.c_str())) textureNumber = FindTexture(table, textureName.c_str());
        }
        const bool textured = textureNumber >= 0;
        const Colour colour = material != nullptr && colours ? DiffuseColourOf(material) : Colour{};

        // All of a mesh's lines share their text but for the polygon number
        // and, when textured, the corner pixels: the shared text before and
        // after the pixels is made once per mesh.
        std::string head;
        std::string tail;
        if (material == nullptr || (!colours && !textured)) {
            head = "  0 " + shading + " C 128 128 128";  // "%d  0 %c C 128 128 128\n"
        } else if (!textured) {
            // "%d  0 %c C %d %d %d\n"
            head = "  0 " + shading + " C " + NumberText(colour.red) + ' ' + NumberText(colour.green) + ' ' +
                   NumberText(colour.blue);
        } else if (colours) {
            // "%d  0 %c D %d %d %d %d %d %d %d 0 0 %d %d %d\n"
            head = "  0 " + shading + " D " + NumberText(textureNumber);
            tail = " 0 0 " + NumberText(colour.red) + ' ' + NumberText(colour.green) + ' ' + NumberText(colour.blue);
        } else {
            // "%d  8 %c T %d %d %d %d %d %d %d 0 0\n"
            head = "  8 " + shading + " T " + NumberText(textureNumber);
            tail = " 0 0";
        }
        tail += '\n';
        const LineText headText = MakeLineText(head);
        const LineText tailText = MakeLineText(tail);
        constexpr std::size_t kLongestLine = kMaxIntChars + 6 * (kMaxIntChars + 1) + 2 * LineText::kSize;

        // The corner pixels are worked out a batch of triangles at a time
        // before their lines are written, so that the host's lookups and the
        // conversions of many triangles overlap instead of each waiting for
        // the last.
        constexpr int kBatchSize = 256;
        const int triangleCount = msMesh_GetTriangleCount(mesh);
        for (int first = 0; first < triangleCount; first += kBatchSize) {
            const int count = std::min(kBatchSize, triangleCount - first);
            CornerPixels pixels[kBatchSize];
            if (textured) {
                const TextureSlot& texture = table.slots[static_cast<std::size_t>(textureNumber)];
                for (int t = 0; t < count; ++t) pixels[t] = CornerPixelsOf(mesh, first + t, texture);
            }
            for (int t = 0; t < count; ++t, ++polygon) {
                char* line = out.Reserve(kLongestLine);
                line = CopyText(FormatInt(line, polygon), headText);
                if (textured) {
                    for (const std::int32_t value : pixels[t].values) {
                        *line++ = ' ';
                        line = FormatInt(line, value);
                    }
                }
                out.Commit(CopyText(line, tailText));
            }
        }
    }
    out.Flush();
}
