#include "platform/framework/Afx.h"

namespace {

const AFX_RESOURCES kNoResources{};

// Built at the first call, so an application object constructed during static initialisation
// already finds a state to register in.
AFX_MODULE_STATE& ProcessModuleState() {
    static AFX_MODULE_STATE state(kNoResources);
    return state;
}

// Null stands for the process's own state, to which AfxGetModuleState then falls back.
AFX_MODULE_STATE* g_current = nullptr;

}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() {
    return g_current != nullptr ? g_current : &ProcessModuleState();
}

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
    // Asked through the getter, so the caller gets a real state to restore even when none was set
    // before.
    AFX_MODULE_STATE* previous = AfxGetModuleState();
    g_current = state;
    return previous;
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_pPrevState(AfxSetModuleState(state)) {}

// Nested scopes must end in reverse order, since each puts back what it found when it began.
AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() {
    AfxSetModuleState(m_pPrevState);
}

namespace {

// Takes the module as an argument because an application object can be built for one that is not
// current. Null when the table lacks the id.
const char* FindString(const AFX_MODULE_STATE& module, unsigned id) {
    for (const auto& [stringId, text] : module.m_resources.strings) {
        if (stringId == id) return text;
    }
    return nullptr;
}

}  // namespace

const ws::DialogTemplate* AfxFindDialogTemplate(unsigned id) {
    for (const auto& [dialogId, dialog] : AfxGetModuleState()->m_resources.dialogs) {
        if (dialogId == id) return dialog;
    }
    return nullptr;
}

// The module must not be null, even when a name is given, because the object registers itself
// there. A later application object of the same module takes the place of an earlier one.
CWinApp::CWinApp(const char* appName, AFX_MODULE_STATE* module) : m_module(module) {
    const char* title = appName != nullptr ? appName : FindString(*module, AFX_IDS_APP_TITLE);
    m_appName = title != nullptr ? title : "";
    // Points into m_appName, so it is set after that string has its final value and lasts as long
    // as the object.
    m_pszAppName = m_appName.c_str();
    module->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp() {
    // Another application object may have registered in the module since; its entry must stay.
    if (m_module->m_pCurrentWinApp == this) m_module->m_pCurrentWinApp = nullptr;
}

CWinApp* AfxGetApp() {
    return AfxGetModuleState()->m_pCurrentWinApp;
}

int AfxMessageBox(const char* text, unsigned type, unsigned) {
    const CWinApp* app = AfxGetApp();
    // Without an application object the caption is empty. The help id is not used.
    return ws::ShowMessageBox(nullptr, text, app != nullptr ? app->m_pszAppName : "", type);
}

// Windows

const AFX_MSGMAP CWnd::messageMap{nullptr, nullptr};

CWnd::~CWnd() = default;

const AFX_MSGMAP* CWnd::GetMessageMap() const {
    return &messageMap;
}

void CWnd::DoDataExchange(CDataExchange*) {}

void CWnd::CheckDlgButton(int id, unsigned state) {
    ws::CheckButton(m_hWnd, id, state);
}

unsigned CWnd::IsDlgButtonChecked(int id) const {
    return ws::IsButtonChecked(m_hWnd, id);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    text = CString(ws::GetItemText(m_hWnd, id));
    return text.GetLength();
}

void CWnd::SetDlgItemText(int id, const char* text) {
    ws::SetItemText(m_hWnd, id, text == nullptr ? "" : text);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
    ws::CenterWindow(m_hWnd, alternateOwner != nullptr ? alternateOwner->m_hWnd : nullptr);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(saveAndValidate);
    DoDataExchange(&exchange);
    return 1;
}

// The low 16 bits of wParam are the control's id and the next 16 the notification: 0x00020065
// gives id 101 and code 2.
bool CWnd::DispatchToMessageMap(unsigned message, std::uintptr_t wParam) {
    const unsigned id = static_cast<unsigned>(wParam & 0xFFFF);
    const unsigned code = static_cast<unsigned>((wParam >> 16) & 0xFFFF);
    // Goes from the most derived map towards CWnd's, and the first match ends the search, so a
    // derived class's entry hides a base entry for the same command.
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr; map = map->pBaseMap) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry != nullptr && entry->pfn != nullptr; ++entry) {
            if (entry->nMessage != message) continue;
            // Id and notification count for commands alone; other messages match by number.
            if (message == WM_COMMAND && (entry->nCode != code || id < entry->nID || id > entry->nLastID)) continue;
            (this->*entry->pfn)();
            return true;
        }
    }
    return false;
}

// Dialogs

namespace {

// OnOK and OnCancel are virtual, so a call through these pointers reaches a derived dialog's
// override without an entry of its own.
const AFX_MSGMAP_ENTRY kDialogEntries[] = {
    {WM_COMMAND, BN_CLICKED, IDOK, IDOK, static_cast<AFX_PMSG>(&CDialog::OnOK)},
    {WM_COMMAND, BN_CLICKED, IDCANCEL, IDCANCEL, static_cast<AFX_PMSG>(&CDialog::OnCancel)},
    {0, 0, 0, 0, nullptr},
};

}  // namespace

const AFX_MSGMAP CDialog::messageMap{&CWnd::messageMap, kDialogEntries};

CDialog::CDialog(unsigned templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

const AFX_MSGMAP* CDialog::GetMessageMap() const {
    return &messageMap;
}

std::intptr_t CDialog::DoModal() {
    // Looked up at the run, not in the constructor, so the module current now decides which
    // template is used.
    const ws::DialogTemplate* dialog = AfxFindDialogTemplate(m_templateId);
    if (dialog == nullptr) return -1;
    const std::intptr_t result = ws::RunModalDialog(*dialog, m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr,
                                                    &CDialog::DialogProc, reinterpret_cast<std::intptr_t>(this));
    // The run is over, so the handle that DialogProc stored is dropped.
    m_hWnd = nullptr;
    return result;
}

std::intptr_t CDialog::DialogProc(ws::Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        // Both links are made before OnInitDialog, so that an override can already reach its
        // controls and later messages find the object.
        dialog->m_hWnd = window;
        ws::SetWindowData(window, lParam);
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CDialog*>(ws::GetWindowData(window));
    // No object is tied to this window yet, so the message counts as unhandled.
    if (dialog == nullptr) return 0;
    return dialog->DispatchToMessageMap(message, wParam) ? 1 : 0;
}

BOOL CDialog::OnInitDialog() {
    return 1;
}

void CDialog::OnOK() {
    // The exchange runs before the dialog is ended, while DoDataExchange can still read the
    // controls; OnCancel skips it.
    if (!UpdateData(1)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    ws::EndModalDialog(m_hWnd, result);
}

// The file dialog

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, unsigned flags,
                         const char* filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog),
      m_defaultExtension(defaultExtension == nullptr ? "" : defaultExtension),
      m_fileName(fileName == nullptr ? "" : fileName),
      m_flags(flags),
      m_pParentWnd(parent) {
    // "Description|pattern|...||": fields separated by "|", the list ended by an empty one.
    std::string_view rest = filter == nullptr ? "" : filter;
    // "Models|*.obj||" gives the pair "Models" and "*.obj" and leaves "|", whose empty description
    // ends the loop. A description with no bar after it is dropped, while a last pattern without
    // one is kept.
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        const std::string_view description = rest.substr(0, bar);
        if (description.empty() || bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
        const std::size_t next = rest.find('|');
        m_filters.emplace_back(std::string(description), std::string(rest.substr(0, next)));
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
}

CFileDialog::~CFileDialog() = default;

std::intptr_t CFileDialog::DoModal() {
    if (m_bOpenFileDialog) return IDCANCEL;  // only the save form is offered
    ws::SaveFileRequest request;
    request.owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    request.filters = m_filters;
    request.defaultExtension = m_defaultExtension;
    request.flags = m_flags;
    request.fileName = m_fileName;
    if (!ws::RunSaveFileDialog(request)) return IDCANCEL;
    // Stored after a confirmed run alone, so cancelling leaves the earlier name for GetPathName
    // and the next run.
    m_fileName = request.fileName;
    return IDOK;
}

CString CFileDialog::GetPathName() const {
    return CString(m_fileName);
}
