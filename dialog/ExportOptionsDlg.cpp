#include "dialog/ExportOptionsDlg.h"

#include "dialog/OptionBoxes.h"
#include "dialog/Resource.h"
#include "plugin/PathNames.h"

// Browse runs the save-file dialog; the close box acts as Cancel. OK and
// Cancel reach their handlers through the base class's map.
const AFX_MSGMAP_ENTRY CExportOptionsDlg::messageEntries[] = {
    {WM_COMMAND, BN_CLICKED, IDC_BROWSE, IDC_BROWSE, static_cast<AFX_PMSG>(&CExportOptionsDlg::OnBrowse)},
    {WM_CLOSE, 0, 0, 0, static_cast<AFX_PMSG>(&CExportOptionsDlg::OnClose)},
    {0, 0, 0, 0, nullptr},
};

const AFX_MSGMAP CExportOptionsDlg::messageMap{&CDialog::messageMap, messageEntries};

// The save-file dialog offers ".3ds" to a name typed without an extension,
// asks before an existing file is accepted, and takes only existing folders.
CExportOptionsDlg::CExportOptionsDlg(CWnd* parent)
    : CDialog(IDD_EXPORT_OPTIONS, parent),
      m_fileDlg(0, "3ds", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                "PlayStation RSD Files (*.rsd)|*.rsd|All Files (*.*)|*.*||", nullptr) {}

CExportOptionsDlg::~CExportOptionsDlg() = default;

const AFX_MSGMAP* CExportOptionsDlg::GetMessageMap() const {
    return &messageMap;
}

void CExportOptionsDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

BOOL CExportOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterWindow();
    m_nOptions = kAllOptions;
    m_strPath.Empty();
    for (const auto& [box, option] : kOptionBoxes) CheckDlgButton(box, 1);
    return 1;  // the framework focuses the first tab stop, the file-name box
}

void CExportOptionsDlg::OnBrowse() {
    if (m_fileDlg.DoModal() == IDOK) {
        m_strPath = m_fileDlg.GetPathName();
    } else {
        m_strPath.Empty();
    }
    SetDlgItemText(IDC_FILENAME, m_strPath);
}

void CExportOptionsDlg::OnOK() {
    GetDlgItemText(IDC_FILENAME, m_strPath);
    m_nOptions = 0;
    for (const auto& [box, option] : kOptionBoxes) {
        if (IsDlgButtonChecked(box) != 0) m_nOptions |= option;
    }
    CDialog::OnOK();
}

void CExportOptionsDlg::OnCancel() {
    CDialog::OnCancel();
}

void CExportOptionsDlg::OnClose() {
    OnCancel();
}

CString CExportOptionsDlg::GetPath() const {
    return m_strPath;
}

// The title is taken from the path itself, typed or browsed, so the
// descriptor always names the companions that stand beside it.
CString CExportOptionsDlg::GetFileTitle() const {
    return CString(FileTitleOf(m_strPath.Str()));
}

ExportOptions CExportOptionsDlg::GetOptions() const {
    return m_nOptions;
}
