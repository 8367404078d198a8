// The window system that the framework, the plug-in and the host all link, as
// they would a system library: modal dialogs built from template data, their
// controls, message boxes and the save-file dialog. What the user sees and
// does is up to the back end that the host installs (Backend.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#if defined(_WIN32)
#if defined(WINSYS_BUILD)
#define WINSYS_API __declspec(dllexport)
#else
#define WINSYS_API __declspec(dllimport)
#endif
#else
#define WINSYS_API __attribute__((visibility("default")))
#endif

namespace ws {

// A dialog window; what stands behind it belongs to the back end.
struct Window;

// Called for each message of a dialog; returns non-zero when it handled it
// (for kInitDialog: non-zero gives the focus to the first tab stop).
using DialogProc = std::intptr_t (*)(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

// Messages, with the values the desktop's own window system gives them.
inline constexpr unsigned kMessageClose = 0x0010;
inline constexpr unsigned kMessageInitDialog = 0x0110;
inline constexpr unsigned kMessageCommand = 0x0111;
// The notification of a kMessageCommand from a clicked button: wParam holds
// the control id in its low 16 bits and the notification in the high ones.
inline constexpr unsigned kNotifyClicked = 0;

// Command and answer ids.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Message box types: buttons in the low four bits, the icon in the next four.
inline constexpr unsigned kBoxOk = 0x00;
inline constexpr unsigned kBoxYesNo = 0x04;
inline constexpr unsigned kBoxButtonMask = 0x0F;
inline constexpr unsigned kIconError = 0x10;
inline constexpr unsigned kIconQuestion = 0x20;
inline constexpr unsigned kIconWarning = 0x30;
inline constexpr unsigned kIconInformation = 0x40;
inline constexpr unsigned kIconMask = 0xF0;

// Window and control styles.
inline constexpr std::uint32_t kStylePopup = 0x80000000;
inline constexpr std::uint32_t kStyleChild = 0x40000000;
inline constexpr std::uint32_t kStyleVisible = 0x10000000;
inline constexpr std::uint32_t kStyleCaption = 0x00C00000;
inline constexpr std::uint32_t kStyleBorder = 0x00800000;
inline constexpr std::uint32_t kStyleSysMenu = 0x00080000;
inline constexpr std::uint32_t kStyleTabStop = 0x00010000;
inline constexpr std::uint32_t kDialogModalFrame = 0x80;
inline constexpr std::uint32_t kDialogSetFont = 0x40;
inline constexpr std::uint32_t kButtonPush = 0x0;
inline constexpr std::uint32_t kButtonDefaultPush = 0x1;
inline constexpr std::uint32_t kButtonAutoCheckBox = 0x3;
inline constexpr std::uint32_t kButtonGroupBox = 0x7;
inline constexpr std::uint32_t kButtonTypeMask = 0xF;
inline constexpr std::uint32_t kEditAutoHScroll = 0x80;
// A static text shown as it stands: its "&" marks no mnemonic.
inline constexpr std::uint32_t kStaticNoPrefix = 0x80;

enum class ControlClass { Button, Edit, Static };

// One control of a dialog template. Coordinates are dialog units.
struct DialogItem {
    int id;  // 65535: no id
    ControlClass controlClass;
    const char* text;  // "&" marks the mnemonic letter
    std::uint32_t style;
    std::int16_t x, y, width, height;
};

struct DialogTemplate {
    std::uint32_t style;
    std::uint32_t extendedStyle;
    std::int16_t x, y, width, height;
    const char* caption;
    const char* fontName;
    std::uint16_t pointSize;
    std::span<const DialogItem> items;  // template order, also the tab order
};

// The settings and the result of a save-file dialog.
struct SaveFileRequest {
    Window* owner = nullptr;
    // Pairs of description and pattern ("*.rsd"); the entry at filterIndex
    // (counted from 1; 0 means the first) is selected when it opens.
    std::span<const std::pair<std::string, std::string>> filters;
    int filterIndex = 0;
    std::string defaultExtension;  // given to a name typed without one
    unsigned flags = 0;
    std::string fileName;  // in: the starting name, if any; out: the full path chosen
};

inline constexpr unsigned kSaveOverwritePrompt = 0x0002;
inline constexpr unsigned kSaveHideReadOnly = 0x0004;
inline constexpr unsigned kSavePathMustExist = 0x0800;

// Runs a dialog modally: kMessageInitDialog first, with parameter as lParam,
// then the user's actions until the procedure calls EndModalDialog. Returns
// the code given there, or -1 when the window cannot be made.
WINSYS_API std::intptr_t RunModalDialog(const DialogTemplate& dialog, Window* owner, DialogProc procedure,
                                        std::intptr_t parameter);
WINSYS_API void EndModalDialog(Window* window, std::intptr_t code);

WINSYS_API void SetItemText(Window* window, int id, std::string_view text);
WINSYS_API std::string GetItemText(Window* window, int id);
WINSYS_API void CheckButton(Window* window, int id, unsigned state);
WINSYS_API unsigned IsButtonChecked(Window* window, int id);
WINSYS_API void CenterWindow(Window* window, Window* owner);

// A value the dialog's owner keeps with its window.
WINSYS_API void SetWindowData(Window* window, std::intptr_t data);
WINSYS_API std::intptr_t GetWindowData(Window* window);

// Shows a modal message box and returns the id of the button that closed it.
WINSYS_API int ShowMessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned type);

// Runs a save-file dialog; true when the user confirmed a name, which is then
// in request.fileName as a full path.
WINSYS_API bool RunSaveFileDialog(SaveFileRequest& request);

// The text of a control without its "&" marks, and its mnemonic letter
// (lower case), or 0.
WINSYS_API std::string StripMnemonic(std::string_view text);
WINSYS_API char MnemonicOf(std::string_view text);

}  // namespace ws
