// The application framework the plug-in is built on: modules with their own
// resources and the scope that makes one current, the application object,
// the framework message box, windows with message maps, modal dialogs made
// from templates in the current module's resources, the save-file dialog and
// a string class. It runs on the window system (WindowSystem.h).
#pragma once

#include "platform/winsys/WindowSystem.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)
#if defined(FRAMEWORK_BUILD)
#define AFX_API __declspec(dllexport)
#else
#define AFX_API __declspec(dllimport)
#endif
#else
#define AFX_API __attribute__((visibility("default")))
#endif

using BOOL = int;

// The values the framework's users know these by.
inline constexpr int IDOK = ws::kIdOk;
inline constexpr int IDCANCEL = ws::kIdCancel;
inline constexpr int IDYES = ws::kIdYes;
inline constexpr int IDNO = ws::kIdNo;
inline constexpr unsigned WM_CLOSE = ws::kMessageClose;
inline constexpr unsigned WM_INITDIALOG = ws::kMessageInitDialog;
inline constexpr unsigned WM_COMMAND = ws::kMessageCommand;
inline constexpr unsigned BN_CLICKED = ws::kNotifyClicked;
inline constexpr unsigned MB_OK = ws::kBoxOk;
inline constexpr unsigned MB_YESNO = ws::kBoxYesNo;
inline constexpr unsigned MB_ICONERROR = ws::kIconError;
inline constexpr unsigned OFN_OVERWRITEPROMPT = ws::kSaveOverwritePrompt;
inline constexpr unsigned OFN_HIDEREADONLY = ws::kSaveHideReadOnly;
inline constexpr unsigned OFN_PATHMUSTEXIST = ws::kSavePathMustExist;
inline constexpr std::uint32_t WS_POPUP = ws::kStylePopup;
inline constexpr std::uint32_t WS_CHILD = ws::kStyleChild;
inline constexpr std::uint32_t WS_VISIBLE = ws::kStyleVisible;
inline constexpr std::uint32_t WS_CAPTION = ws::kStyleCaption;
inline constexpr std::uint32_t WS_BORDER = ws::kStyleBorder;
inline constexpr std::uint32_t WS_SYSMENU = ws::kStyleSysMenu;
inline constexpr std::uint32_t WS_TABSTOP = ws::kStyleTabStop;
inline constexpr std::uint32_t DS_MODALFRAME = ws::kDialogModalFrame;
inline constexpr std::uint32_t DS_SETFONT = ws::kDialogSetFont;
inline constexpr std::uint32_t BS_PUSHBUTTON = ws::kButtonPush;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = ws::kButtonDefaultPush;
inline constexpr std::uint32_t BS_AUTOCHECKBOX = ws::kButtonAutoCheckBox;
inline constexpr std::uint32_t BS_GROUPBOX = ws::kButtonGroupBox;
inline constexpr std::uint32_t ES_AUTOHSCROLL = ws::kEditAutoHScroll;

// The string id from which an application without a name takes its title.
inline constexpr unsigned AFX_IDS_APP_TITLE = 57344;

// A module's resources: its string table and its dialog templates.
struct AFX_RESOURCES {
    std::span<const std::pair<unsigned, const char*>> strings;
    std::span<const std::pair<unsigned, const ws::DialogTemplate*>> dialogs;
};

class CWinApp;

// The framework's state for one module (the host program, or a plug-in):
// whose resources and application object are used while it is current.
class AFX_API AFX_MODULE_STATE {
public:
    explicit AFX_MODULE_STATE(const AFX_RESOURCES& resources) : m_resources(resources) {}
    const AFX_RESOURCES& m_resources;
    CWinApp* m_pCurrentWinApp = nullptr;
};

// The module state that is current; at start the process's own, which has
// no resources.
AFX_API AFX_MODULE_STATE* AfxGetModuleState();
// Makes state current and gives the one that was.
AFX_API AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state);

// Makes a module's state current for as long as it lives, then restores the
// one that was current before.
class AFX_API AFX_MAINTAIN_STATE2 {
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
    ~AFX_MAINTAIN_STATE2();
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevState;
};

// The dialog template with this id in the current module's resources; null
// when it has none.
AFX_API const ws::DialogTemplate* AfxFindDialogTemplate(unsigned id);

class AFX_API CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text == nullptr ? "" : text) {}
    CString(std::string text) : m_text(std::move(text)) {}

    operator const char*() const { return m_text.c_str(); }
    const std::string& Str() const { return m_text; }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }

private:
    std::string m_text;
};

// The application object of a module. Built without a name, it takes its
// title from string AFX_IDS_APP_TITLE of its module.
class AFX_API CWinApp {
public:
    explicit CWinApp(const char* appName = nullptr, AFX_MODULE_STATE* module = AfxGetModuleState());
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    const char* m_pszAppName;

private:
    std::string m_appName;
    AFX_MODULE_STATE* m_module;
};

// The current module's application object, or null.
AFX_API CWinApp* AfxGetApp();

// The framework message box: captioned with the application's title.
AFX_API int AfxMessageBox(const char* text, unsigned type = MB_OK, unsigned helpId = 0);

class CWnd;
using AFX_PMSG = void (CWnd::*)();

struct AFX_MSGMAP_ENTRY {
    unsigned nMessage;
    unsigned nCode;  // kMessageCommand: the notification
    unsigned nID;
    unsigned nLastID;
    AFX_PMSG pfn;  // null ends the entries
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* pBaseMap;
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CDataExchange {
public:
    explicit CDataExchange(BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate) {}
    BOOL m_bSaveAndValidate;
};

class AFX_API CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    virtual const AFX_MSGMAP* GetMessageMap() const;
    virtual void DoDataExchange(CDataExchange* pDX);

    void CheckDlgButton(int id, unsigned state);
    unsigned IsDlgButtonChecked(int id) const;
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemText(int id, const char* text);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL UpdateData(BOOL saveAndValidate = 1);

    // Finds the handler of a message in the maps, the class's own first, and
    // calls it; false when none has one.
    bool DispatchToMessageMap(unsigned message, std::uintptr_t wParam);

    ws::Window* m_hWnd = nullptr;

protected:
    static const AFX_MSGMAP messageMap;
};

class AFX_API CDialog : public CWnd {
public:
    explicit CDialog(unsigned templateId, CWnd* parent = nullptr);

    // Makes the window from the template of the current module's resources and
    // runs it: IDOK or IDCANCEL as ended, -1 when it cannot be made.
    virtual std::intptr_t DoModal();

    const AFX_MSGMAP* GetMessageMap() const override;
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int result);

protected:
    static const AFX_MSGMAP messageMap;

private:
    static std::intptr_t DialogProc(ws::Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    unsigned m_templateId;
    CWnd* m_pParentWnd;
};

// The common file dialog; this framework offers the save form.
class AFX_API CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                CWnd* parent = nullptr);
    virtual ~CFileDialog();
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user confirmed a name, else IDCANCEL.
    virtual std::intptr_t DoModal();
    // The last confirmed name, as a full path; it is the starting name of the
    // next run.
    CString GetPathName() const;

private:
    BOOL m_bOpenFileDialog;
    std::string m_defaultExtension;
    std::string m_fileName;
    unsigned m_flags;
    std::vector<std::pair<std::string, std::string>> m_filters;
    CWnd* m_pParentWnd;
};
