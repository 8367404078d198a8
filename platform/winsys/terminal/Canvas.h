// A screen's worth of character cells that a dialog is drawn into before the
// terminal shows it; tests read it back as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ws::terminal {

inline constexpr unsigned kAttributeBold = 1;
inline constexpr unsigned kAttributeUnderline = 2;
inline constexpr unsigned kAttributeReverse = 4;

// Line pieces are stored as their Unicode box-drawing characters; the
// terminal shows them with its own line-drawing set.
inline constexpr char32_t kLineHorizontal = U'\u2500';
inline constexpr char32_t kLineVertical = U'\u2502';
inline constexpr char32_t kCornerTopLeft = U'\u250C';
inline constexpr char32_t kCornerTopRight = U'\u2510';
inline constexpr char32_t kCornerBottomLeft = U'\u2514';
inline constexpr char32_t kCornerBottomRight = U'\u2518';

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }  // one past the last column
    int Bottom() const { return y + height; }
    bool Contains(int column, int row) const { return column >= x && column < Right() && row >= y && row < Bottom(); }
};

struct Cell {
    char32_t character = U' ';
    unsigned attributes = 0;
};

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const Cell& At(int column, int row) const;

    // Everything drawn falls inside the clip rectangle and the canvas.
    void SetClip(const Rect& clip) { m_clip = clip; }
    void ClearClip() { m_clip = {0, 0, m_width, m_height}; }

    void Put(int column, int row, char32_t character, unsigned attributes = 0);
    // UTF-8 text from column on, at most maxCells cells (negative: no limit);
    // gives the number of cells it took.
    int Text(int column, int row, std::string_view text, unsigned attributes = 0, int maxCells = -1);
    void Fill(const Rect& area, char32_t character, unsigned attributes = 0);
    void Frame(const Rect& area, unsigned attributes = 0);
    // Adds attributes to cells already drawn.
    void Highlight(const Rect& area, unsigned attributes);

    // The rows as UTF-8 text without trailing blanks, one line each.
    std::string ToText() const;
    // The rows with mark in each cell that has all of attributes, else blanks.
    std::string AttributeMap(unsigned attributes, char mark = '^') const;

private:
    int m_width, m_height;
    Rect m_clip;
    std::vector<Cell> m_cells;
};

// The characters of UTF-8 text, each one cell wide: a malformed byte, a
// control character, or a character that a terminal shows other than one
// cell wide (combining, double width) becomes "?", so that every character
// takes exactly one cell.
std::u32string DisplayCharacters(std::string_view text);
std::string EncodeUtf8(std::u32string_view characters);

}  // namespace ws::terminal
