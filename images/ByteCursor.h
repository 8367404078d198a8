// A cursor over a file's bytes that reads little-endian fields one byte at a
// time. A read past the end gives zero and marks the cursor failed, so that a
// reader reads a header straight through and checks once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace images {

class ByteCursor {
public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t offset = 0)
        : m_bytes(bytes), m_offset(offset), m_failed(offset > bytes.size()) {}

    std::uint8_t ReadU8() {
        if (m_failed || m_offset >= m_bytes.size()) return Fail();
        return m_bytes[m_offset++];
    }
    std::uint16_t ReadU16() {
        const std::uint16_t low = ReadU8();
        return static_cast<std::uint16_t>(low | ReadU8() << 8);
    }
    std::uint32_t ReadU32() {
        const std::uint32_t low = ReadU16();
        return low | std::uint32_t{ReadU16()} << 16;
    }
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }

    // Moves count bytes on; past the end it fails.
    void Skip(std::size_t count) {
        if (m_failed || count > Remaining()) {
            Fail();
            return;
        }
        m_offset += count;
    }

    bool Failed() const { return m_failed; }
    std::size_t Offset() const { return m_offset; }
    std::size_t Remaining() const { return m_failed ? 0 : m_bytes.size() - m_offset; }

private:
    std::uint8_t Fail() {
        m_failed = true;
        return 0;
    }

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_offset;
    bool m_failed;
};

}  // namespace images
