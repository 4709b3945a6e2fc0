#include "platform/ui/CPrintDialog.h"

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/impl/UiGlobals.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A PDF file's page is drawn at the resolution the pages are laid out for; the printer driver's
// 1,200 dpi would make a page image of over half a gigabyte for no visible gain.
constexpr short kFileDpi = 600;

// What the dialog makes of an output's name, by looking at it only: nothing is opened, made or
// removed on the user interface thread.
enum class OutputVerdict {
    Write,       // a new file (a dangling link's target too), a named pipe, a device, a socket
    Replace,     // a regular file, directly or through a link: asked first
    Folder,      // refused
    NotWritable, // refused: a read-only file, a folder that takes no new file, a loop of links
};

// The name a write would create: a dangling link's last target (relative targets count from the
// link's folder); empty for a loop of links.
std::filesystem::path CreatedName(std::filesystem::path name)
{
    constexpr int kMaxLinks = 40; // the system's own limit
    std::error_code error;
    for (int i = 0; i < kMaxLinks; ++i) {
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(name, error)))
            return name;
        const std::filesystem::path target = std::filesystem::read_symlink(name, error);
        if (error)
            return {};
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    return {};
}

bool MayWrite(const std::filesystem::path& name, int mode)
{
    return ::faccessat(AT_FDCWD, name.c_str(), mode, AT_EACCESS) == 0;
}

OutputVerdict CheckOutput(const char* pszPath)
{
    const std::filesystem::path name(pszPath);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        // A new file, or a dangling link's target: made in a folder that must let us add it.
        const std::filesystem::path created = CreatedName(name);
        if (created.empty())
            return OutputVerdict::NotWritable;
        const std::filesystem::path folder = created.parent_path().empty() ? "." : created.parent_path();
        return std::filesystem::is_directory(folder, error) && MayWrite(folder, W_OK | X_OK)
                   ? OutputVerdict::Write
                   : OutputVerdict::NotWritable;
    }
    if (error) // a loop of links, a folder we may not search, a name too long
        return OutputVerdict::NotWritable;
    if (std::filesystem::is_directory(status))
        return OutputVerdict::Folder;
    if (!MayWrite(name, W_OK))
        return OutputVerdict::NotWritable;
    // A pipe, a device or a socket is not replaced by a print, so nothing is asked; a socket's
    // refusal comes from the print itself.
    return std::filesystem::is_regular_file(status) ? OutputVerdict::Replace : OutputVerdict::Write;
}

// The toolkit's dialog checks the file to print to with a check of its own, wired to its Print
// button: it looks at the typed name in the working folder while the print writes to the home
// folder plus that name, opens the output on the user interface thread (a named pipe waits there
// for a reader) and removes a dangling link it followed. Its button goes straight to accept()
// here, and done() checks the name the print will write to, by looking at it only.
class COutputCheckingPrintDialog : public QPrintDialog {
public:
    COutputCheckingPrintDialog(QPrinter* pPrinter, QWidget* pParent) : QPrintDialog(pPrinter, pParent)
    {
        auto* pButtons = findChild<QDialogButtonBox*>();
        if (pButtons != nullptr && QObject::disconnect(pButtons, SIGNAL(accepted()), this, nullptr))
            QObject::connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    }

    void done(int result) override
    {
        if (result == QDialog::Accepted && !OutputAccepted())
            return;
        QPrintDialog::done(result);
    }

private:
    // accept() has put the output's name on the printer; a relative one is made whole here, once,
    // so that the check, its question and the print concern the same file.
    bool OutputAccepted()
    {
        QString name = printer()->outputFileName();
        if (name.isEmpty())
            return true;
        name = QFileInfo(name).absoluteFilePath();
        printer()->setOutputFileName(name);
        const QString shown = QDir::toNativeSeparators(name);
        switch (CheckOutput(QFile::encodeName(name).constData())) {
        case OutputVerdict::Write: return true;
        case OutputVerdict::Replace:
            return QMessageBox::question(this, windowTitle(),
                                         QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(shown),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        case OutputVerdict::Folder:
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("%1 is a folder.\nPlease choose another name for the file.").arg(shown));
            return false;
        case OutputVerdict::NotWritable:
            QMessageBox::warning(
                this, windowTitle(),
                QStringLiteral("%1 cannot be written.\nPlease choose another name for the file.").arg(shown));
            return false;
        }
        return false;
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
        COutputCheckingPrintDialog dlg(&printer, owner != nullptr ? owner->window() : nullptr);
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
