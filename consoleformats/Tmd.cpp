#include "consoleformats/Tmd.h"

#include "consoleformats/ByteReader.h"

#include <array>
#include <cstdio>
#include <memory>

namespace consoleformats {
namespace {

// Where a primitive's corners sit in its packet words.
struct PacketShape {
    int corners = 0;
    int textureWords = 0;
    int colourWords = 0;
    int indexWords = 0;
    int olen = 0;
    bool lit = false;
    bool gouraud = false;
};

bool ShapeOf(std::uint8_t mode, std::uint8_t flag, PacketShape& shape) {
    shape = {};
    switch (mode & kTmdModeKindMask) {
        case kTmdModePolygon: {
            bool quadrangle = (mode & kTmdModeQuadrangle) != 0;
            bool textured = (mode & kTmdModeTextured) != 0;
            shape.corners = quadrangle ? 4 : 3;
            shape.lit = (flag & kTmdFlagUnlit) == 0;
            shape.gouraud = (mode & kTmdModeGouraud) != 0;
            shape.textureWords = textured ? shape.corners : 0;
            // A lit polygon takes a colour per corner for gradation; an unlit
            // one for its Gouraud bit. Lit textured polygons take none.
            bool perCorner = shape.lit ? (flag & kTmdFlagGradation) != 0 : shape.gouraud;
            shape.colourWords = shape.lit && textured ? 0 : perCorner ? shape.corners : 1;
            // Lit: a normal beside each vertex (Gouraud) or one for all;
            // unlit: the vertices alone, two to a word.
            shape.indexWords = !shape.lit ? 2 : shape.gouraud ? shape.corners : quadrangle ? 3 : 2;
            // The GPU packet: flat or Gouraud, textured or not, three or four corners.
            bool gouraudPacket = shape.gouraud || (shape.lit && !textured && (flag & kTmdFlagGradation) != 0);
            static constexpr int kOlen[2][2][2] = {{{4, 6}, {7, 9}}, {{5, 8}, {9, 12}}};
            shape.olen = kOlen[quadrangle][textured][gouraudPacket];
            return true;
        }
        case kTmdModeLine:
            if ((mode & (kTmdModeQuadrangle | kTmdModeTextured)) != 0) return false;
            shape.corners = 2;
            shape.colourWords = (mode & kTmdModeGouraud) != 0 ? 2 : 1;
            shape.indexWords = 1;
            shape.olen = shape.colourWords + shape.indexWords + 1;
            return true;
        case kTmdModeSprite:
            if ((mode & kTmdModeTextured) == 0) return false;
            shape.corners = 1;
            shape.indexWords = 1;
            shape.textureWords = (mode & kTmdSpriteSizeMask) == kTmdSpriteFree ? 2 : 1;
            shape.olen = shape.textureWords == 2 ? 5 : 4;
            return true;
        default:
            return false;
    }
}

// Gathers the file's words into blocks of 64 KiB, each handed on as it
// fills: a large model is written without a buffer of its whole size.
class WordWriter {
public:
    explicit WordWriter(const TmdBlockSink& sink) : m_sink(sink) {}

    void Put(std::uint32_t word) {
        if (m_used == kBlockSize) Flush();
        // Little-endian, byte by byte, into a local place: a byte store may
        // alias m_used, which would otherwise be stored and read again for
        // each byte of a file of millions.
        std::uint8_t* at = m_block.data() + m_used;
        at[0] = static_cast<std::uint8_t>(word);
        at[1] = static_cast<std::uint8_t>(word >> 8);
        at[2] = static_cast<std::uint8_t>(word >> 16);
        at[3] = static_cast<std::uint8_t>(word >> 24);
        m_used += 4;
    }
    void PutVectors(const std::vector<TmdVector>& vectors) {
        for (const TmdVector& vector : vectors) {
            Put(TmdHalves(static_cast<std::uint16_t>(vector.x), static_cast<std::uint16_t>(vector.y)));
            Put(TmdHalves(static_cast<std::uint16_t>(vector.z), static_cast<std::uint16_t>(vector.pad)));
        }
    }
    // Hands on what is left; false where any block was refused.
    bool Finish() {
        Flush();
        return m_good;
    }

private:
    static constexpr std::size_t kBlockSize = 65536;  // a multiple of the word's 4 bytes

    void Flush() {
        if (m_used > 0 && m_good) m_good = m_sink(std::span<const std::uint8_t>(m_block.data(), m_used));
        m_used = 0;
    }

    const TmdBlockSink& m_sink;
    std::array<std::uint8_t, kBlockSize> m_block;  // filled before it is handed on
    std::size_t m_used = 0;
    bool m_good = true;
};

std::size_t BlockSize(const TmdObject& object) {
    std::size_t size = 8 * (object.vertices.size() + object.normals.size());
    for (const TmdPrimitive& primitive : object.primitives) size += 4 * (1 + primitive.words.size());
    return size;
}

std::uint32_t WordAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    ByteReader reader(bytes);
    reader.Seek(offset);
    return reader.U32();
}

std::string Hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Reads count vectors of 8 bytes from the table-relative offset; false
// when they do not lie wholly inside the file.
bool ReadVectors(std::span<const std::uint8_t> bytes, std::uint32_t offset, std::uint32_t count,
                 std::vector<TmdVector>& vectors) {
    // In 64 bits: an offset near 2^32 must not wrap round in a 32-bit size_t.
    std::uint64_t first = kTmdHeaderSize + std::uint64_t{offset};
    if (first > bytes.size() || count > (bytes.size() - first) / 8) return false;
    auto start = static_cast<std::size_t>(first);
    vectors.resize(count);
    ByteReader reader(bytes);
    reader.Seek(start);
    for (TmdVector& vector : vectors) {
        vector.x = reader.S16();
        vector.y = reader.S16();
        vector.z = reader.S16();
        vector.pad = reader.S16();
    }
    return !reader.Failed();
}

// Every vertex and normal index that the primitive's packet holds must name
// one of its object's.
bool CheckIndices(const TmdPrimitive& primitive, const PacketShape& shape, const TmdObject& object,
                  std::string& error) {
    auto low = [&](int word) { return primitive.words[static_cast<std::size_t>(word)] & 0xFFFFu; };
    auto high = [&](int word) { return primitive.words[static_cast<std::size_t>(word)] >> 16; };
    std::vector<std::uint32_t> vertices;
    std::vector<std::uint32_t> normals;
    int base = shape.textureWords + shape.colourWords;
    switch (primitive.mode & kTmdModeKindMask) {
        case kTmdModeSprite:
            vertices.push_back(low(0));
            break;
        case kTmdModeLine:
            vertices = {low(base), high(base)};
            break;
        default:
            if (!shape.lit) {
                vertices = {low(base), high(base), low(base + 1)};
                if (shape.corners == 4) vertices.push_back(high(base + 1));
            } else if (shape.gouraud) {
                for (int k = 0; k < shape.corners; ++k) {
                    normals.push_back(low(base + k));
                    vertices.push_back(high(base + k));
                }
            } else {
                normals.push_back(low(base));
                vertices = {high(base), low(base + 1), high(base + 1)};
                if (shape.corners == 4) vertices.push_back(low(base + 2));
            }
    }
    for (std::uint32_t index : vertices) {
        if (index >= object.vertices.size()) {
            error = "vertex index " + std::to_string(index) + " is out of range (" +
                    std::to_string(object.vertices.size()) + " vertices)";
            return false;
        }
    }
    for (std::uint32_t index : normals) {
        if (index >= object.normals.size()) {
            error = "normal index " + std::to_string(index) + " is out of range (" +
                    std::to_string(object.normals.size()) + " normals)";
            return false;
        }
    }
    return true;
}

}  // namespace

bool TmdLayoutOf(std::uint8_t mode, std::uint8_t flag, TmdLayout& layout) {
    PacketShape shape;
    if (!ShapeOf(mode, flag, shape)) return false;
    layout.ilen = shape.textureWords + shape.colourWords + shape.indexWords;
    layout.olen = shape.olen;
    return true;
}

int TmdCornerCount(std::uint8_t mode) {
    PacketShape shape;
    return ShapeOf(mode, 0, shape) ? shape.corners : 0;
}

bool DecodeTmdPacket(const TmdPrimitive& primitive, TmdPacket& packet) {
    packet = {};
    PacketShape shape;
    if (!ShapeOf(primitive.mode, primitive.flag, shape) ||
        primitive.words.size() != static_cast<std::size_t>(shape.textureWords + shape.colourWords + shape.indexWords))
        return false;
    const auto low = [&](int word) {
        return static_cast<std::uint16_t>(primitive.words[static_cast<std::size_t>(word)] & 0xFFFFu);
    };
    const auto high = [&](int word) {
        return static_cast<std::uint16_t>(primitive.words[static_cast<std::size_t>(word)] >> 16);
    };
    packet.corners = shape.corners;
    if ((primitive.mode & kTmdModeKindMask) == kTmdModeSprite) {
        // (vertex, TPage), (UV, CBA), and for the free size (width, height).
        static constexpr std::uint16_t kSpriteSides[] = {0, 1, 8, 16};
        packet.textured = true;
        packet.vertices[0] = low(0);
        packet.tpage = high(0);
        packet.u[0] = static_cast<std::uint8_t>(low(1));
        packet.v[0] = static_cast<std::uint8_t>(low(1) >> 8);
        packet.cba = high(1);
        const std::uint16_t side = kSpriteSides[(primitive.mode & kTmdSpriteSizeMask) >> 3];
        packet.spriteWidth = side == 0 ? low(2) : side;
        packet.spriteHeight = side == 0 ? high(2) : side;
        return true;
    }
    // Polygons and lines: texture words, colour words, then the indices.
    packet.textured = shape.textureWords > 0;
    for (int k = 0; k < shape.textureWords; ++k) {
        packet.u[k] = static_cast<std::uint8_t>(low(k));
        packet.v[k] = static_cast<std::uint8_t>(low(k) >> 8);
    }
    if (packet.textured) {
        packet.cba = high(0);
        packet.tpage = high(1);
    }
    packet.colourCount = shape.colourWords;
    for (int k = 0; k < shape.colourWords; ++k) {
        packet.colours[k] = primitive.words[static_cast<std::size_t>(shape.textureWords + k)] & 0xFFFFFFu;
    }
    const int base = shape.textureWords + shape.colourWords;
    if ((primitive.mode & kTmdModeKindMask) == kTmdModeLine) {
        packet.vertices[0] = low(base);
        packet.vertices[1] = high(base);
    } else if (!shape.lit) {
        packet.vertices[0] = low(base);
        packet.vertices[1] = high(base);
        packet.vertices[2] = low(base + 1);
        if (shape.corners == 4) packet.vertices[3] = high(base + 1);
    } else if (shape.gouraud) {
        packet.normalCount = shape.corners;
        for (int k = 0; k < shape.corners; ++k) {
            packet.normals[k] = low(base + k);
            packet.vertices[k] = high(base + k);
        }
    } else {
        packet.normalCount = 1;
        packet.normals[0] = low(base);
        packet.vertices[0] = high(base);
        packet.vertices[1] = low(base + 1);
        packet.vertices[2] = high(base + 1);
        if (shape.corners == 4) packet.vertices[3] = low(base + 2);
    }
    return true;
}

bool WriteTmdInBlocks(const TmdModel& model, const TmdBlockSink& sink) {
    auto writer = std::make_unique<WordWriter>(sink);  // its block is too large for the stack
    writer->Put(kTmdId);
    writer->Put(model.flags);
    writer->Put(static_cast<std::uint32_t>(model.objects.size()));
    // Offsets count from the start of the object table.
    std::size_t offset = kTmdObjectSize * model.objects.size();
    for (const TmdObject& object : model.objects) {
        std::size_t primitives = offset;
        for (const TmdPrimitive& primitive : object.primitives) offset += 4 * (1 + primitive.words.size());
        std::size_t vertices = offset;
        offset += 8 * object.vertices.size();
        std::size_t normals = offset;
        offset += 8 * object.normals.size();
        writer->Put(static_cast<std::uint32_t>(vertices));
        writer->Put(static_cast<std::uint32_t>(object.vertices.size()));
        writer->Put(static_cast<std::uint32_t>(normals));
        writer->Put(static_cast<std::uint32_t>(object.normals.size()));
        writer->Put(static_cast<std::uint32_t>(primitives));
        writer->Put(static_cast<std::uint32_t>(object.primitives.size()));
        writer->Put(static_cast<std::uint32_t>(object.scale));
    }
    for (const TmdObject& object : model.objects) {
        for (const TmdPrimitive& primitive : object.primitives) {
            // Header: olen, ilen, flag, mode from the low byte up.
            writer->Put(primitive.olen | (static_cast<std::uint32_t>(primitive.words.size() & 0xFFu) << 8) |
                        (static_cast<std::uint32_t>(primitive.flag) << 16) |
                        (static_cast<std::uint32_t>(primitive.mode) << 24));
            for (std::uint32_t word : primitive.words) writer->Put(word);
        }
        writer->PutVectors(object.vertices);
        writer->PutVectors(object.normals);
    }
    return writer->Finish();
}

std::vector<std::uint8_t> WriteTmd(const TmdModel& model) {
    std::vector<std::uint8_t> bytes;
    std::size_t total = kTmdHeaderSize + kTmdObjectSize * model.objects.size();
    for (const TmdObject& object : model.objects) total += BlockSize(object);
    bytes.reserve(total);
    WriteTmdInBlocks(model, [&bytes](std::span<const std::uint8_t> block) {
        bytes.insert(bytes.end(), block.begin(), block.end());
        return true;
    });
    return bytes;
}

bool ReadTmd(std::span<const std::uint8_t> bytes, TmdModel& model, std::string& error) {
    model = {};
    if (bytes.size() < kTmdHeaderSize) {
        error = "truncated in the header: " + std::to_string(bytes.size()) + " of 12 bytes";
        return false;
    }
    if (std::uint32_t id = WordAt(bytes, 0); id != kTmdId) {
        error = "not a TMD model: its ID word is " + Hex(id, 8) + ", not 0x00000041";
        return false;
    }
    model.flags = WordAt(bytes, 4);
    if ((model.flags & 1u) != 0) {
        error = "flag bit 0 is set: the offsets are addresses of a model in memory, not offsets in a file";
        return false;
    }
    std::uint32_t objects = WordAt(bytes, 8);
    if (objects > (bytes.size() - kTmdHeaderSize) / kTmdObjectSize) {
        error = "truncated in the object table: " + std::to_string(objects) + " objects need " +
                std::to_string(kTmdObjectSize * std::uint64_t{objects}) + " bytes, " +
                std::to_string(bytes.size() - kTmdHeaderSize) + " follow the header";
        return false;
    }
    model.objects.resize(objects);
    for (std::uint32_t o = 0; o < objects; ++o) {
        TmdObject& object = model.objects[o];
        std::size_t entry = kTmdHeaderSize + kTmdObjectSize * o;
        std::uint32_t fields[7];
        for (int k = 0; k < 7; ++k) fields[k] = WordAt(bytes, entry + 4 * static_cast<std::size_t>(k));
        std::string where = "object " + std::to_string(o) + ": ";
        object.scale = static_cast<std::int32_t>(fields[6]);
        if (!ReadVectors(bytes, fields[0], fields[1], object.vertices)) {
            error = where + "its " + std::to_string(fields[1]) + " vertices at offset " + std::to_string(fields[0]) +
                    " pass the end of the file";
            return false;
        }
        if (!ReadVectors(bytes, fields[2], fields[3], object.normals)) {
            error = where + "its " + std::to_string(fields[3]) + " normals at offset " + std::to_string(fields[2]) +
                    " pass the end of the file";
            return false;
        }
        std::uint64_t first = kTmdHeaderSize + std::uint64_t{fields[4]};
        std::uint32_t count = fields[5];
        // Each primitive takes a word at least.
        if (first > bytes.size() || count > (bytes.size() - first) / 4) {
            error = where + "its " + std::to_string(count) + " primitives at offset " + std::to_string(fields[4]) +
                    " pass the end of the file";
            return false;
        }
        auto at = static_cast<std::size_t>(first);
        object.primitives.resize(count);
        for (std::uint32_t p = 0; p < count; ++p) {
            std::string here = where + "primitive " + std::to_string(p) + ": ";
            if (bytes.size() - at < 4) {
                error = here + "truncated in its header word";
                return false;
            }
            std::uint32_t header = WordAt(bytes, at);
            at += 4;
            TmdPrimitive& primitive = object.primitives[p];
            primitive.olen = static_cast<std::uint8_t>(header);
            std::uint32_t ilen = (header >> 8) & 0xFFu;
            primitive.flag = static_cast<std::uint8_t>(header >> 16);
            primitive.mode = static_cast<std::uint8_t>(header >> 24);
            PacketShape shape;
            if (!ShapeOf(primitive.mode, primitive.flag, shape)) {
                error = here + "mode " + Hex(primitive.mode, 2) + " names no primitive";
                return false;
            }
            int expected = shape.textureWords + shape.colourWords + shape.indexWords;
            if (static_cast<int>(ilen) != expected || primitive.olen != shape.olen) {
                error = here + "a " + DescribeTmdPrimitive(primitive) + " has ilen " + std::to_string(expected) +
                        " and olen " + std::to_string(shape.olen) + ", not ilen " + std::to_string(ilen) +
                        " and olen " + std::to_string(primitive.olen);
                return false;
            }
            if (ilen > (bytes.size() - at) / 4) {
                error = here + "truncated in its " + std::to_string(ilen) + " packet words";
                return false;
            }
            primitive.words.resize(ilen);
            for (std::uint32_t w = 0; w < ilen; ++w) primitive.words[w] = WordAt(bytes, at + 4 * std::size_t{w});
            at += 4 * std::size_t{ilen};
            if (!CheckIndices(primitive, shape, object, error)) {
                error = here + error;
                return false;
            }
        }
    }
    return true;
}

std::string DescribeTmdPrimitive(const TmdPrimitive& primitive) {
    std::uint8_t mode = primitive.mode;
    bool semi = (mode & kTmdModeSemiTransparent) != 0;
    std::string text;
    switch (mode & kTmdModeKindMask) {
        case kTmdModeLine:
            text = (mode & kTmdModeGouraud) != 0 ? "two-colour line" : "line";
            break;
        case kTmdModeSprite: {
            static constexpr const char* kSizes[] = {"free-size sprite", "1 x 1 sprite", "8 x 8 sprite",
                                                     "16 x 16 sprite"};
            text = kSizes[(mode & kTmdSpriteSizeMask) >> 3];
            break;
        }
        case kTmdModePolygon: {
            bool lit = (primitive.flag & kTmdFlagUnlit) == 0;
            if ((mode & kTmdModeTextured) != 0) text += "textured ";
            if ((mode & kTmdModeGouraud) != 0) {
                text += "Gouraud ";
            } else if (lit && (primitive.flag & kTmdFlagGradation) != 0) {
                text += "gradation ";
            } else {
                text += "flat ";
            }
            text += (mode & kTmdModeQuadrangle) != 0 ? "quadrangle" : "triangle";
            text += lit ? ", lit" : ", unlit";
            if ((primitive.flag & kTmdFlagDoubleSided) != 0) text += ", double-sided";
            break;
        }
        default:
            return "primitive of unknown mode " + Hex(mode, 2);
    }
    if (semi) text += ", semi-transparent";
    return text;
}

}  // namespace consoleformats
