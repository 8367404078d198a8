// TMD models, the console's model format: a header, a table of objects, and
// for each object its primitives, vertices and normals. The structures hold
// the file's fields as they stand; WriteTmd lays them out as the linker
// does, and ReadTmd checks every field of a file from any tool.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace consoleformats {

inline constexpr std::uint32_t kTmdId = 0x41;
inline constexpr std::size_t kTmdHeaderSize = 12;
inline constexpr std::size_t kTmdObjectSize = 28;
// The console's linker guarantees linking only up to this many polygons per
// model.
inline constexpr std::size_t kTmdPolygonLimit = 5000;

// Primitive mode bits.
inline constexpr std::uint8_t kTmdModeKindMask = 0xE0;
inline constexpr std::uint8_t kTmdModePolygon = 0x20;
inline constexpr std::uint8_t kTmdModeLine = 0x40;
inline constexpr std::uint8_t kTmdModeSprite = 0x60;
inline constexpr std::uint8_t kTmdModeGouraud = 0x10;
inline constexpr std::uint8_t kTmdModeQuadrangle = 0x08;
inline constexpr std::uint8_t kTmdModeTextured = 0x04;
inline constexpr std::uint8_t kTmdModeSemiTransparent = 0x02;
inline constexpr std::uint8_t kTmdModeNoBrightness = 0x01;
// A sprite's size: bits 3-4 of its mode.
inline constexpr std::uint8_t kTmdSpriteSizeMask = 0x18;
inline constexpr std::uint8_t kTmdSpriteFree = 0x00;
inline constexpr std::uint8_t kTmdSprite1 = 0x08;
inline constexpr std::uint8_t kTmdSprite8 = 0x10;
inline constexpr std::uint8_t kTmdSprite16 = 0x18;

// Primitive flag bits.
inline constexpr std::uint8_t kTmdFlagUnlit = 0x01;
inline constexpr std::uint8_t kTmdFlagDoubleSided = 0x02;
inline constexpr std::uint8_t kTmdFlagGradation = 0x04;

// A vertex, or a normal in fixed point (4096 = 1.0); y points down.
struct TmdVector {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t z = 0;
    std::int16_t pad = 0;  // 0 as the linker writes it

    bool operator==(const TmdVector&) const = default;
};

// The most packet words a primitive has: a textured quadrangle with a
// colour and a normal per corner, 4 + 4 + 4.
inline constexpr std::size_t kTmdMostWords = 12;

// A primitive's packet words, held in place: a model has tens of thousands
// of primitives, and an allocation each, made and freed again, showed in
// the time of linking a large one. Every mode's words fit (kTmdMostWords);
// a word beyond them is dropped, and the list then fits no layout, which
// DecodeTmdPacket refuses.
class TmdWords {
public:
    TmdWords() = default;
    TmdWords(std::initializer_list<std::uint32_t> words) {
        for (std::uint32_t word : words) push_back(word);
    }

    void push_back(std::uint32_t word) {
        if (m_size < kTmdMostWords) m_words[m_size++] = word;
    }
    // Up to kTmdMostWords; new words are 0.
    void resize(std::size_t size) {
        size = std::min(size, kTmdMostWords);
        for (std::size_t k = m_size; k < size; ++k) m_words[k] = 0;
        m_size = static_cast<std::uint8_t>(size);
    }
    void clear() { m_size = 0; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    std::uint32_t& operator[](std::size_t index) { return m_words[index]; }
    const std::uint32_t& operator[](std::size_t index) const { return m_words[index]; }
    const std::uint32_t* begin() const { return m_words.data(); }
    const std::uint32_t* end() const { return m_words.data() + m_size; }

    bool operator==(const TmdWords& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

private:
    std::array<std::uint32_t, kTmdMostWords> m_words{};  // the first m_size hold words
    std::uint8_t m_size = 0;
};

// A header word and its packet words; ilen is words.size().
struct TmdPrimitive {
    std::uint8_t mode = 0;
    std::uint8_t flag = 0;
    std::uint8_t olen = 0;
    TmdWords words;

    bool operator==(const TmdPrimitive&) const = default;
};

struct TmdObject {
    std::vector<TmdVector> vertices;
    std::vector<TmdVector> normals;
    std::vector<TmdPrimitive> primitives;
    std::int32_t scale = 0;  // the power-of-two exponent of the linker's scaling

    bool operator==(const TmdObject&) const = default;
};

struct TmdModel {
    std::uint32_t flags = 0;  // bit 0 set only in memory, once offsets are addresses
    std::vector<TmdObject> objects;

    bool operator==(const TmdModel&) const = default;
};

// Packet words from two 16-bit halves (low first) or a colour and its fourth byte.
constexpr std::uint32_t TmdHalves(std::uint32_t low, std::uint32_t high) {
    return (low & 0xFFFFu) | ((high & 0xFFFFu) << 16);
}
constexpr std::uint32_t TmdColour(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t fourth) {
    return (red & 0xFFu) | ((green & 0xFFu) << 8) | ((blue & 0xFFu) << 16) | ((fourth & 0xFFu) << 24);
}

// The number of packet words and the GPU packet size in words that a
// primitive of this mode and flag has, as the library reads it. False for a
// mode that names no primitive the library knows.
struct TmdLayout {
    int ilen = 0;
    int olen = 0;
};
bool TmdLayoutOf(std::uint8_t mode, std::uint8_t flag, TmdLayout& layout);

// The corners a primitive's packet names: 3 or 4 for polygons, 2 for
// lines, 1 for sprites.
int TmdCornerCount(std::uint8_t mode);

// A primitive's values, as DecodeTmdPacket takes them out of its packet
// words and EncodeTmdPacket puts them in. Which of them a packet carries,
// and where, follows from the mode and flag alone: one table of layouts in
// Tmd.cpp says it for both. Decoding leaves the fields that the layout does
// not carry 0; normalCount is 0 unlit, 1 flat, the corner count for
// Gouraud; colourCount is 0 (lit textured), 1, or one per corner.
struct TmdPacket {
    int corners = 0;  // 3 or 4 for polygons, 2 for lines, 1 for sprites
    std::uint16_t vertices[4] = {};
    std::uint16_t normals[4] = {};
    int normalCount = 0;
    std::uint32_t colours[4] = {};  // R in bits 0-7, G 8-15, B 16-23
    int colourCount = 0;
    bool textured = false;
    std::uint8_t u[4] = {};
    std::uint8_t v[4] = {};
    std::uint16_t tpage = 0;
    std::uint16_t cba = 0;
    std::uint16_t spriteWidth = 0;  // a free-size sprite's; fixed sizes give theirs
    std::uint16_t spriteHeight = 0;

    bool operator==(const TmdPacket&) const = default;
};

// Takes apart the packet of a primitive whose words fit its mode and flag,
// as ReadTmd leaves them; false for any other.
bool DecodeTmdPacket(const TmdPrimitive& primitive, TmdPacket& packet);

// Writes the packet words and olen of a primitive whose mode and flag are
// set, from the values its layout carries; the counts, textured and the
// values it does not carry are not read. The first colour word's fourth
// byte is the mode where the layout has no texture words, else 0. False,
// with no words, for a mode that names no primitive.
bool EncodeTmdPacket(const TmdPacket& packet, TmdPrimitive& primitive);

// The whole file: header, object table, then each object's primitive,
// vertex and normal blocks in turn.
std::vector<std::uint8_t> WriteTmd(const TmdModel& model);

// The same bytes handed to sink in blocks as they are made, so that a large
// model is written without a buffer of its whole size; false as soon as the
// sink gives false.
using TmdBlockSink = std::function<bool(std::span<const std::uint8_t>)>;
bool WriteTmdInBlocks(const TmdModel& model, const TmdBlockSink& sink);

// Reads and checks a whole file: the ID and flags, the object table and
// every block inside the file, each primitive's ilen and olen as its mode
// needs, every vertex and normal index in its object's range. On failure
// gives false and error says what is wrong and where, without the file name.
bool ReadTmd(std::span<const std::uint8_t> bytes, TmdModel& model, std::string& error);

// The kind of a primitive in words: "textured Gouraud quadrangle, lit".
std::string DescribeTmdPrimitive(const TmdPrimitive& primitive);

}  // namespace consoleformats
