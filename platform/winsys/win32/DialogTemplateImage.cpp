/*
 * Lays out a dialog description as one flat byte buffer, low byte first. BuildDialogTemplateImage
 * writes the header and then the items through ImageWriter, which only appends, so the order of
 * the calls is the layout. Texts pass through the caller's converter, and a null text becomes an
 * empty string.
 */
#include "platform/winsys/win32/DialogTemplateImage.h"

namespace ws {
namespace {

// The atoms of the predefined control classes.
constexpr std::uint16_t kClassAtomMark = 0xFFFF;
constexpr std::uint16_t kButtonAtom = 0x0080;
constexpr std::uint16_t kEditAtom = 0x0081;
constexpr std::uint16_t kStaticAtom = 0x0082;

class ImageWriter {
public:
    void Word(std::uint16_t value) {
        m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Short(std::int16_t value) { Word(static_cast<std::uint16_t>(value)); }
    void DoubleWord(std::uint32_t value) {
        // Low word first: 0x12345678 is stored as 78 56 34 12.
        Word(static_cast<std::uint16_t>(value & 0xFFFF));
        Word(static_cast<std::uint16_t>(value >> 16));
    }
    // A NUL-terminated UTF-16 string.
    void Text(const std::u16string& text) {
        for (char16_t unit : text) Word(static_cast<std::uint16_t>(unit));
        Word(0);
    }
    // Counts from the start of the buffer: 30 bytes get two zeros, 32 get none.
    void AlignToDoubleWord() {
        while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
    }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

std::uint16_t ClassAtom(ControlClass controlClass) {
    switch (controlClass) {
        case ControlClass::Button:
            return kButtonAtom;
        case ControlClass::Edit:
            return kEditAtom;
        case ControlClass::Static:
            return kStaticAtom;
    }
    return kStaticAtom;
}

std::u16string Widened(const WidenText& widen, const char* text) {
    return text == nullptr ? std::u16string() : widen(text);
}

}  // namespace

std::vector<std::uint8_t> BuildDialogTemplateImage(const DialogTemplate& dialog, const WidenText& widen) {
    ImageWriter out;
    out.DoubleWord(dialog.style);
    out.DoubleWord(dialog.extendedStyle);
    // The reader walks this many items, so it must match the loop below.
    out.Word(static_cast<std::uint16_t>(dialog.items.size()));
    out.Short(dialog.x);
    out.Short(dialog.y);
    out.Short(dialog.width);
    out.Short(dialog.height);
    out.Word(0);  // no menu
    out.Word(0);  // the default dialog class
    out.Text(Widened(widen, dialog.caption));
    // Without the style bit the reader expects the items straight after the caption, so font
    // fields written then would be misread as item data.
    if ((dialog.style & kDialogSetFont) != 0) {
        out.Word(dialog.pointSize);
        out.Text(Widened(widen, dialog.fontName));
    }
    for (const DialogItem& item : dialog.items) {
        // The texts before an item vary in length, so the padding is worked out anew each time;
        // none follows the last item.
        out.AlignToDoubleWord();
        out.DoubleWord(item.style);
        out.DoubleWord(0);  // no extended style
        out.Short(item.x);
        out.Short(item.y);
        out.Short(item.width);
        out.Short(item.height);
        out.Word(static_cast<std::uint16_t>(item.id));
        // Says that the next word is a class atom, not the start of a class name.
        out.Word(kClassAtomMark);
        out.Word(ClassAtom(item.controlClass));
        out.Text(Widened(widen, item.text));
        out.Word(0);  // no creation data
    }
    return out.Take();
}

}  // namespace ws
