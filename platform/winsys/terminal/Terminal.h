// What the terminal back end needs of a terminal: taking over the screen and
// giving it back, showing a canvas, and reading the user's keys. The real one
// is CursesTerminal; tests give a scripted one.
#pragma once

#include "platform/winsys/terminal/Canvas.h"
#include "platform/winsys/terminal/DialogInput.h"

#include <optional>
#include <utility>

namespace ws::terminal {

class Terminal {
public:
    virtual ~Terminal() = default;

    // Takes over the screen; Close restores the terminal as it was. Calls
    // come in pairs and may repeat.
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Width and height in cells.
    virtual std::pair<int, int> Size() = 0;
    // Shows the canvas, with the cursor at caret or hidden.
    virtual void Show(const Canvas& canvas, std::optional<std::pair<int, int>> caret) = 0;
    // Waits for the next key; Lost once the input has ended for good.
    virtual Key ReadKey() = 0;
};

}  // namespace ws::terminal
