// The modal dialog that asks for the output file and the four export options.
#pragma once

#include "platform/framework/Afx.h"
#include "plugin/ExportOptions.h"

class CExportOptionsDlg : public CDialog {
public:
    explicit CExportOptionsDlg(CWnd* parent = nullptr);
    ~CExportOptionsDlg() override;

    // Defined once DoModal has returned IDOK.
    CString GetPath() const;
    CString GetFileTitle() const;
    ExportOptions GetOptions() const;

protected:
    const AFX_MSGMAP* GetMessageMap() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    virtual void OnBrowse();

private:
    void OnClose();

    static const AFX_MSGMAP_ENTRY messageEntries[];
    static const AFX_MSGMAP messageMap;

    std::int32_t m_nOptions = 0;
    CString m_strPath;
    CFileDialog m_fileDlg;
};
