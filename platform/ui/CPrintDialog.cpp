#include "platform/ui/CPrintDialog.h"

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/impl/UiGlobals.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstring>

#include <sys/stat.h>

namespace {

// A PDF file's page is drawn at the resolution the pages are laid out for; the printer driver's
// 1,200 dpi would make a page image of over half a gigabyte for no visible gain.
constexpr short kFileDpi = 600;

// The toolkit's dialog checks the file to print to when its Print button is pressed, by opening
// it for writing here, on the user interface thread. A named pipe or a device is no file to check:
// opening a pipe here would wait for a reader that may never come, or hand a waiting reader an
// empty document. For such an output the dialog is accepted without that check; the printing opens
// the output without waiting.
class CFileCheckingPrintDialog : public QPrintDialog {
public:
    CFileCheckingPrintDialog(QPrinter* pPrinter, QWidget* pParent) : QPrintDialog(pPrinter, pParent)
    {
        auto* pButtons = findChild<QDialogButtonBox*>();
        if (pButtons == nullptr || !QObject::disconnect(pButtons, SIGNAL(accepted()), this, nullptr))
            return;
        QObject::connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
            if (OutputIsPipeOrDevice() || !QMetaObject::invokeMethod(this, "_q_checkFields"))
                accept();
        });
    }

private:
    bool OutputIsPipeOrDevice() const
    {
        const auto* pName = findChild<QLineEdit*>(QStringLiteral("filename"));
        if (pName == nullptr || !pName->isEnabled() || pName->text().isEmpty())
            return false;
        struct stat st {};
        return ::stat(QFile::encodeName(pName->text()).constData(), &st) == 0 && !S_ISREG(st.st_mode) &&
               !S_ISDIR(st.st_mode);
    }
};

AfxPrintDialogHook& Hook()
{
    static AfxPrintDialogHook hook;
    return hook;
}

void FromPrinter(const QPrinter& printer, DEVMODE& dm)
{
    dm = DEVMODE{};
    const QByteArray name = printer.printerName().toUtf8().left(31);
    std::memcpy(dm.dmDeviceName, name.constData(), static_cast<size_t>(name.size()));
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;
    dm.dmOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE
                                                                                    : DMORIENT_PORTRAIT;
    dm.dmPaperSize = printer.pageLayout().pageSize().id() == QPageSize::Letter ? DMPAPER_LETTER : DMPAPER_A4;
    dm.dmCopies = static_cast<short>(printer.copyCount());
    dm.dmPrintQuality = static_cast<short>(printer.resolution());
    dm.dmYResolution = static_cast<short>(printer.resolution());
}

} // namespace

void AfxSetPrintDialogHook(AfxPrintDialogHook hook) { Hook() = std::move(hook); }

int AfxPrintDialogOptions(DWORD dwFlags, bool bHavePrinter)
{
    QAbstractPrintDialog::PrintDialogOptions o = QAbstractPrintDialog::PrintToFile |
                                                 QAbstractPrintDialog::PrintSelection |
                                                 QAbstractPrintDialog::PrintPageRange |
                                                 QAbstractPrintDialog::PrintShowPageSize |
                                                 QAbstractPrintDialog::PrintCollateCopies;
    if (dwFlags & PD_NOPAGENUMS)
        o &= ~QAbstractPrintDialog::PrintPageRange;
    if (dwFlags & PD_NOSELECTION)
        o &= ~QAbstractPrintDialog::PrintSelection;
    if ((dwFlags & PD_HIDEPRINTTOFILE) && bHavePrinter)
        o &= ~QAbstractPrintDialog::PrintToFile;
    return static_cast<int>(o.toInt());
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd), m_bPrintSetupOnly(bPrintSetupOnly)
{
    m_pd.lStructSize = sizeof(m_pd);
    // A dialog for printing returns the printer's context, as the framework's does.
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
    m_pd.nCopies = 1;
    m_pd.nMinPage = m_pd.nMaxPage = m_pd.nFromPage = m_pd.nToPage = 1;
    m_devMode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
    m_devMode.dmOrientation = DMORIENT_PORTRAIT;
    m_devMode.dmPaperSize = DMPAPER_A4;
    m_devMode.dmCopies = 1;
}

CPrintDialog::~CPrintDialog()
{
    // A context made for PD_RETURNDC belongs to the caller once handed out; here it was not.
}

INT_PTR CPrintDialog::DoModal()
{
    if (m_pd.Flags & PD_RETURNDEFAULT)
        return GetDefaults() ? IDOK : IDCANCEL;
    INT_PTR result = IDCANCEL;
    if (Hook()) {
        result = Hook()(*this);
    } else {
        QPrinter printer(QPrinter::HighResolution);
        QWidget* owner = m_pParentWnd != nullptr ? kp_ui::WidgetOf(m_pParentWnd) : nullptr;
        CFileCheckingPrintDialog dlg(&printer, owner != nullptr ? owner->window() : nullptr);
        const bool havePrinter = !QPrinterInfo::availablePrinterNames().isEmpty();
        dlg.setOptions(
            QAbstractPrintDialog::PrintDialogOptions::fromInt(AfxPrintDialogOptions(m_pd.Flags, havePrinter)));
        if (dlg.exec() == QDialog::Accepted) {
            result = IDOK;
            m_strDevice = printer.printerName().toUtf8().constData();
            m_strOutput = printer.outputFileName().toUtf8().constData();
            FromPrinter(printer, m_devMode);
            if (!m_strOutput.IsEmpty())
                m_devMode.dmPrintQuality = m_devMode.dmYResolution = kFileDpi;
            m_pd.nCopies = static_cast<WORD>(printer.copyCount());
        }
    }
    if (result == IDOK) {
        m_pd.Flags = m_strOutput.IsEmpty() ? (m_pd.Flags & ~PD_PRINTTOFILE) : (m_pd.Flags | PD_PRINTTOFILE);
        if (m_pd.Flags & PD_RETURNDC)
            m_pd.hDC = CreatePrinterDC();
    }
    return result;
}

BOOL CPrintDialog::GetDefaults()
{
    if (Hook()) {
        const BOOL ok = Hook()(*this) == IDOK;
        if (ok && (m_pd.Flags & PD_RETURNDC))
            m_pd.hDC = CreatePrinterDC();
        return ok;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return FALSE;
    QPrinter printer(info, QPrinter::HighResolution);
    m_strDevice = info.printerName().toUtf8().constData();
    FromPrinter(printer, m_devMode);
    if (m_pd.Flags & PD_RETURNDC)
        m_pd.hDC = CreatePrinterDC();
    return TRUE;
}

HDC CPrintDialog::CreatePrinterDC() const
{
    return ::CreateDC(nullptr, m_strDevice, m_strOutput.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strOutput),
                      &m_devMode);
}
