/*
 * Turns a message text, caption and type flags into a ready dialog template, and answers the
 * messages of the dialog that runs it. The constructor does the layout in character cells: it
 * wraps the text, derives the box's width from its widest part, then adds icon, text lines and
 * buttons as items in dialog units. The template points into the object's own strings and items,
 * so the object has to outlive the dialog. The procedure is static and knows the box just by the
 * type flags passed at initialisation, which decide what a cancel means.
 */
#include "platform/winsys/terminal/MessageBoxDialog.h"

#include "platform/winsys/DialogWindow.h"
#include "platform/winsys/terminal/Canvas.h"

#include <algorithm>

namespace ws::terminal {

namespace {

// A box far longer than any screen keeps its first lines.
constexpr std::size_t kMaxLines = 500;

// The text's lines, each wrapped at a blank where one is near, to at most
// width characters.
std::vector<std::u32string> WrapLines(std::string_view text, std::size_t width) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    // The "<=" lets an empty text still give one empty line, and a text that ends in a line break
    // a last empty one: for "a\n" start becomes 2, equal to the size, and one more pass runs.
    while (start <= text.size() && lines.size() < kMaxLines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        // Tabs show as blanks; other control characters as DisplayCharacters has them.
        std::string expanded(piece);
        std::replace(expanded.begin(), expanded.end(), '\t', ' ');
        std::u32string line = DisplayCharacters(expanded);
        while (line.size() > width) {
            // The search includes position width itself, so a word that ends exactly at the edge
            // stays whole. A blank in the first half is ignored, as it would leave a very short
            // line. With width 10, "hello wonderful" is cut at 5, while "a verylongwordx" is cut
            // at 10 in mid-word.
            std::size_t cut = line.rfind(U' ', width);
            if (cut == std::u32string::npos || cut < width / 2) cut = width;
            lines.push_back(line.substr(0, cut));
            // The blank at the cut is dropped, so the next line doesn't start with it; a cut in
            // mid-word drops nothing.
            line.erase(0, cut < line.size() && line[cut] == U' ' ? cut + 1 : cut);
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace

// The type also carries the button choice, so the icon bits are masked out first. The constructor
// takes the empty string as the sign to leave out the icon column.
const char* IconMark(unsigned type) {
    switch (type & kIconMask) {
        case kIconError:
            return "(X)";
        case kIconQuestion:
            return "(?)";
        case kIconWarning:
            return "/!\\";
        case kIconInformation:
            return "(i)";
        default:
            return "";
    }
}

// Returns a pointer that stays good as more texts are added. In a vector, growth could move a
// short string together with the characters stored inside it, and the items would point at freed
// memory.
const char* MessageBoxDialog::Keep(std::string text) {
    m_texts.push_back(std::move(text));
    return m_texts.back().c_str();
}

MessageBoxDialog::MessageBoxDialog(std::string_view text, std::string_view caption, unsigned type, int maxWidth)
    : m_caption(caption) {
    const std::string icon = IconMark(type);
    // With an icon the text starts after a margin of 2, the mark's 3 cells and a gap of 2, which
    // makes 7.
    const int textColumn = icon.empty() ? 2 : 7;
    // The lower bound keeps the wrap width positive: 24 - 7 - 2 leaves 15 characters. The upper
    // one keeps the width within 16 bits in dialog units, as 2000 * 4 is 8000.
    const int widest = std::clamp(maxWidth, 24, 2000);
    const auto lines = WrapLines(text, static_cast<std::size_t>(widest - textColumn - 2));

    const bool yesNo = (type & kBoxButtonMask) == kBoxYesNo;
    struct Button {
        int id;
        const char* text;
        int width;
    };
    std::vector<Button> buttons =
        yesNo ? std::vector<Button>{{kIdYes, "&Yes", 9}, {kIdNo, "&No", 6}} : std::vector<Button>{{kIdOk, "OK", 8}};
    // Starts at -2 because the loop adds a gap after each button, the last one too. Yes and No
    // give -2 + 11 + 8 = 17 cells.
    int buttonsWidth = -2;
    for (const Button& button : buttons) buttonsWidth += button.width + 2;

    std::size_t longest = 0;
    for (const auto& line : lines) longest = std::max(longest, line.size());
    const int captionWidth = static_cast<int>(DisplayCharacters(caption).size()) + 6;
    // The widest part decides, up to the screen's limit. "Save changes?" with an icon needs 7 + 13
    // + 2 = 22 cells, more than the 17 + 4 of its buttons, so with a short caption the box is 22
    // wide.
    const int width =
        std::min(widest, std::max({textColumn + static_cast<int>(longest) + 2, buttonsWidth + 4, captionWidth, 20}));
    const int lineCount = static_cast<int>(lines.size());
    // The four extra rows are a blank one above the text, one between text and buttons, the button
    // row, and a blank one below.
    const int height = lineCount + 4;

    // Dialog units: four across and eight down to a cell.
    const auto item = [](int id, ControlClass controlClass, const char* itemText, std::uint32_t style, int column,
                         int row, int cells) {
        return DialogItem{id,
                          controlClass,
                          itemText,
                          style,
                          static_cast<std::int16_t>(column * 4),
                          static_cast<std::int16_t>(row * 8),
                          static_cast<std::int16_t>(std::max(cells, 1) * 4),
                          8};
    };
    // Without the no-prefix style, an "&" in the message would be taken as a mnemonic mark instead
    // of being shown.
    const std::uint32_t staticStyle = kStyleChild | kStyleVisible | kStaticNoPrefix;
    if (!icon.empty()) m_items.push_back(item(0xFFFF, ControlClass::Static, Keep(icon), staticStyle, 2, 1, 3));
    for (int i = 0; i < lineCount; ++i) {
        const auto& line = lines[static_cast<std::size_t>(i)];
        m_items.push_back(item(0xFFFF, ControlClass::Static, Keep(EncodeUtf8(line)), staticStyle, textColumn, 1 + i,
                               static_cast<int>(line.size())));
    }
    // In a box 22 wide, Yes starts at (22 - 17) / 2 = 2 and No at 2 + 9 + 2 = 13.
    int column = (width - buttonsWidth) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const std::uint32_t style =
            kStyleChild | kStyleVisible | kStyleTabStop | (i == 0 ? kButtonDefaultPush : kButtonPush);
        m_items.push_back(
            item(buttons[i].id, ControlClass::Button, buttons[i].text, style, column, lineCount + 2, buttons[i].width));
        column += buttons[i].width + 2;
    }

    // Filled in last, when m_items has all its entries and its storage no longer moves.
    m_dialog = DialogTemplate{kStylePopup | kStyleCaption | kStyleSysMenu | kDialogModalFrame,
                              0,
                              0,
                              0,
                              static_cast<std::int16_t>(width * 4),
                              static_cast<std::int16_t>(height * 8),
                              m_caption.c_str(),
                              nullptr,
                              0,
                              m_items};
}

std::intptr_t MessageBoxDialog::Procedure(Window* window, unsigned message, std::uintptr_t wParam,
                                          std::intptr_t lParam) {
    DialogWindow& dialog = *DialogWindow::From(window);
    if (message == kMessageInitDialog) {
        dialog.data = lParam;
        return 1;
    }
    if (message != kMessageCommand) return 0;
    const int id = static_cast<int>(wParam & 0xFFFF);
    const bool yesNo = (static_cast<unsigned>(dialog.data) & kBoxButtonMask) == kBoxYesNo;
    // A cancel is turned into an answer that the box offers, so the caller doesn't have to handle
    // kIdCancel. Other ids that aren't buttons leave the box open.
    if (id == kIdCancel) {
        dialog.End(yesNo ? kIdNo : kIdOk);
    } else if (id == kIdOk || id == kIdYes || id == kIdNo) {
        dialog.End(id);
    }
    return 1;
}

}  // namespace ws::terminal
