// The in-memory dialog template, byte by byte.
#include "platform/winsys/win32/DialogTemplateImage.h"

#include <gtest/gtest.h>

namespace {

std::u16string WidenAscii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

TEST(DialogTemplateImage, LaysOutTheHeaderFontAndAlignedItems) {
    const ws::DialogItem items[] = {
        {1, ws::ControlClass::Button, "&O", 0x50010001, 3, 4, 20, 10},
        {65535, ws::ControlClass::Edit, "", 0x50810080, 5, 6, 7, 8},
    };
    const ws::DialogTemplate dialog{0x80C00040, 0, 1, 2, 30, 20, "Ab", "F", 8, items};
    const std::vector<std::uint8_t> expected = {
        0x40, 0x00, 0xC0, 0x80,              // style
        0x00, 0x00, 0x00, 0x00,              // extended style
        0x02, 0x00,                          // two items
        0x01, 0x00, 0x02, 0x00,              // x, y
        0x1E, 0x00, 0x14, 0x00,              // width 30, height 20
        0x00, 0x00,                          // no menu
        0x00, 0x00,                          // the default dialog class
        0x41, 0x00, 0x62, 0x00, 0x00, 0x00,  // caption "Ab"
        0x08, 0x00,                          // 8 point (the style has DS_SETFONT)
        0x46, 0x00, 0x00, 0x00,              // font "F"
        0x00, 0x00,                          // padding to a 4-byte boundary
        // Item 1, at 36.
        0x01, 0x00, 0x01, 0x50,              // style
        0x00, 0x00, 0x00, 0x00,              // extended style
        0x03, 0x00, 0x04, 0x00,              // x, y
        0x14, 0x00, 0x0A, 0x00,              // width 20, height 10
        0x01, 0x00,                          // id 1
        0xFF, 0xFF, 0x80, 0x00,              // class: the button atom
        0x26, 0x00, 0x4F, 0x00, 0x00, 0x00,  // text "&O"
        0x00, 0x00,                          // no creation data
        0x00, 0x00,                          // padding
        // Item 2, at 68.
        0x80, 0x00, 0x81, 0x50,  // style
        0x00, 0x00, 0x00, 0x00,  // extended style
        0x05, 0x00, 0x06, 0x00,  // x, y
        0x07, 0x00, 0x08, 0x00,  // width, height
        0xFF, 0xFF,              // no id
        0xFF, 0xFF, 0x81, 0x00,  // class: the edit atom
        0x00, 0x00,              // empty text
        0x00, 0x00,              // no creation data
    };
    EXPECT_EQ(ws::BuildDialogTemplateImage(dialog, WidenAscii), expected);
}

TEST(DialogTemplateImage, HasNoFontWithoutSetFont) {
    const ws::DialogTemplate dialog{0x80C00000, 0x8, -1, 0, 10, 10, nullptr, "F", 8, {}};
    const std::vector<std::uint8_t> expected = {
        0x00, 0x00, 0xC0, 0x80,  // style
        0x08, 0x00, 0x00, 0x00,  // extended style
        0x00, 0x00,              // no items
        0xFF, 0xFF, 0x00, 0x00,  // x -1, y 0
        0x0A, 0x00, 0x0A, 0x00,  // width, height
        0x00, 0x00,              // no menu
        0x00, 0x00,              // the default dialog class
        0x00, 0x00,              // no caption, and no font behind it
    };
    EXPECT_EQ(ws::BuildDialogTemplateImage(dialog, WidenAscii), expected);
}

}  // namespace
