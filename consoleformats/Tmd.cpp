#include "consoleformats/Tmd.h"

#include "consoleformats/ByteReader.h"

#include <array>
#include <cstdio>
#include <memory>
#include <utility>

namespace consoleformats {
namespace {

// Where each value sits in a packet word: a word is two 16-bit halves (low
// first), each holding one value or 0, or a whole colour word.
enum class Half : std::uint8_t {
    Zero,
    Vertex0,
    Vertex1,
    Vertex2,
    Vertex3,
    Normal0,
    Normal1,
    Normal2,
    Normal3,
    // U in the low byte, V in the high byte.
    Uv0,
    Uv1,
    Uv2,
    Uv3,
    Cba,
    TPage,
    // A free-size sprite's.
    Width,
    Height,
    // The halves of each colour word: R and G, then B and the fourth byte.
    Colour0Low,
    Colour0High,
    Colour1Low,
    Colour1High,
    Colour2Low,
    Colour2High,
    Colour3Low,
    Colour3High,
    Count
};
// A whole colour word, as a table row names it.
enum class ColourWord : std::uint8_t { Colour0, Colour1, Colour2, Colour3 };

struct Word {
    Half low = Half::Zero;
    Half high = Half::Zero;

    constexpr Word() = default;
    constexpr Word(Half lowHalf, Half highHalf) : low(lowHalf), high(highHalf) {}
    constexpr Word(ColourWord colour)
        : low(static_cast<Half>(static_cast<int>(Half::Colour0Low) + 2 * static_cast<int>(colour))),
          high(static_cast<Half>(static_cast<int>(Half::Colour0High) + 2 * static_cast<int>(colour))) {}
    constexpr bool IsColour() const { return low >= Half::Colour0Low; }
};

// The flag bits a layout is chosen by: for polygons, lit (bit 0 clear)
// with or without gradation (bit 2), or unlit, which ignores bit 2; lines
// and sprites take any flag.
enum class Lighting : std::uint8_t { Any, Lit, Gradation, Unlit };

// The mode bits a layout is chosen by: the kind, Gouraud, quadrangle and
// textured (a sprite's size lies in the Gouraud and quadrangle bits). Bits
// 0-1, semi-transparency and no brightness calculation, and the flag's
// double-sided bit leave the layout as it is.
constexpr std::uint8_t kLayoutModeBits = 0xFC;

// One layout of packet words: the mode bits and the lighting that choose
// it, the GPU packet's size, the words in order and, for a sprite of fixed
// size, its side. The counts follow from the words.
struct PacketLayout {
    std::uint8_t mode = 0;
    Lighting lighting = Lighting::Any;
    std::uint8_t olen = 0;
    std::uint8_t ilen = 0;
    std::array<Word, kTmdMostWords> words{};
    std::uint16_t spriteSide = 0;  // 0: a polygon, a line, or a free-size sprite
    std::uint8_t corners = 0;
    std::uint8_t normalCount = 0;
    std::uint8_t colourCount = 0;
    bool textured = false;

    constexpr PacketLayout(std::uint8_t layoutMode, Lighting layoutLighting, std::uint8_t layoutOlen,
                           std::initializer_list<Word> layoutWords, std::uint16_t side = 0)
        : mode(layoutMode), lighting(layoutLighting), olen(layoutOlen), spriteSide(side) {
        for (Word word : layoutWords) {
            words[ilen++] = word;
            if (word.IsColour()) {
                ++colourCount;
                continue;
            }
            for (Half half : {word.low, word.high}) {
                if (half >= Half::Vertex0 && half <= Half::Vertex3) ++corners;
                if (half >= Half::Normal0 && half <= Half::Normal3) ++normalCount;
                if (half >= Half::Uv0 && half <= Half::TPage) textured = true;
            }
        }
    }
};

// Every layout the library knows, as the format notes write them: its mode
// bits, the lighting, olen, then the packet words in order, each two halves
// (low first) or a whole colour word. A new layout is one more row.
// clang-format off
constexpr auto kLayouts = [] {
    using enum Half;
    using enum ColourWord;
    using enum Lighting;
    return std::to_array<PacketLayout>({
        // Triangles: flat, then Gouraud; each lit, with gradation, unlit.
        {0x20, Lit,        4, {Colour0, {Normal0, Vertex0}, {Vertex1, Vertex2}}},
        {0x20, Gradation,  6, {Colour0, Colour1, Colour2, {Normal0, Vertex0}, {Vertex1, Vertex2}}},
        {0x20, Unlit,      4, {Colour0, {Vertex0, Vertex1}, {Vertex2, Zero}}},
        {0x30, Lit,        6, {Colour0, {Normal0, Vertex0}, {Normal1, Vertex1}, {Normal2, Vertex2}}},
        {0x30, Gradation,  6, {Colour0, Colour1, Colour2, {Normal0, Vertex0}, {Normal1, Vertex1}, {Normal2, Vertex2}}},
        {0x30, Unlit,      6, {Colour0, Colour1, Colour2, {Vertex0, Vertex1}, {Vertex2, Zero}}},
        // Textured triangles: a lit one has no colour words, so gradation
        // changes nothing.
        {0x24, Lit,        7, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero}, {Normal0, Vertex0}, {Vertex1, Vertex2}}},
        {0x24, Gradation,  7, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero}, {Normal0, Vertex0}, {Vertex1, Vertex2}}},
        {0x24, Unlit,      7, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero}, Colour0, {Vertex0, Vertex1}, {Vertex2, Zero}}},
        {0x34, Lit,        9, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero},
                               {Normal0, Vertex0}, {Normal1, Vertex1}, {Normal2, Vertex2}}},
        {0x34, Gradation,  9, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero},
                               {Normal0, Vertex0}, {Normal1, Vertex1}, {Normal2, Vertex2}}},
        {0x34, Unlit,      9, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero},
                               Colour0, Colour1, Colour2, {Vertex0, Vertex1}, {Vertex2, Zero}}},
        // Quadrangles.
        {0x28, Lit,        5, {Colour0, {Normal0, Vertex0}, {Vertex1, Vertex2}, {Vertex3, Zero}}},
        {0x28, Gradation,  8, {Colour0, Colour1, Colour2, Colour3,
                               {Normal0, Vertex0}, {Vertex1, Vertex2}, {Vertex3, Zero}}},
        {0x28, Unlit,      5, {Colour0, {Vertex0, Vertex1}, {Vertex2, Vertex3}}},
        {0x38, Lit,        8, {Colour0,
                               {Normal0, Vertex0}, {Normal1, Vertex1}, {Normal2, Vertex2}, {Normal3, Vertex3}}},
        {0x38, Gradation,  8, {Colour0, Colour1, Colour2, Colour3,
                               {Normal0, Vertex0}, {Normal1, Vertex1}, {Normal2, Vertex2}, {Normal3, Vertex3}}},
        {0x38, Unlit,      8, {Colour0, Colour1, Colour2, Colour3, {Vertex0, Vertex1}, {Vertex2, Vertex3}}},
        // Textured quadrangles.
        {0x2C, Lit,        9, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero}, {Uv3, Zero},
                               {Normal0, Vertex0}, {Vertex1, Vertex2}, {Vertex3, Zero}}},
        {0x2C, Gradation,  9, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero}, {Uv3, Zero},
                               {Normal0, Vertex0}, {Vertex1, Vertex2}, {Vertex3, Zero}}},
        {0x2C, Unlit,      9, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero}, {Uv3, Zero},
                               Colour0, {Vertex0, Vertex1}, {Vertex2, Vertex3}}},
        {0x3C, Lit,       12, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero}, {Uv3, Zero},
                               {Normal0, Vertex0}, {Normal1, Vertex1}, {Normal2, Vertex2}, {Normal3, Vertex3}}},
        {0x3C, Gradation, 12, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero}, {Uv3, Zero},
                               {Normal0, Vertex0}, {Normal1, Vertex1}, {Normal2, Vertex2}, {Normal3, Vertex3}}},
        {0x3C, Unlit,     12, {{Uv0, Cba}, {Uv1, TPage}, {Uv2, Zero}, {Uv3, Zero},
                               Colour0, Colour1, Colour2, Colour3, {Vertex0, Vertex1}, {Vertex2, Vertex3}}},
        // Lines, one colour or two.
        {0x40, Any,        3, {Colour0, {Vertex0, Vertex1}}},
        {0x50, Any,        4, {Colour0, Colour1, {Vertex0, Vertex1}}},
        // Sprites: free size, 1 x 1, 8 x 8, 16 x 16.
        {0x64, Any,        5, {{Vertex0, TPage}, {Uv0, Cba}, {Width, Height}}},
        {0x6C, Any,        4, {{Vertex0, TPage}, {Uv0, Cba}}, 1},
        {0x74, Any,        4, {{Vertex0, TPage}, {Uv0, Cba}}, 8},
        {0x7C, Any,        4, {{Vertex0, TPage}, {Uv0, Cba}}, 16},
    });
}();
// clang-format on

// The layouts found by mode and flag: the mode's layout bits, the flag's
// unlit bit in bit 0 and its gradation bit in bit 1.
constexpr std::size_t LayoutKey(std::uint8_t mode, std::uint8_t flag) {
    return static_cast<std::size_t>((mode & kLayoutModeBits) | (flag & kTmdFlagUnlit) |
                                    ((flag & kTmdFlagGradation) >> 1));
}

constexpr bool Chooses(const PacketLayout& layout, std::size_t key) {
    if ((key & kLayoutModeBits) != layout.mode) return false;
    switch (layout.lighting) {
        case Lighting::Lit:
            return (key & 3) == 0;
        case Lighting::Gradation:
            return (key & 3) == 2;
        case Lighting::Unlit:
            return (key & 1) != 0;
        default:
            return true;
    }
}

constexpr std::uint8_t kNoLayout = 0xFF;

// For each key the index of its layout in kLayouts, or kNoLayout; a key
// that two layouts would choose stops the build.
constexpr std::array<std::uint8_t, 256> kLayoutByKey = [] {
    std::array<std::uint8_t, 256> byKey{};
    for (std::size_t key = 0; key < byKey.size(); ++key) {
        byKey[key] = kNoLayout;
        for (std::size_t k = 0; k < kLayouts.size(); ++k) {
            if (!Chooses(kLayouts[k], key)) continue;
            if (byKey[key] != kNoLayout) throw "two layouts for one mode and flag";
            byKey[key] = static_cast<std::uint8_t>(k);
        }
    }
    return byKey;
}();

// The layout of a primitive of this mode and flag; null for a mode that
// names no primitive.
const PacketLayout* LayoutOf(std::uint8_t mode, std::uint8_t flag) {
    const std::uint8_t index = kLayoutByKey[LayoutKey(mode, flag)];
    return index == kNoLayout ? nullptr : &kLayouts[index];
}

// The value that one half of a packet word holds; fourth is the first
// colour word's fourth byte.
template <Half half>
std::uint32_t HalfValue(const TmdPacket& packet, std::uint32_t fourth) {
    constexpr int at = static_cast<int>(half);
    if constexpr (half == Half::Zero) {
        return 0;
    } else if constexpr (half <= Half::Vertex3) {
        return packet.vertices[at - static_cast<int>(Half::Vertex0)];
    } else if constexpr (half <= Half::Normal3) {
        return packet.normals[at - static_cast<int>(Half::Normal0)];
    } else if constexpr (half <= Half::Uv3) {
        constexpr int k = at - static_cast<int>(Half::Uv0);
        return packet.u[k] | (std::uint32_t{packet.v[k]} << 8);
    } else if constexpr (half == Half::Cba) {
        return packet.cba;
    } else if constexpr (half == Half::TPage) {
        return packet.tpage;
    } else if constexpr (half == Half::Width) {
        return packet.spriteWidth;
    } else if constexpr (half == Half::Height) {
        return packet.spriteHeight;
    } else {
        constexpr int k = (at - static_cast<int>(Half::Colour0Low)) / 2;
        constexpr bool high = (at - static_cast<int>(Half::Colour0Low)) % 2 == 1;
        if constexpr (!high) return packet.colours[k] & 0xFFFFu;
        return ((packet.colours[k] >> 16) & 0xFFu) | (k == 0 ? fourth << 8 : 0);
    }
}

template <std::size_t index, std::size_t... word>
void PutWords(const TmdPacket& packet, std::uint32_t fourth, TmdWords& words, std::index_sequence<word...>) {
    constexpr PacketLayout layout = kLayouts[index];
    ((words[word] = HalfValue<layout.words[word].low>(packet, fourth) |
                    (HalfValue<layout.words[word].high>(packet, fourth) << 16)),
     ...);
}

// Writes the words of the layout kLayouts[index]. The compiler makes each
// row into straight code: the linker encodes tens of thousands of
// primitives, and a loop that looked up each half in the row took half as
// long again as building the rest of the primitive.
template <std::size_t index>
void EncodeAs(const TmdPacket& packet, TmdPrimitive& primitive) {
    constexpr PacketLayout layout = kLayouts[index];
    primitive.words.clear();
    primitive.words.resize(layout.ilen);
    PutWords<index>(packet, layout.textured ? 0 : primitive.mode, primitive.words,
                    std::make_index_sequence<layout.ilen>{});
    primitive.olen = layout.olen;
}

using Encoder = void (*)(const TmdPacket&, TmdPrimitive&);

template <std::size_t... index>
constexpr std::array<Encoder, sizeof...(index)> EncodersOf(std::index_sequence<index...>) {
    return {&EncodeAs<index>...};
}

// One encoder for each layout, in the table's order.
constexpr auto kEncoders = EncodersOf(std::make_index_sequence<kLayouts.size()>{});

// Gathers the file's words into blocks of 64 KiB, each handed on as it
// fills: a large model is written without a buffer of its whole size.
class WordWriter {
public:
    // The sink is held by reference and has to outlive the writer.
    explicit WordWriter(const TmdBlockSink& sink) : m_sink(sink) {}

    void Put(std::uint32_t word) {
        // Flushing before the store, not after it, makes sure of room for the 4 bytes below; a
        // block filled by the last word waits for Finish.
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
            // The casts keep the bits of a negative coordinate within its own half: -1 becomes
            // 0xFFFF and does not spread into the other one. pad is written too, so that what
            // ReadVectors found there is kept.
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
        // After one refusal the sink is not called again, but m_used is still reset, so that later
        // Put calls stay within the block and their words are dropped.
        if (m_used > 0 && m_good) m_good = m_sink(std::span<const std::uint8_t>(m_block.data(), m_used));
        m_used = 0;
    }

    const TmdBlockSink& m_sink;
    std::array<std::uint8_t, kBlockSize> m_block;  // filled before it is handed on
    std::size_t m_used = 0;
    bool m_good = true;
};

std::size_t BlockSize(const TmdObject& object) {
    // A vector takes 8 bytes, a primitive 4 for its header word and 4 for each packet word: 8
    // vertices, 6 normals and 12 primitives of 3 words take 112 + 192 = 304.
    std::size_t size = 8 * (object.vertices.size() + object.normals.size());
    for (const TmdPrimitive& primitive : object.primitives) size += 4 * (1 + primitive.words.size());
    return size;
}

// Past the end this gives 0 with no sign of failure, so callers check the range first.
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
    // Dividing the bytes left, instead of multiplying count, cannot overflow: with 100 bytes and
    // offset 40, first is 52 and 48 bytes remain, enough for 6 vectors. The test also comes before
    // the resize, which bounds the memory asked for.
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
bool CheckIndices(const TmdPrimitive& primitive, const TmdObject& object, std::string& error) {
    TmdPacket packet;
    if (!DecodeTmdPacket(primitive, packet)) return false;
    for (int k = 0; k < packet.corners; ++k) {
        if (packet.vertices[k] >= object.vertices.size()) {
            error = "vertex index " + std::to_string(packet.vertices[k]) + " is out of range (" +
                    std::to_string(object.vertices.size()) + " vertices)";
            return false;
        }
    }
    for (int k = 0; k < packet.normalCount; ++k) {
        if (packet.normals[k] >= object.normals.size()) {
            error = "normal index " + std::to_string(packet.normals[k]) + " is out of range (" +
                    std::to_string(object.normals.size()) + " normals)";
            return false;
        }
    }
    return true;
}

}  // namespace

bool TmdLayoutOf(std::uint8_t mode, std::uint8_t flag, TmdLayout& layout) {
    const PacketLayout* found = LayoutOf(mode, flag);
    if (found == nullptr) return false;
    layout.ilen = found->ilen;
    layout.olen = found->olen;
    return true;
}

int TmdCornerCount(std::uint8_t mode) {
    const PacketLayout* found = LayoutOf(mode, 0);
    return found == nullptr ? 0 : found->corners;
}

bool DecodeTmdPacket(const TmdPrimitive& primitive, TmdPacket& packet) {
    packet = {};
    const PacketLayout* layout = LayoutOf(primitive.mode, primitive.flag);
    if (layout == nullptr || primitive.words.size() != layout->ilen) return false;
    // Each half into its value's place; the halves of a layout that hold 0
    // all go to the place of Zero, which nothing reads.
    std::array<std::uint16_t, static_cast<std::size_t>(Half::Count)> values{};
    for (std::size_t w = 0; w < layout->ilen; ++w) {
        const std::uint32_t word = primitive.words[w];
        values[static_cast<std::size_t>(layout->words[w].low)] = static_cast<std::uint16_t>(word);
        values[static_cast<std::size_t>(layout->words[w].high)] = static_cast<std::uint16_t>(word >> 16);
    }
    const auto value = [&values](Half half, int k = 0) {
        return values[static_cast<std::size_t>(half) + static_cast<std::size_t>(k)];
    };
    packet.corners = layout->corners;
    packet.normalCount = layout->normalCount;
    packet.colourCount = layout->colourCount;
    packet.textured = layout->textured;
    for (int k = 0; k < 4; ++k) {
        packet.vertices[k] = value(Half::Vertex0, k);
        packet.normals[k] = value(Half::Normal0, k);
        packet.u[k] = static_cast<std::uint8_t>(value(Half::Uv0, k));
        packet.v[k] = static_cast<std::uint8_t>(value(Half::Uv0, k) >> 8);
        // The fourth byte, the mode or 0, is not part of the colour.
        packet.colours[k] = value(Half::Colour0Low, 2 * k) |
                            (static_cast<std::uint32_t>(value(Half::Colour0High, 2 * k) & 0xFFu) << 16);
    }
    packet.tpage = value(Half::TPage);
    packet.cba = value(Half::Cba);
    packet.spriteWidth = layout->spriteSide != 0 ? layout->spriteSide : value(Half::Width);
    packet.spriteHeight = layout->spriteSide != 0 ? layout->spriteSide : value(Half::Height);
    return true;
}

bool EncodeTmdPacket(const TmdPacket& packet, TmdPrimitive& primitive) {
    const std::uint8_t index = kLayoutByKey[LayoutKey(primitive.mode, primitive.flag)];
    if (index == kNoLayout) {
        primitive.words.clear();
        return false;
    }
    kEncoders[index](packet, primitive);
    return true;
}

bool WriteTmdInBlocks(const TmdModel& model, const TmdBlockSink& sink) {
    auto writer = std::make_unique<WordWriter>(sink);  // its block is too large for the stack
    writer->Put(kTmdId);
    writer->Put(model.flags);
    writer->Put(static_cast<std::uint32_t>(model.objects.size()));
    // Offsets count from the start of the object table.
    std::size_t offset = kTmdObjectSize * model.objects.size();
    // First pass: the table of offsets. It counts primitives, then vertices, then normals for each
    // object, and the second pass has to write them in that order. With one object, 12 primitives
    // of 3 words and 8 vertices, primitives start at 28, vertices at 28 + 192 = 220 and normals at
    // 284.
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
            const PacketLayout* layout = LayoutOf(primitive.mode, primitive.flag);
            if (layout == nullptr) {
                error = here + "mode " + Hex(primitive.mode, 2) + " names no primitive";
                return false;
            }
            if (ilen != layout->ilen || primitive.olen != layout->olen) {
                error = here + "a " + DescribeTmdPrimitive(primitive) + " has ilen " + std::to_string(layout->ilen) +
                        " and olen " + std::to_string(layout->olen) + ", not ilen " + std::to_string(ilen) +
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
            if (!CheckIndices(primitive, object, error)) {
                error = here + error;
                return false;
            }
        }
    }
    return true;
}

// Puts a primitive's mode and flag into words for messages, without looking at its packet: ReadTmd
// calls it before the words are read. An unlit textured triangle without the Gouraud bit gives
// "textured flat triangle, unlit".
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
                // Gradation is named for a lit polygon without the Gouraud bit; with that bit set,
                // the branch above has already taken it.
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
