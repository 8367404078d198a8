// What the system made of a dialog: its window and its controls as the
// desktop reports them, for comparison with the template they came from.
// Kept apart from the framework's header, which defines names that the
// system's headers define too.
#pragma once

#include "platform/winsys/WindowSystem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace windows_testing {

// Left, top, right, bottom in pixels of the dialog's client area.
using PixelRect = std::array<long, 4>;

struct ControlSnapshot {
    int id;
    std::string className;
    std::string text;
    std::uint32_t style;
    std::uint32_t extendedStyle;
    PixelRect rect;
};

struct DialogSnapshot {
    std::uint32_t style;
    std::uint32_t extendedStyle;
    std::string caption;
    std::string fontName;
    std::vector<ControlSnapshot> controls;  // in the system's order of its child windows
};

DialogSnapshot SnapshotDialog(ws::Window* window);
// A control's rectangle in dialog units as the system converts it for that
// window: position and size each converted, the size then added.
PixelRect DialogUnitsToPixels(ws::Window* window, int x, int y, int width, int height);

}  // namespace windows_testing
