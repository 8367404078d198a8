#include "rsd/TextPipe.h"

#include <thread>

TextPipe::TextPipe() {
    for (Block& block : m_blocks) block.text.reset(new char[kBlockSize]);
}

std::span<char> TextPipe::Exchange(std::span<const char> text) {
    if (!text.empty()) Hand(text.size(), false);
    return Take();
}

void TextPipe::EndFile() {
    Take();
    Hand(0, true);
}

void TextPipe::EndAll() {
    m_ended.store(true, std::memory_order_release);
}

// The block held is handed over; once the writer has cancelled it is kept
// for the formatting to go on in.
void TextPipe::Hand(std::size_t size, bool endsFile) {
    if (Cancelled()) return;
    const std::size_t handed = m_handed.load(std::memory_order_relaxed);
    Block& block = m_blocks[handed % kBlockCount];
    block.size = size;
    block.endsFile = endsFile;
    m_holding = false;
    m_handed.store(handed + 1, std::memory_order_release);
}

// The block to fill next: the one held, or the next in the ring once the
// writer has written what it held before.
std::span<char> TextPipe::Take() {
    const std::size_t handed = m_handed.load(std::memory_order_relaxed);
    if (!m_holding) {
        while (handed - m_written.load(std::memory_order_acquire) >= kBlockCount && !Cancelled()) {
            std::this_thread::yield();
        }
        m_holding = true;
    }
    return {m_blocks[handed % kBlockCount].text.get(), kBlockSize};
}

bool TextPipe::WriteFile(std::FILE* stream) {
    bool writing = true;
    for (std::size_t written = m_written.load(std::memory_order_relaxed);; ++written) {
        // The end is looked at before the count, so that a block handed over
        // just before the end is not missed.
        for (;;) {
            const bool ended = m_ended.load(std::memory_order_acquire);
            if (m_handed.load(std::memory_order_acquire) != written) break;
            if (ended) return false;
            std::this_thread::yield();
        }
        const Block& block = m_blocks[written % kBlockCount];
        if (writing && block.size != 0 && std::fwrite(block.text.get(), 1, block.size, stream) != block.size) {
            writing = false;
        }
        const bool endsFile = block.endsFile;
        m_written.store(written + 1, std::memory_order_release);
        if (endsFile) return true;
    }
}
