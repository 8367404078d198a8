// A file's text built in memory and handed to its stream in large blocks, so
// that a writer pays for stdio once a block instead of once a number.
#pragma once

#include "rsd/NumberFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string_view>

// Where a TextBuffer's blocks go when they go to no stream.
class TextSink {
public:
    // Takes text, the filled part of the block given before (empty the
    // first time), and gives the block to fill next.
    virtual std::span<char> Exchange(std::span<const char> text) = 0;

protected:
    ~TextSink() = default;
};

class TextBuffer {
public:
    // The stream stays the caller's: it is written to, never closed.
    explicit TextBuffer(std::FILE* stream);
    // Fills the blocks that sink gives, which stays the caller's. Each block
    // must have space for the longest line a writer reserves.
    explicit TextBuffer(TextSink& sink);
    // Hands over what is left, as Flush does.
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void Append(std::string_view text);
    void Append(char character) {
        MakeRoom(1);
        *m_position++ = character;
    }
    // "%d" of value.
    void AppendInt(std::int32_t value) {
        MakeRoom(kMaxIntChars);
        m_position = FormatInt(m_position, value);
    }
    // "%f" of value widened to double.
    void AppendFloat(float value) {
        MakeRoom(kMaxFloatChars);
        m_position = FormatFloat(m_position, value);
    }

    // A line of numbers is written straight into the buffer: Reserve gives
    // space for size bytes at the cursor, the formatters write there, and
    // Commit takes the cursor's new place.
    char* Reserve(std::size_t size) {
        MakeRoom(size);
        return m_position;
    }
    void Commit(char* end) { m_position = end; }

    // Writes the buffered text to the stream, or hands it to the sink. A
    // block that the stream does not take whole sets the stream's error
    // indicator, where the caller finds it, and everything after it is
    // dropped; false from then on.
    bool Flush();

private:
    void MakeRoom(std::size_t size) {
        if (static_cast<std::size_t>(m_end - m_position) < size) Flush();
    }

    std::FILE* m_stream = nullptr;
    TextSink* m_sink = nullptr;
    std::unique_ptr<char[]> m_ownBlock;  // the stream's
    char* m_block;
    char* m_position;
    char* m_end;
    bool m_failed = false;
};
