// Why an export through the plug-in failed, from what the host can observe
// of it. The plug-in reports little: a result of 0 or -1, and a box for an
// empty model or a texture it cannot use. The host sees the rest through the
// window system it lends the plug-in (the path and the options taken from the
// dialog when OK is pressed, each box as it is shown, a dialog that did not
// open) and through the file system (each output file before the plug-in
// could write it, and after).
#pragma once

#include "platform/winsys/Backend.h"
#include "plugin/ExportOptions.h"
#include "plugin/msLib.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace host {

// What the file system reports of a file, enough to know whether it has been
// written since: opening a file to write it keeps its identity (device and
// inode, or volume and file index) but moves its times.
struct FileState {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t changeTime = 0;  // nanoseconds since 1970; 0 where the system keeps none
    std::int64_t modifyTime = 0;
    std::uint64_t size = 0;

    bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path);

// A back end that passes every call on to the one that shows the windows,
// and watches the export on the way. Install it for the plug-in's run.
class ExportDiagnosis final : public ws::Backend {
public:
    // model: the model being exported, read again only while a texture error
    // box is up. shown: the back end the windows are really shown by.
    ExportDiagnosis(msModel* model, ws::Backend& shown);

    // One line naming the file and what went wrong, after an export that gave
    // result; complete: whether the plug-in ended the model, which it does
    // only after the last file. Empty for a complete export.
    std::string Describe(const std::string& modelPath, int result, bool complete) const;

    // The path in the file-name box, and the options of the check boxes, when
    // the plug-in took them on OK; nothing before.
    const std::optional<std::string>& PathTaken() const { return m_pathTaken; }
    ExportOptions OptionsTaken() const { return m_optionsTaken; }
    // Whether the export's dialog was shown: a script is played only then.
    bool DialogShown() const { return m_dialogOpened && m_endCode != -1; }

    std::intptr_t RunModalDialog(const ws::DialogTemplate& dialog, ws::Window* owner, ws::DialogProc procedure,
                                 std::intptr_t parameter) override;
    void EndModalDialog(ws::Window* window, std::intptr_t code) override;
    void SetItemText(ws::Window* window, int id, std::string_view text) override;
    std::string GetItemText(ws::Window* window, int id) override;
    void CheckButton(ws::Window* window, int id, unsigned state) override;
    unsigned IsButtonChecked(ws::Window* window, int id) override;
    void CenterWindow(ws::Window* window, ws::Window* owner) override;
    void SetWindowData(ws::Window* window, std::intptr_t data) override;
    std::intptr_t GetWindowData(ws::Window* window) override;
    int ShowMessageBox(ws::Window* owner, std::string_view text, std::string_view caption, unsigned type) override;
    bool RunSaveFileDialog(ws::SaveFileRequest& request) override;
    std::string DialogFailure() const override { return m_shown.DialogFailure(); }

private:
    enum class TextureFailure { None, TooMany, Missing };

    void TakeOutput(ws::Window* window, std::string path);
    void NoteTextureError(std::string_view text);
    std::string DescribeTextureFailure(const std::string& modelPath) const;

    msModel* m_model;
    ws::Backend& m_shown;
    int m_saveDialogDepth = 0;  // the file dialog's own windows are not the export's

    bool m_dialogOpened = false;
    std::intptr_t m_endCode = 0;
    std::string m_dialogFailure;
    std::optional<std::string> m_pathTaken;
    ExportOptions m_optionsTaken = 0;
    std::array<FileState, 4> m_before{};  // the outputs, as they stood when OK was pressed

    bool m_otherBox = false;  // a box other than the texture error: its text says why
    TextureFailure m_textureFailure = TextureFailure::None;
    std::string m_missingTim;  // the TIM image that could not be opened as the box came up
    bool m_missingTimExists = false;
};

}  // namespace host
