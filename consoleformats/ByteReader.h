// A little-endian reader over bytes held in memory, with a sticky error: a
// read past the end gives 0 (or an empty text) and marks the reader, so a
// header or an element is read straight through and checked once.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace consoleformats {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool Failed() const { return m_failed; }
    std::size_t Offset() const { return m_offset; }
    // The bytes not yet read; 0 once the reader has failed.
    std::size_t Remaining() const { return m_failed ? 0 : m_bytes.size() - m_offset; }

    std::uint8_t U8() {
        if (!Take(1)) return 0;
        return m_bytes[m_offset - 1];
    }
    std::uint16_t U16() {
        if (!Take(2)) return 0;
        const std::uint8_t* p = &m_bytes[m_offset - 2];
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint32_t U32() {
        if (!Take(4)) return 0;
        const std::uint8_t* p = &m_bytes[m_offset - 4];
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t S32() { return static_cast<std::int32_t>(U32()); }
    float F32() { return std::bit_cast<float>(U32()); }
    void Floats(std::span<float> out) {
        for (float& value : out) value = F32();
    }
    // A fixed-size text field: its bytes up to the first NUL, or all of them.
    std::string Text(std::size_t size) {
        if (!Take(size)) return {};
        const char* p = reinterpret_cast<const char*>(&m_bytes[m_offset - size]);
        const void* nul = std::memchr(p, 0, size);
        return std::string(p, nul == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(nul) - p));
    }
    // The next size bytes, in place; empty (and failed) when they are not all there.
    std::span<const std::uint8_t> Bytes(std::size_t size) {
        if (!Take(size)) return {};
        return m_bytes.subspan(m_offset - size, size);
    }
    void Skip(std::size_t size) { Take(size); }
    // Moves to an offset from the start; past the end fails.
    void Seek(std::size_t offset) {
        if (m_failed) return;
        if (offset > m_bytes.size()) {
            Fail();
            return;
        }
        m_offset = offset;
    }

private:
    bool Take(std::size_t size) {
        if (m_failed || size > m_bytes.size() - m_offset) {
            Fail();
            return false;
        }
        m_offset += size;
        return true;
    }
    void Fail() {
        m_failed = true;
        m_offset = m_bytes.size();
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset = 0;
    bool m_failed = false;
};

// Text held in a string, seen as bytes.
inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace consoleformats
