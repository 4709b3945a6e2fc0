#pragma once

/// The print dialog over the toolkit's print dialog: on OK it holds the chosen printer (or PDF
/// file) and its settings, and makes the printer context of platform/gdi. A test hook answers
/// instead of showing anything and may choose a PDF file as the output.

#include "platform/core/CString.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/WinUser.h"

#include <functional>

class CWnd;
class CDC;

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
};

class CPrintDialog {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                          PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    virtual ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    PRINTDLG m_pd{};

    /// IDOK or IDCANCEL; with PD_RETURNDC, m_pd.hDC holds the printer context after IDOK.
    virtual INT_PTR DoModal();
    /// The default printer's settings without asking; FALSE when there is no printer.
    BOOL GetDefaults();
    /// The printer context for the chosen settings (the caller deletes it), or null.
    HDC GetPrinterDC() const;
    CString GetDeviceName() const { return m_strDevice; }
    CString GetPortName() const { return m_strOutput; }
    /// The chosen settings (valid after IDOK).
    DEVMODE* GetDevMode() const { return const_cast<DEVMODE*>(&m_devMode); }
    int GetCopies() const { return m_pd.nCopies; }
    BOOL PrintAll() const { return (m_pd.Flags & (PD_SELECTION | PD_PAGENUMS)) == 0; }

    /// Set by the dialog or a test hook: the printer's name ("" for the default) and, for printing
    /// to a file, the output path (".pdf").
    CString m_strDevice;
    CString m_strOutput;
    DEVMODE m_devMode{};

private:
    CWnd* m_pParentWnd;
    BOOL m_bPrintSetupOnly;
};

/// The hook sees the dialog (it may set m_strDevice, m_strOutput, m_devMode) and returns IDOK or
/// IDCANCEL; an empty function restores the real dialog.
using AfxPrintDialogHook = std::function<INT_PTR(CPrintDialog& dlg)>;
void AfxSetPrintDialogHook(AfxPrintDialogHook hook);
