/*
 * Runs a save-file dialog whose state is one folder listing, a selected entry, a scroll position
 * and a current filter. Opening a folder, by key, click or filter change, rebuilds the listing and
 * resets selection and scroll. The dialog manager's commands arrive at the static procedure, while
 * the view passes keys, clicks and drawing to the overrides first. Drawing also changes state: it
 * records how many rows fit and scrolls to the selection, and paging and click handling rely on
 * those values. Confirming stores the name and ends the dialog; the folder is then read from the
 * listing.
 */
#include "platform/winsys/terminal/SaveFileDialog.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace ws::terminal {

namespace fs = std::filesystem;

namespace {

// The cast matters: std::tolower is undefined for negative values, which a plain char above 127
// can have. Folding works byte by byte.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
    // "*.*" needs its own case, since the matching below would demand a dot and refuse "README".
    if (pattern == "*" || pattern == "*.*") return true;
    // Greedy matching that goes back to the last "*" on a mismatch.
    std::size_t n = 0, p = 0, starPattern = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starPattern = p++;
            starName = n;
        } else if (starPattern != std::string_view::npos) {
            // Lets the last "*" take one more character and retries the rest of the pattern from
            // there. For "a.b.rsd" against "*.rsd", the first dot matches but "b" is not "r", so
            // the star grows to "a.b" and the rest then fits. It also runs when the pattern is
            // used up before the name.
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up here, so what is left of the pattern may be nothing but stars, which
    // match an empty run.
    return p == pattern.size();
}

// Sort order of the list: folders before files, ".." before other folders, then names without
// regard to case. std::sort needs a strict order, so two equal entries must give false, ".."
// compared with itself included.
bool NameBefore(const FolderEntry& a, const FolderEntry& b) {
    if (a.isFolder != b.isFolder) return a.isFolder;
    if (a.name == "..") return b.name != "..";
    if (b.name == "..") return false;
    const auto lowered = [](const std::string& text) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), Lower);
        return out;
    };
    const std::string la = lowered(a.name), lb = lowered(b.name);
    // Names that differ just in case fall back to a byte comparison, which keeps their order
    // fixed: "README" comes before "Readme".
    return la != lb ? la < lb : a.name < b.name;
}

// The folder as shown and returned: absolute, without "." or ".." parts, and
// without a trailing separator.
fs::path Normal(const fs::path& folder) {
    std::error_code error;
    // The clean-up works on the text alone, so links are not resolved: "/home/a/../b/" becomes
    // "/home/b/" whatever "a" is. The error code keeps a failure from throwing; an empty result
    // falls back to the current folder below.
    fs::path normal = fs::absolute(folder, error).lexically_normal();
    if (normal.empty()) normal = fs::current_path(error);
    // A trailing separator shows as a missing file name, and taking the parent removes it:
    // "/home/b/" gives "/home/b". A root has no file name either and must stay as it is.
    if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
    return normal;
}

// Dialog units: four across and eight down to a cell.
constexpr std::int16_t Across(int cells) {
    return static_cast<std::int16_t>(cells * 4);
}
constexpr std::int16_t Down(int cells) {
    return static_cast<std::int16_t>(cells * 8);
}

// Static texts with this style alone may mark a mnemonic with "&". The folder and list controls
// add kStaticNoPrefix.
constexpr std::uint32_t kLabel = kStyleChild | kStyleVisible;
// The filter control is a push button too, with an empty text, because DrawControl paints the
// current filter's name on it. Pressing it moves on to the next filter.
constexpr std::uint32_t kButton = kStyleChild | kStyleVisible | kStyleTabStop | kButtonPush;

constexpr std::uint32_t kNameBox = kStyleChild | kStyleVisible | kStyleBorder | kStyleTabStop | kEditAutoHScroll;
constexpr std::uint32_t kDefaultButton = kStyleChild | kStyleVisible | kStyleTabStop | kButtonDefaultPush;

// Template order is the tab order: the name box first, as it has the focus
// when the dialog opens.
constexpr DialogItem kItems[] = {
    {0xFFFF, ControlClass::Static, "File &name:", kLabel, Across(2), Down(15), Across(14), Down(1)},
    {SaveFileDialog::kIdName, ControlClass::Edit, "", kNameBox, Across(17), Down(15), Across(36), Down(1)},
    {kIdOk, ControlClass::Button, "&Save", kDefaultButton, Across(56), Down(15), Across(12), Down(1)},
    {0xFFFF, ControlClass::Static, "Save as &type:", kLabel, Across(2), Down(17), Across(14), Down(1)},
    {SaveFileDialog::kIdFilter, ControlClass::Button, "", kButton, Across(17), Down(17), Across(36), Down(1)},
    {kIdCancel, ControlClass::Button, "Cancel", kButton, Across(56), Down(17), Across(12), Down(1)},
    {0xFFFF, ControlClass::Static, "Save &in:", kLabel, Across(2), Down(1), Across(9), Down(1)},
    {SaveFileDialog::kIdFolder, ControlClass::Static, "", kLabel | kStaticNoPrefix, Across(12), Down(1), Across(56),
     Down(1)},
    {SaveFileDialog::kIdList, ControlClass::Static, "", kLabel | kStaticNoPrefix | kStyleTabStop, Across(2), Down(2),
     Across(66), Down(12)},
};

// 70 by 19 cells: the folder is on row 1, the list on rows 2 to 13, name and Save on 15, type and
// Cancel on 17. The right-hand controls end at column 68, which leaves the same margin of 2 as on
// the left.
constexpr DialogTemplate kTemplate{kStylePopup | kStyleCaption | kStyleSysMenu | kDialogModalFrame,
                                   0,
                                   0,
                                   0,
                                   Across(70),
                                   Down(19),
                                   "Save As",
                                   nullptr,
                                   0,
                                   kItems};

}  // namespace

// Tries the patterns from left to right and stops at the first match. Blanks around a pattern are
// trimmed, so "*.rsd; *.txt" works as two patterns, and empty pieces are skipped, so an empty list
// matches nothing.
bool MatchesFilter(std::string_view name, std::string_view patterns) {
    while (true) {
        const std::size_t semicolon = patterns.find(';');
        // Without a semicolon the position is npos, and substr then takes the whole rest as the
        // last pattern.
        std::string_view pattern = patterns.substr(0, semicolon);
        while (!pattern.empty() && pattern.front() == ' ') pattern.remove_prefix(1);
        while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
        if (!pattern.empty() && MatchesPattern(name, pattern)) return true;
        if (semicolon == std::string_view::npos) return false;
        patterns.remove_prefix(semicolon + 1);
    }
}

FolderListing ListFolder(const fs::path& folder, std::string_view patterns) {
    FolderListing listing{Normal(folder), {}, false};
    // A root has no parent to go to, so its listing has no ".." and can be empty. Code that uses
    // the selection must allow for that.
    if (listing.folder != listing.folder.root_path()) listing.entries.push_back({"..", true});
    std::error_code error;
    fs::directory_iterator it(listing.folder, fs::directory_options::skip_permission_denied, error);
    if (error) listing.unreadable = true;
    // increment with an error code is used because "++" would throw. A failure halfway ends the
    // loop, keeps the entries read so far and is reported through unreadable.
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        std::error_code statusError;
        // status follows links, so a link to a folder is listed as a folder. If the status can't
        // be read, the entry counts as a file and has to pass the filter.
        const bool isFolder = fs::is_directory(it->status(statusError));
        if (isFolder || MatchesFilter(name, patterns)) listing.entries.push_back({std::move(name), isFolder});
    }
    if (error) listing.unreadable = true;
    std::sort(listing.entries.begin(), listing.entries.end(), NameBefore);
    return listing;
}

// Settles the filter before the folder, since OpenFolder lists with the current one.
SaveFileDialog::SaveFileDialog(const SaveFileRequest& request, const fs::path& folder, const std::string& name)
    : m_filters(request.filters.begin(), request.filters.end()), m_startName(name) {
    // The list of filters must not be empty: the current one is indexed without a check, and the
    // cycling divides by their number.
    if (m_filters.empty()) m_filters.emplace_back("All Files (*.*)", "*.*");
    // The request counts filters from 1, so 2 selects m_filters[1]. Zero, negative or too large
    // values leave the first filter selected.
    if (request.filterIndex > 0 && static_cast<std::size_t>(request.filterIndex) <= m_filters.size()) {
        m_filter = static_cast<std::size_t>(request.filterIndex) - 1;
    }
    // A folder that has gone since: the nearest of its parents that is left.
    fs::path start = Normal(folder);
    std::error_code error;
    // A root is its own parent, which is why the last test is needed to end the loop. If "/a/b/c"
    // is asked for and just "/a" is left, the dialog opens in "/a".
    while (!fs::is_directory(start, error) && start.has_parent_path() && start != start.parent_path()) {
        start = start.parent_path();
    }
    OpenFolder(start);
}

const DialogTemplate& SaveFileDialog::Template() const {
    return kTemplate;
}

// Selection and scroll are indexes into the old entries, so they start again at 0. Callers may
// pass m_listing.folder itself, as the new listing is complete before it replaces the old one.
void SaveFileDialog::OpenFolder(const fs::path& folder) {
    m_listing = ListFolder(folder, m_filters[m_filter].second);
    m_selection = 0;
    m_scroll = 0;
}

void SaveFileDialog::Select(DialogWindow& window, std::size_t index) {
    if (m_listing.entries.empty()) return;
    // Clamping here lets callers overshoot: Down on the last entry stays there, and End simply
    // passes the number of entries. The check for an empty list must come first, or size() - 1
    // would wrap around.
    m_selection = std::min(index, m_listing.entries.size() - 1);
    // Choosing a file puts its name in the name box, as on the desktop.
    const FolderEntry& entry = m_listing.entries[m_selection];
    // Moving over a folder leaves the name box alone, so a typed name survives a walk through the
    // folders.
    if (!entry.isFolder) {
        if (DialogWindow::Control* box = window.Find(kIdName)) {
            box->text = entry.name;
            box->caret = box->text.size();
        }
    }
}

void SaveFileDialog::Activate(DialogWindow& window) {
    if (m_selection >= m_listing.entries.size()) return;
    const FolderEntry& entry = m_listing.entries[m_selection];
    if (!entry.isFolder) {
        // The name box may have been edited since the file was selected, and Confirm reads the
        // box. Selecting again makes sure that the activated file is the one confirmed.
        Select(window, m_selection);
        Confirm(window);
    } else if (entry.name == "..") {
        OpenFolder(m_listing.folder.parent_path());
    } else {
        OpenFolder(m_listing.folder / entry.name);
    }
}

// Called for Save and for a file activated in the list. A missing name box counts as an empty
// name. Activate is called back just for a folder, which it opens without confirming, so the two
// can't call each other endlessly.
void SaveFileDialog::Confirm(DialogWindow& window) {
    const DialogWindow::Control* box = window.Find(kIdName);
    const std::string name = box == nullptr ? std::string() : box->text;
    if (name.empty()) {
        // Save with an empty name opens the folder chosen in the list.
        if (m_selection < m_listing.entries.size() && m_listing.entries[m_selection].isFolder) Activate(window);
        return;
    }
    // Stored before the dialog ends, so that Name() is ready for the caller.
    m_name = name;
    window.End(kIdOk);
}

std::intptr_t SaveFileDialog::Procedure(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    DialogWindow& dialog = *DialogWindow::From(window);
    if (message == kMessageInitDialog) {
        // The window keeps a plain pointer to the SaveFileDialog, which must therefore live until
        // the dialog has ended.
        dialog.data = lParam;
        auto* self = reinterpret_cast<SaveFileDialog*>(lParam);
        if (DialogWindow::Control* box = dialog.Find(kIdName)) box->text = self->m_startName;
        return 1;
    }
    if (message != kMessageCommand) return 0;
    auto* self = reinterpret_cast<SaveFileDialog*>(dialog.data);
    switch (static_cast<int>(wParam & 0xFFFF)) {
        case kIdOk:
            self->Confirm(dialog);
            break;
        case kIdCancel:
            dialog.End(kIdCancel);
            break;
        case kIdFilter:
            // Wraps after the last filter: with three, 2 goes to 0. The same folder is then listed
            // again, because the filter decides which files appear.
            self->m_filter = (self->m_filter + 1) % self->m_filters.size();
            self->OpenFolder(self->m_listing.folder);
            break;
        default:
            break;
    }
    return 1;
}

// The list's keys are taken first, then the filter's, then Backspace. Keys used here return true
// and go no further, while the rest, such as typing in the name box, are left to the dialog
// manager.
bool SaveFileDialog::HandleKey(DialogWindow& window, const Key& key) {
    const DialogWindow::Control* focused = window.Focused();
    const int focusId = focused == nullptr ? 0 : focused->item->id;
    using Kind = Key::Kind;
    if (focusId == kIdList) {
        // A page is one row less than the list shows, so one entry stays visible as a guide: 10
        // rows move by 9. The lower bound of 2 keeps the step at 1 or more.
        const std::size_t page = std::max<std::size_t>(m_rows, 2) - 1;
        switch (key.kind) {
            case Kind::Up:
                if (m_selection > 0) Select(window, m_selection - 1);
                return true;
            case Kind::Down:
                Select(window, m_selection + 1);
                return true;
            case Kind::PageUp:
                // The comparison prevents an unsigned wrap near the top: with a page of 9, entry 4
                // goes to 0.
                Select(window, m_selection > page ? m_selection - page : 0);
                return true;
            case Kind::PageDown:
                Select(window, m_selection + page);
                return true;
            case Kind::Home:
                Select(window, 0);
                return true;
            case Kind::End:
                Select(window, m_listing.entries.size());
                return true;
            case Kind::Enter:
                // Enter is used up here, as otherwise it would go on to the dialog manager instead
                // of opening the selected folder.
                Activate(window);
                return true;
            default:
                break;
        }
    }
    if (focusId == kIdFilter && (key.kind == Kind::Up || key.kind == Kind::Down)) {
        const std::size_t count = m_filters.size();
        // Adding count - 1 steps back by one without going below zero: with three filters, Up on 0
        // gives (0 + 2) % 3 = 2.
        m_filter = (m_filter + (key.kind == Kind::Down ? 1 : count - 1)) % count;
        OpenFolder(m_listing.folder);
        return true;
    }
    // Backspace outside the name box goes up one folder.
    if (key.kind == Kind::Backspace && focusId != kIdName) {
        // In a root the parent is the root itself, so the same folder is simply listed again.
        OpenFolder(m_listing.folder.parent_path());
        return true;
    }
    return false;
}

bool SaveFileDialog::HandleClick(DialogWindow& window, DialogWindow::Control& control, const Rect& area,
                                 const Key& click) {
    if (control.item->id != kIdList) return false;
    // The focus moves even when the click hits the frame or an empty row, so the keyboard works on
    // the list afterwards.
    window.SetFocus(control);
    // The 1 is the frame's top line. With the list at row 5 and m_scroll at 10, a click on row 8
    // gives row 2 and thus entry 12.
    const int row = click.row - area.y - 1;
    if (row < 0 || row >= area.height - 2) return true;
    const std::size_t index = m_scroll + static_cast<std::size_t>(row);
    if (index >= m_listing.entries.size()) return true;
    Select(window, index);
    if (click.kind == Key::Kind::DoubleClick) Activate(window);
    return true;
}

bool SaveFileDialog::DrawControl(Canvas& canvas, const DialogWindow::Control& control, const Rect& area, bool focused) {
    switch (control.item->id) {
        case kIdFolder: {
            // A long path keeps its end, where the folder's own name is.
            std::u32string path = DisplayCharacters(m_listing.folder.string());
            // At least 4, so that after the three dots one character remains and width - 3 can't
            // wrap. At 56 cells, a path of 60 characters shows "..." and its last 53.
            const auto width = static_cast<std::size_t>(std::max(area.width, 4));
            if (path.size() > width) path = U"..." + path.substr(path.size() - (width - 3));
            canvas.Text(area.x, area.y, EncodeUtf8(path));
            return true;
        }
        case kIdFilter: {
            canvas.Put(area.x, area.y, U'[', focused ? kAttributeReverse : 0);
            // The whole field is filled before the name is written, so the highlight also covers
            // the cells after a short name. The name gets four cells less than the field, for "[",
            // "v]" and a blank before the arrow.
            canvas.Fill({area.x + 1, area.y, std::max(area.width - 2, 0), 1}, U' ', focused ? kAttributeReverse : 0);
            canvas.Text(area.x + 1, area.y, m_filters[m_filter].first, focused ? kAttributeReverse : 0,
                        std::max(area.width - 4, 0));
            canvas.Text(area.Right() - 2, area.y, "v]", focused ? kAttributeReverse : 0);
            return true;
        }
        case kIdList:
            DrawList(canvas, area, focused);
            return true;
        default:
            return false;
    }
}

void SaveFileDialog::DrawList(Canvas& canvas, const Rect& area, bool focused) {
    canvas.Frame(area);
    const Rect inner{area.x + 1, area.y + 1, std::max(area.width - 2, 0), std::max(area.height - 2, 0)};
    // Kept at 1 or more even when the area has no room, as the scroll sum below subtracts it and
    // paging uses it.
    m_rows = static_cast<std::size_t>(std::max(inner.height, 1));
    // Shown when there is no entry besides a possible "..", and then on the row below it. A folder
    // read in part shows the entries it has instead.
    if (m_listing.unreadable && m_listing.entries.size() <= 1) {
        canvas.Text(inner.x + 1, inner.y + (m_listing.entries.empty() ? 0 : 1), "(this folder cannot be read)");
    }
    // Keeps the selection in view.
    if (m_selection < m_scroll) m_scroll = m_selection;
    // Scrolls just far enough to make the selection the last row: with 10 rows and entry 12
    // selected, m_scroll becomes 3 and entries 3 to 12 are shown.
    if (m_selection >= m_scroll + m_rows) m_scroll = m_selection - m_rows + 1;
    for (std::size_t row = 0; row < m_rows && m_scroll + row < m_listing.entries.size(); ++row) {
        const std::size_t index = m_scroll + row;
        const FolderEntry& entry = m_listing.entries[index];
        const int y = inner.y + static_cast<int>(row);
        const bool selected = index == m_selection;
        // Folders end in "/"; the selection is marked, and lit while the list has the focus.
        canvas.Text(inner.x + 1, y, entry.isFolder ? entry.name + "/" : entry.name, 0, std::max(inner.width - 2, 0));
        if (selected) {
            canvas.Put(inner.x, y, U'>');
            if (focused) canvas.Highlight({inner.x, y, inner.width, 1}, kAttributeReverse);
        }
    }
}

}  // namespace ws::terminal
