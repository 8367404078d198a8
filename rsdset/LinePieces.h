// A large file's lines read on several threads: the text split into pieces
// of whole lines by its size alone, each piece's lines counted, then read.
#pragma once

#include "base/Workers.h"
#include "rsdset/LineReader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace rsdset {

// The lines of a large file are read on several threads, each a run of
// whole lines at a time, into memory this thread allocated: the items land
// where one thread would put them, in the heap that the process prepared.
// A file is split into pieces by its size alone, so that what each line
// gives and where it goes do not depend on the number of threads.
inline constexpr std::size_t kPieceBytes = 256 * 1024;
// How a large file's lines are read: on the workers, in pieces of about
// pieceBytes, where the file holds at least smallest bytes (below, a second
// thread does not pay).
struct LineReading {
    base::Workers& workers;
    std::size_t pieceBytes = kPieceBytes;
    std::size_t smallest = 2 * kPieceBytes;
    std::function<void()> whileReading = {};  // for this thread, while the helpers read the lines

    bool InPieces(std::string_view text) const { return workers.Threads() > 1 && text.size() >= smallest; }
};

// The rest of a file in pieces of whole lines, each with the number of its
// first line and of the data lines before it.
class LinePieces {
public:
    // Splits the text not yet read and counts each piece's lines, the
    // threads first taking the tasks beside.
    LinePieces(const DataLineReader& reader, const LineReading& reading, std::span<const std::function<void()>> beside)
        : m_workers(reading.workers) {
        const std::size_t pieceBytes = std::max<std::size_t>(reading.pieceBytes, 1);
        const std::string_view text = reader.Rest();
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.size();
            if (text.size() - start > pieceBytes) {
                const std::size_t lineEnd = text.find('\n', start + pieceBytes - 1);
                if (lineEnd != std::string_view::npos) end = lineEnd + 1;
            }
            m_pieces.push_back({text.substr(start, end - start), 0, 0, 0});
            start = end;
        }
        m_workers.Run(beside.size() + m_pieces.size(), [this, beside](std::size_t i) {
            if (i < beside.size()) return beside[i]();
            Piece& piece = m_pieces[i - beside.size()];
            DataLineReader lines(piece.text);
            for (DataLine line; lines.Next(line);) ++piece.dataLines;
            piece.lineBefore = lines.LineNumber();  // its lines, until the sums below
        });
        int lineBefore = reader.LineNumber();
        std::int64_t dataBefore = 0;
        for (Piece& piece : m_pieces) {
            const int lines = piece.lineBefore;
            piece.lineBefore = lineBefore;
            piece.dataBefore = dataBefore;
            lineBefore += lines;
            dataBefore += piece.dataLines;
        }
        m_dataLines = dataBefore;
    }

    std::int64_t DataLines() const { return m_dataLines; }

    // Gives every data line to read(position, line), position counting the
    // data lines from 0, on the threads, this thread first doing alongside;
    // false once a read gives false, after which the rest may be left unread.
    template <typename Read>
    bool ReadAll(const Read& read, const std::function<void()>& alongside) {
        std::atomic<bool> refused{false};
        m_workers.Run(
            m_pieces.size(),
            [&](std::size_t i) {
                const Piece& piece = m_pieces[i];
                DataLineReader lines(piece.text, piece.lineBefore);
                std::int64_t position = piece.dataBefore;
                for (DataLine line; lines.Next(line) && !refused.load(std::memory_order_relaxed); ++position) {
                    if (!read(position, line)) refused = true;
                }
            },
            alongside);
        return !refused;
    }

private:
    struct Piece {
        std::string_view text;
        int lineBefore;
        std::int64_t dataBefore;
        std::int64_t dataLines;
    };
    std::vector<Piece> m_pieces;
    base::Workers& m_workers;
    std::int64_t m_dataLines = 0;
};

}  // namespace rsdset
