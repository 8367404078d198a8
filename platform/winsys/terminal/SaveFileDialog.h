// The save-file dialog drawn in the terminal: the folder it is in, the
// folder's sub-folders and the files that match the selected filter, a name
// box, the filters of the request, Save and Cancel. The rules around the name
// confirmed (default extension, existing folder, overwrite question) are
// ManagedBackend's.
#pragma once

#include "platform/winsys/terminal/DialogView.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ws::terminal {

// True when name matches one of the patterns ("*.rsd", or several separated
// by ";"): "*" is any run of characters, "?" any one, letters match in either
// case, and "*.*" matches every name, as on the desktop.
bool MatchesFilter(std::string_view name, std::string_view patterns);

struct FolderEntry {
    std::string name;  // ".." for the parent folder
    bool isFolder = false;
};

// The entries that the dialog lists for a folder: its parent, its sub-folders,
// then the files that match patterns, each group in name order. Hidden
// entries (a name starting with ".") are left out. Unreadable is set when the
// folder could not be read (whole or in part).
struct FolderListing {
    std::filesystem::path folder;
    std::vector<FolderEntry> entries;
    bool unreadable = false;
};
FolderListing ListFolder(const std::filesystem::path& folder, std::string_view patterns);

class SaveFileDialog : public DialogExtension {
public:
    // Control ids of the dialog's own template.
    static constexpr int kIdName = 1152;
    static constexpr int kIdFilter = 1136;
    static constexpr int kIdFolder = 1137;
    static constexpr int kIdList = 1120;

    // Opens in folder (or the nearest one of its parents that exists) with
    // name in the name box.
    SaveFileDialog(const SaveFileRequest& request, const std::filesystem::path& folder, const std::string& name);

    const DialogTemplate& Template() const;
    // The dialog's procedure; its parameter is the SaveFileDialog.
    static std::intptr_t Procedure(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    // After the dialog has ended with kIdOk: the folder the user was in and
    // the name they confirmed.
    const std::filesystem::path& Folder() const { return m_listing.folder; }
    const std::string& Name() const { return m_name; }

    bool DrawControl(Canvas& canvas, const DialogWindow::Control& control, const Rect& area, bool focused) override;
    bool HandleKey(DialogWindow& window, const Key& key) override;
    bool HandleClick(DialogWindow& window, DialogWindow::Control& control, const Rect& area, const Key& click) override;

private:
    void OpenFolder(const std::filesystem::path& folder);
    void Select(DialogWindow& window, std::size_t index);
    // Enter on the list, or a double click: opens a folder, confirms a file.
    void Activate(DialogWindow& window);
    void Confirm(DialogWindow& window);
    void DrawList(Canvas& canvas, const Rect& area, bool focused);

    std::vector<std::pair<std::string, std::string>> m_filters;
    std::size_t m_filter = 0;
    std::string m_startName;
    FolderListing m_listing;
    std::size_t m_selection = 0;  // into m_listing.entries; none when it is empty
    std::size_t m_scroll = 0;     // the first entry shown
    std::size_t m_rows = 1;       // the entries the list showed when last drawn
    std::string m_name;
};

}  // namespace ws::terminal
