// The text of several files passed, in order, from the thread that formats
// them to the thread that writes them, through a ring of blocks. Formatting
// runs ahead of writing by up to the ring's size: for instance while the
// writer waits for the system to open a file whose old contents it must
// first throw away.
//
// One thread formats and one writes. Each waits for the other by yielding
// the processor rather than sleeping, since a sleeping thread can take
// longer to wake than a block takes to fill.
#pragma once

#include "rsd/TextBuffer.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>

class TextPipe final : public TextSink {
public:
    static constexpr std::size_t kBlockSize = 512 * 1024;
    static constexpr std::size_t kBlockCount = 8;

    TextPipe();

    // The formatting side. A TextBuffer over the pipe fills its blocks; when
    // the buffer has flushed a file's text, EndFile ends that file, and
    // EndAll ends the last or gives up early. Once the writer has cancelled,
    // blocks are taken back unread and formatting need not wait.
    std::span<char> Exchange(std::span<const char> text) override;
    void EndFile();
    void EndAll();
    bool Cancelled() const { return m_cancelled.load(std::memory_order_acquire); }

    // The writing side. WriteFile writes the next file's text to stream, a
    // block at a time as they come; a block the stream does not take whole
    // shows in its error indicator, and the rest of the file is read but not
    // written. False when no file came before EndAll. Cancel stops the
    // formatting side from waiting for space.
    bool WriteFile(std::FILE* stream);
    void Cancel() { m_cancelled.store(true, std::memory_order_release); }

private:
    struct Block {
        std::unique_ptr<char[]> text;
        std::size_t size = 0;
        bool endsFile = false;
    };

    void Hand(std::size_t size, bool endsFile);
    std::span<char> Take();

    std::array<Block, kBlockCount> m_blocks;
    // Counts of blocks handed over and written back. The formatting side
    // holds block m_handed % kBlockCount while it fills it.
    std::atomic<std::size_t> m_handed{0};
    std::atomic<std::size_t> m_written{0};
    bool m_holding = false;  // the formatting side's own
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_cancelled{false};
};
