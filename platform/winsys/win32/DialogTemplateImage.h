// The in-memory dialog template that the desktop's dialog manager takes
// (DLGTEMPLATE with its items), laid out from the window system's template
// data. Plain bytes, so it can be built and checked on any platform.
#pragma once

#include "platform/winsys/WindowSystem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ws {

// Converts a template text to UTF-16, as the desktop's code page reads it.
using WidenText = std::function<std::u16string(std::string_view)>;

// The template's bytes: the header (style, extended style, item count,
// position, size), no menu, the default dialog class, the caption, the font
// when the style asks for one, then each item on a 4-byte boundary (style,
// extended style, position, size, id, its predefined class, its text, no
// creation data). The buffer's start must be 4-byte aligned when it is used.
std::vector<std::uint8_t> BuildDialogTemplateImage(const DialogTemplate& dialog, const WidenText& widen);

}  // namespace ws
