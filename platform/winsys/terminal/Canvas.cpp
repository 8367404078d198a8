/*
 * Holds a grid of character cells in memory, draws text, fills and frames into it, and turns it
 * back into lines of UTF-8. The cells lie row by row in one array. Drawing drops whatever falls
 * outside the clip rectangle or the grid, so shapes may stick out over the edges. Text is first
 * decoded to one code point per cell, with a question mark for anything malformed or not one cell
 * wide, so that counting characters also counts columns.
 */
#include "platform/winsys/terminal/Canvas.h"

#include <algorithm>

namespace ws::terminal {

// Negative sizes become 0 and give an empty grid. The clip and the cells are computed from the
// size members, so the class must declare those first.
Canvas::Canvas(int width, int height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_clip{0, 0, m_width, m_height},
      m_cells(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height)) {}

// Does no range check: the column and row must lie inside the grid.
const Cell& Canvas::At(int column, int row) const {
    return m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                   static_cast<std::size_t>(column)];
}

void Canvas::Put(int column, int row, char32_t character, unsigned attributes) {
    // The column needs its own test: in a grid 80 wide, column 80 of row 0 would otherwise land on
    // the first cell of row 1.
    if (!m_clip.Contains(column, row) || column < 0 || row < 0 || column >= m_width || row >= m_height) return;
    Cell& cell =
        m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(column)];
    cell.character = character;
    cell.attributes = attributes;
}

// Returns the columns the text takes up, counting those that were clipped away. A negative
// maxCells sets no limit.
int Canvas::Text(int column, int row, std::string_view text, unsigned attributes, int maxCells) {
    const std::u32string characters = DisplayCharacters(text);
    int count = static_cast<int>(characters.size());
    if (maxCells >= 0) count = std::min(count, maxCells);
    for (int i = 0; i < count; ++i) Put(column + i, row, characters[static_cast<std::size_t>(i)], attributes);
    return count;
}

void Canvas::Fill(const Rect& area, char32_t character, unsigned attributes) {
    for (int row = area.y; row < area.Bottom(); ++row) {
        for (int column = area.x; column < area.Right(); ++column) Put(column, row, character, attributes);
    }
}

void Canvas::Frame(const Rect& area, unsigned attributes) {
    // The corners need two distinct rows and columns. At 2 by 2 the side loops run zero times and
    // only corners are drawn.
    if (area.width < 2 || area.height < 2) return;
    const int right = area.Right() - 1, bottom = area.Bottom() - 1;
    for (int column = area.x + 1; column < right; ++column) {
        Put(column, area.y, kLineHorizontal, attributes);
        Put(column, bottom, kLineHorizontal, attributes);
    }
    for (int row = area.y + 1; row < bottom; ++row) {
        Put(area.x, row, kLineVertical, attributes);
        Put(right, row, kLineVertical, attributes);
    }
    Put(area.x, area.y, kCornerTopLeft, attributes);
    Put(right, area.y, kCornerTopRight, attributes);
    Put(area.x, bottom, kCornerBottomLeft, attributes);
    Put(right, bottom, kCornerBottomRight, attributes);
}

// Adds attributes to those already set and leaves the characters alone. The loop bounds are cut to
// the grid first, so an oversized area costs no extra steps.
void Canvas::Highlight(const Rect& area, unsigned attributes) {
    for (int row = std::max(area.y, 0); row < std::min(area.Bottom(), m_height); ++row) {
        for (int column = std::max(area.x, 0); column < std::min(area.Right(), m_width); ++column) {
            if (m_clip.Contains(column, row)) {
                m_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(column)]
                    .attributes |= attributes;
            }
        }
    }
}

namespace {

// Trailing blanks dropped, then a line break.
void AppendLine(std::string& out, std::u32string& line) {
    while (!line.empty() && line.back() == U' ') line.pop_back();
    out += EncodeUtf8(line);
    out += '\n';
    // The callers reuse one buffer for all rows, so it must be empty again for the next.
    line.clear();
}

bool IsSingleCell(char32_t c) {
    // Control characters take up no cell, and a terminal could act on them instead of showing
    // them.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
    if (c == 0xAD || (c >= 0x300 && c < 0x370) || (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F)) {
        return false;  // combining marks and zero-width characters
    }
    // East Asian wide and full-width ranges, emoji.
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
        (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || c >= 0x20000) {
        return false;
    }
    // The decoder lets surrogates through: the bytes ED A0 80 give 0xD800, which is refused only
    // here.
    return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

std::string Canvas::ToText() const {
    std::string out;
    std::u32string line;
    for (int row = 0; row < m_height; ++row) {
        for (int column = 0; column < m_width; ++column) line += At(column, row).character;
        AppendLine(out, line);
    }
    return out;
}

// A cell is marked only if it has all the requested bits; a request of 0 therefore marks every
// cell.
std::string Canvas::AttributeMap(unsigned attributes, char mark) const {
    std::string out;
    std::u32string line;
    for (int row = 0; row < m_height; ++row) {
        for (int column = 0; column < m_width; ++column) {
            line += (At(column, row).attributes & attributes) == attributes ? static_cast<char32_t>(mark) : U' ';
        }
        AppendLine(out, line);
    }
    return out;
}

std::u32string DisplayCharacters(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the sequence length; 0 means that it cannot start a
        // character.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        // A sequence cut off by the end of the text is rejected before its missing bytes are read.
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                // Each further byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
                c = (c << 6) | (next & 0x3F);
            }
        }
        // Overlong forms and values past Unicode are malformed too.
        if (valid &&
            ((length == 2 && c < 0x80) || (length == 3 && c < 0x800) || (length == 4 && c < 0x10000) || c > 0x10FFFF)) {
            // For example, C0 AF decodes to 0x2F, which fits in one byte, so it is refused.
            valid = false;
        }
        if (!valid) {
            out += U'?';
            ++i;
            continue;
        }
        // A well-formed character of another width gives a single question mark for its whole
        // sequence.
        out += IsSingleCell(c) ? c : U'?';
        i += length;
    }
    return out;
}

// Does not check its input, so callers must pass valid code points. 0x20AC takes the three-byte
// branch and gives E2 82 AC.
std::string EncodeUtf8(std::u32string_view characters) {
    std::string out;
    for (char32_t c : characters) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace ws::terminal
