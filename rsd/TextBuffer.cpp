#include "rsd/TextBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Each write costs far more than its bytes, and so does each page of a
// fresh buffer the first time it is touched: a block of 512 KiB balances the
// two, a dozen writes for the largest model's .ply file. (The fuzz checks
// also hold every allocation below 1 MiB.)
constexpr std::size_t kBlockSize = 512 * 1024;

}  // namespace

TextBuffer::TextBuffer(std::FILE* stream)
    : m_stream(stream),
      m_ownBlock(new char[kBlockSize]),
      m_block(m_ownBlock.get()),
      m_position(m_block),
      m_end(m_block + kBlockSize) {}

TextBuffer::TextBuffer(TextSink& sink) : m_sink(&sink) {
    const std::span<char> block = sink.Exchange({});
    m_block = m_position = block.data();
    m_end = block.data() + block.size();
}

TextBuffer::~TextBuffer() {
    Flush();
}

void TextBuffer::Append(std::string_view text) {
    while (!text.empty()) {
        MakeRoom(1);
        const std::size_t size = std::min(text.size(), static_cast<std::size_t>(m_end - m_position));
        std::memcpy(m_position, text.data(), size);
        m_position += size;
        text.remove_prefix(size);
    }
}

bool TextBuffer::Flush() {
    const auto size = static_cast<std::size_t>(m_position - m_block);
    if (m_sink != nullptr) {
        if (size == 0) return true;
        const std::span<char> block = m_sink->Exchange({m_block, size});
        m_block = m_position = block.data();
        m_end = block.data() + block.size();
        return true;
    }
    m_position = m_block;
    if (!m_failed && size != 0 && std::fwrite(m_block, 1, size, m_stream) != size) m_failed = true;
    return !m_failed;
}
