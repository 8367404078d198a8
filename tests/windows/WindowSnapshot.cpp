/*
 * Reads a live dialog back from the system through Win32 calls, so that a test can compare it with
 * its template. One function records the window and then walks its direct children in sibling
 * order. The other converts template coordinates for the same window, so both give client-area
 * pixels that can be compared directly.
 */
#include "tests/windows/WindowSnapshot.h"

#include <windows.h>

namespace windows_testing {
namespace {

std::string TextOf(HWND window) {
    // Text past 511 characters is cut off; a window without text gives an empty string.
    char text[512] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

}  // namespace

DialogSnapshot SnapshotDialog(ws::Window* window) {
    HWND dialog = reinterpret_cast<HWND>(window);
    DialogSnapshot snapshot{static_cast<std::uint32_t>(GetWindowLongA(dialog, GWL_STYLE)),
                            static_cast<std::uint32_t>(GetWindowLongA(dialog, GWL_EXSTYLE)),
                            TextOf(dialog),
                            "",
                            {}};
    LOGFONTA font{};
    // A null handle means the dialog uses the system font, and fontName then stays empty.
    if (HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0))) {
        GetObjectA(handle, sizeof font, &font);
        snapshot.fontName = font.lfFaceName;
    }
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[64] = {};
        GetClassNameA(child, className, sizeof className);
        RECT rect{};
        GetWindowRect(child, &rect);
        // A RECT is laid out as two POINTs, so both corners move from screen to client coordinates
        // in one call.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        snapshot.controls.push_back({GetDlgCtrlID(child),
                                     className,
                                     TextOf(child),
                                     static_cast<std::uint32_t>(GetWindowLongA(child, GWL_STYLE)),
                                     static_cast<std::uint32_t>(GetWindowLongA(child, GWL_EXSTYLE)),
                                     {rect.left, rect.top, rect.right, rect.bottom}});
    }
    return snapshot;
}

PixelRect DialogUnitsToPixels(ws::Window* window, int x, int y, int width, int height) {
    RECT rect{x, y, width, height};
    MapDialogRect(reinterpret_cast<HWND>(window), &rect);
    // The size travelled in right and bottom, so it was rounded by itself: at a base width of 6, x
    // 7 and width 7 give 11 + 11 = 22, where converting 14 at once would give 21.
    return {rect.left, rect.top, rect.left + rect.right, rect.top + rect.bottom};
}

}  // namespace windows_testing
