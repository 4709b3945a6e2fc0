#pragma once

/// The print dialog over the toolkit's print dialog: on OK it holds the chosen printer (or PDF
/// file) and its settings, and makes the printer context of platform/gdi. A file is checked by
/// CheckPrintOutput before the dialog closes: asked about when it would replace a regular file,
/// refused with its cause, and its context then opens only what was looked at. Its boxes show names
/// as CPrintDialogBox does; its "..." button opens the toolkit's own file dialog, which lists a
/// folder without opening any file in it. A test hook answers instead of showing anything and may
/// choose a PDF file as the output (unchecked).

#include "platform/core/CString.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/CPrintDialogOutput.h"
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
    /// The printer's settings and names. GetPrinterDeviceDefaults hands out the application's
    /// DEVMODE here (the handle is its address; it lives as long as the application object).
    HANDLE hDevMode;
    HANDLE hDevNames;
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

    /// IDOK or IDCANCEL; with PD_RETURNDC (set for every dialog that is not for print setup only),
    /// m_pd.hDC holds the printer context after IDOK, else it stays null. PD_HIDEPRINTTOFILE takes
    /// the print-to-file choice away where the machine has a printer to print on (with none, a
    /// PDF file is the one output there is). PD_RETURNDEFAULT answers the defaults without asking.
    /// After IDOK, PD_PRINTTOFILE tells whether the output is a file.
    virtual INT_PTR DoModal();
    /// The default printer's settings without asking; FALSE when there is no printer.
    BOOL GetDefaults();
    /// The printer context the dialog returned (PD_RETURNDC), or null; the caller deletes it.
    HDC GetPrinterDC() const { return m_pd.hDC; }
    /// A new printer context for the chosen settings (the caller deletes it), or null.
    HDC CreatePrinterDC() const;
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
    /// What the dialog looked at for the file it accepted: the print opens only that.
    COutputCheck m_outputCheck;
    BOOL m_bPrintSetupOnly;
};

/// The toolkit dialog's options for the flags of m_pd (hidden page range, selection and print to
/// file), given whether the machine has a printer.
int AfxPrintDialogOptions(DWORD dwFlags, bool bHavePrinter);

/// The hook sees the dialog (it may set m_strDevice, m_strOutput, m_devMode) and returns IDOK or
/// IDCANCEL; an empty function restores the real dialog.
using AfxPrintDialogHook = std::function<INT_PTR(CPrintDialog& dlg)>;
void AfxSetPrintDialogHook(AfxPrintDialogHook hook);
