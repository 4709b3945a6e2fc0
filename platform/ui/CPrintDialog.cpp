#include "platform/ui/CPrintDialog.h"

#include "platform/gdi/GdiApi.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CPathLookUpPending.h"
#include "platform/ui/CPrintDialogBox.h"
#include "platform/ui/CSessionEnd.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/impl/CFolderCompleter.h"
#include "platform/ui/impl/CFolderListModel.h"
#include "platform/ui/impl/COutputFileDialog.h"
#include "platform/ui/impl/UiGlobals.h"

#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>

#include <cstring>
#include <memory>
#include <optional>
#include <utility>



namespace {

// A PDF file's page is drawn at the resolution the pages are laid out for; the printer driver's
// 1,200 dpi would make a page image of over half a gigabyte for no visible gain.
constexpr short kFileDpi = 600;

// Every cause of a refusal names the path it is about (%1).
struct CauseText {
    OutputCause cause;
    const char* pszText;
};
constexpr CauseText kCauseTexts[] = {
    {OutputCause::Folder, "%1 is a folder."},
    {OutputCause::TrailingSlash, "%1 ends with a slash, so it names a folder, not a file."},
    {OutputCause::Disk, "%1 is a disk. Printing to it would destroy everything on it."},
    {OutputCause::MissingFolder, "The folder %1 does not exist."},
    {OutputCause::NotAFolder, "%1 is a file, not a folder."},
    {OutputCause::FolderNotSearchable, "You may not open the folder %1."},
    {OutputCause::FolderNotWritable, "You may not add files to the folder %1."},
    {OutputCause::ReadOnlyDisk, "%1 is on a disk that can only be read."},
    {OutputCause::ReadOnlyFile, "%1 is read-only."},
    {OutputCause::OtherUsersFile, "%1 belongs to another user, and you may not change it."},
    {OutputCause::AppendOnly, "%1 may only be added to, so a print can neither replace nor empty it."},
    {OutputCause::LinkLoop, "The links at %1 go round in a circle."},
    {OutputCause::NameTooLong, "The name %1 is too long."},
    {OutputCause::Unwritable, "%1 cannot be written."},
};

QString Tr(const char* pszEnglish) { return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(pszEnglish))); }

// A path as shown in a box: as it is named, character for character.
QString Shown(const std::string& strPath) { return QFile::decodeName(QByteArray::fromStdString(strPath)); }

// The warning for a refused name: where a link leads, the cause, and what to do.
QString RefusalText(const QString& typed, const QString& name, const COutputCheck& check)
{
    QString text;
    if (!check.m_strLinkTarget.empty())
        text += Tr("%1 is a link to %2.").arg(Shown(name.toStdString()), Shown(check.m_strLinkTarget)) + "\n";
    for (const CauseText& cause : kCauseTexts)
        if (cause.cause == check.m_cause)
            text += Tr(cause.pszText).arg(Shown(check.m_strConcerned)) + "\n";
    // A "$HOME" typed is not the home folder, here as in the toolkit's file dialog.
    if (check.m_cause == OutputCause::MissingFolder && typed.contains('$'))
        text += Tr("A name is taken as it is typed: only a leading ~/ stands for your home folder, and $ is a "
                   "letter like any other.") +
                "\n";
    return text + Tr("Please choose another name for the file.");
}

// The "..." button's choice of the output. A name chosen goes into the name field, and the output
// becomes the file, as with the toolkit's button. The file dialog opens at once and looks up where
// it opens itself.
void ChooseOutputFile(QWidget* pParent, QLineEdit* pName, QComboBox* pPrinters)
{
    COutputFileDialog dlg(pParent, QPrintDialog::tr("Print To File ..."), pName->text());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty() || !pParent->isVisible())
        return;
    pName->setText(dlg.selectedFiles().constFirst());
    if (pPrinters != nullptr)
        pPrinters->setCurrentIndex(pPrinters->count() - 1); // the toolkit lists the file last
}

// The question a name that stands there (or a device) asks before it is printed to; empty for
// one that is not asked about.
QString QuestionAbout(const QString& name, const COutputCheck& check)
{
    if (check.m_verdict != OutputVerdict::Replace && check.m_verdict != OutputVerdict::Device)
        return {};
    const QString question =
        check.m_verdict == OutputVerdict::Device
            ? Tr("%1 is a device, and what it holds may be lost.\nDo you want to print to it?")
                  .arg(Shown(check.m_strConcerned))
        : check.m_strLinkTarget.empty()
            ? Tr("%1 already exists.\nDo you want to replace it?").arg(Shown(name.toStdString()))
            : Tr("%1 is a link to %2, which already exists.\nDo you want to replace %2?")
                  .arg(Shown(name.toStdString()), Shown(check.m_strLinkTarget));
    const QString lossWarning =
        check.m_bLosesOldOnFailure ? "\n\n" + QString::fromStdString(InPlaceLossWarning(check)) : QString();
    return question + lossWarning;
}

// The toolkit's dialog checks the file to print to with a check of its own, wired to its Print
// button: it looks at the typed name in the working folder while the print writes to the home
// folder plus that name, opens the output on the user interface thread (a named pipe waits there
// for a reader) and removes a dangling link it followed. Its button goes straight to accept()
// here, and done() starts a look at the name the print will write to, off this thread; the dialog
// stays live meanwhile, Print disabled, and accepts once the answer allows it.
class COutputCheckingPrintDialog : public QPrintDialog {
public:
    COutputCheckingPrintDialog(QPrinter* pPrinter, QWidget* pParent) : QPrintDialog(pPrinter, pParent), m_pending(this)
    {
        auto* pButtons = findChild<QDialogButtonBox*>();
        if (pButtons != nullptr && QObject::disconnect(pButtons, SIGNAL(accepted()), this, nullptr))
            QObject::connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        m_pPrint = pButtons != nullptr ? pButtons->button(QDialogButtonBox::Ok) : nullptr;
        // The toolkit's completer looks the typed name up on this thread, through a file system
        // model: one that lists the typed folder on a thread of its own takes its place. A
        // relative name is in the home folder, where the print writes it.
        m_pName = findChild<QLineEdit*>(QStringLiteral("filename"));
        if (m_pName != nullptr) {
            delete m_pName->completer();
            auto* pCompleter = new CFolderCompleter(m_pName, [] { return CFolderCompleter::HomeFolder(); });
            pCompleter->KeepClear(findChild<QDialogButtonBox*>()); // Print and Cancel, just below
            m_pName->setCompleter(pCompleter);
            // Another name (or printer) while Print's look-up is pending is another choice: the
            // user presses Print again for it.
            QObject::connect(m_pName, &QLineEdit::textChanged, this, [this] { Abandon(); });
        }
        if (auto* pPrinters = findChild<QComboBox*>(QStringLiteral("printers")))
            QObject::connect(pPrinters, &QComboBox::currentIndexChanged, this, [this] { Abandon(); });
        // Its model was never given a root (CHomeUnlisted): it waits on nothing, and goes at once.
        for (QFileSystemModel* pModel : findChildren<QFileSystemModel*>())
            delete pModel;
        auto* pBrowse = findChild<QToolButton*>(QStringLiteral("fileBrowser"));
        if (m_pName != nullptr && pBrowse != nullptr && QObject::disconnect(pBrowse, SIGNAL(clicked()), nullptr, nullptr))
            QObject::connect(pBrowse, &QAbstractButton::clicked, this, [this] {
                ChooseOutputFile(this, m_pName, findChild<QComboBox*>(QStringLiteral("printers")));
            });
    }

    void done(int result) override
    {
        // Cancel, Escape or the window manager's close while the name is looked at end the
        // dialog: the answer, whenever it comes, is dropped.
        if (result != QDialog::Accepted) {
            Abandon();
            QPrintDialog::done(result);
            return;
        }
        if (m_bOutputTaken) {
            // accept() has put the name as typed on the printer again: the whole name looked at stands.
            printer()->setOutputFileName(m_taken);
            QPrintDialog::done(result);
            return;
        }
        if (!m_pending.IsPending())
            LookAtOutput();
    }

    /// What was looked at for the output the dialog accepted, held; m_pKept is null when it
    /// accepted no file.
    COutputCheck checked;

private:
    // accept() has put the output's name on the printer; a relative one is made whole by the
    // look-up, once, so that the check, its question and the print concern the same file.
    void LookAtOutput()
    {
        checked = COutputCheck{};
        const QString name = printer()->outputFileName();
        if (name.isEmpty()) {
            QPrintDialog::done(QDialog::Accepted);
            return;
        }
        const QString typed = m_pName != nullptr ? m_pName->text() : QString();
        // The name is taken as it stands: the completer's list goes, and a listing that comes
        // now shows nothing over a question.
        if (auto* pCompleter = m_pName != nullptr ? dynamic_cast<CFolderCompleter*>(m_pName->completer()) : nullptr)
            pCompleter->Taken();
        // Looked at on a thread of its own, for as long as it takes: a distant share answers late,
        // and one that stopped answering holds only the look-up's thread. A "~" typed stands for a
        // home folder, looked up there too.
        const QString work = QDir::currentPath();
        const QString asked = typed.startsWith('~') ? typed : name;
        using CLooked = std::pair<QString, COutputCheck>;
        if (m_pPrint != nullptr) {
            // Print disabled with the focus would hand it to Cancel, which then takes Return as
            // the default: the focus goes to the name instead, where Return presses nothing.
            if (focusWidget() == m_pPrint && m_pName != nullptr)
                m_pName->setFocus(Qt::OtherFocusReason);
            m_bPrintWasEnabled = m_pPrint->isEnabled();
            m_pPrint->setEnabled(false);
        }
        // Keyed by the name: asked again while its look-up runs, it waits for that one.
        AfxLookUpPending<CLooked>(
            m_pending,
            [typed, name, work] {
                const QString whole = CFolderCompleter::WholeName(typed.startsWith('~') ? typed : name, work);
                return CLooked(whole, CheckPrintOutput(AfxBytesOfName(whole).toStdString()));
            },
            AfxBytesOfName(asked).toStdString(), AfxBytesOfName(QFileInfo(asked).path()).toStdString(),
            [this, typed](std::optional<CLooked> looked) {
                // Print stays disabled until its answer is acted on, its question answered too.
                if (looked)
                    OnOutputLooked(typed, looked->first, std::move(looked->second));
                RestorePrint();
            });
    }

    void OnOutputLooked(const QString& typed, const QString& name, COutputCheck check)
    {
        bool bAccepted = check.m_verdict == OutputVerdict::Write;
        if (const QString question = QuestionAbout(name, check); !question.isEmpty())
            bAccepted = CPrintDialogBox::Ask(this, windowTitle(), question);
        else if (check.m_verdict == OutputVerdict::Refused)
            CPrintDialogBox::Warn(this, windowTitle(), RefusalText(typed, name, check));
        // Closed while the question stood (the session's end): nothing is printed.
        if (!bAccepted || !isVisible())
            return;
        checked = std::move(check);
        m_taken = name;
        // The dialog's settings as they stand now, the name as it was looked at.
        const QScopedValueRollback taken(m_bOutputTaken, true);
        accept();
    }

    void Abandon()
    {
        if (!m_pending.IsPending())
            return;
        m_pending.Drop();
        RestorePrint();
    }

    void RestorePrint()
    {
        if (m_pPrint != nullptr)
            m_pPrint->setEnabled(m_bPrintWasEnabled);
    }

    CPathLookUpPending m_pending;
    QLineEdit* m_pName = nullptr;
    QPushButton* m_pPrint = nullptr;
    bool m_bPrintWasEnabled = true;
    bool m_bOutputTaken = false; // the look-up's answer allows the accept
    QString m_taken;             // the whole name looked at
};

// The toolkit's print dialog makes a file system model for its name's completer and roots it in
// the home folder as it is made: the model lists the whole home folder on a thread of its own,
// looking at every entry (for good at one that stopped answering, and its destruction waits for
// that thread), and inserts and sorts what it finds on this thread, once per Print. While it takes
// its root, the home folder is named to it as a path that cannot exist, which it does not list:
// the model is known by its place, the first object made in the name field once the field is
// named. The toolkit's public interface offers no other way: the dialog's options come after it
// is made, the model has no setting of its own, and the home folder is HOME's. Anything made next
// outside the model (the completer over it, or whatever the dialog makes next in a toolkit that
// makes none) ends the change at once. The program named its folders at its start, and HOME was
// set then if unset, so the change only ever replaces a value that nothing of the program reads.
class CHomeUnlisted : public QObject {
public:
    CHomeUnlisted() : m_bHadHome(qEnvironmentVariableIsSet("HOME")), m_home(qgetenv("HOME"))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~CHomeUnlisted() override { Restore(); }
    CHomeUnlisted(const CHomeUnlisted&) = delete;
    CHomeUnlisted& operator=(const CHomeUnlisted&) = delete;

protected:
    bool eventFilter(QObject* pReceiver, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::ChildAdded || m_bRestored)
            return false;
        if (m_pModel == nullptr) {
            if (qobject_cast<QLineEdit*>(pReceiver) != nullptr &&
                pReceiver->objectName() == QLatin1String("filename")) {
                m_pModel = static_cast<QChildEvent*>(pEvent)->child();
                qputenv("HOME", "/proc/self/fd/-1"); // a descriptor's number is never negative
            }
            return false;
        }
        // The model's own parts are made within it, while it takes its root.
        for (const QObject* p = pReceiver; p != nullptr; p = p->parent())
            if (p == m_pModel)
                return false;
        Restore();
        return false;
    }

private:
    void Restore()
    {
        if (m_pModel == nullptr || m_bRestored)
            return;
        m_bRestored = true;
        if (m_bHadHome)
            qputenv("HOME", m_home);
        else
            qunsetenv("HOME");
    }

    bool m_bHadHome;
    QByteArray m_home;
    const QObject* m_pModel = nullptr; // only compared: it is under construction when seen
    bool m_bRestored = false;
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
    m_outputCheck = COutputCheck{};
    if (Hook()) {
        result = Hook()(*this);
    } else {
        QPrinter printer(QPrinter::HighResolution);
        QWidget* owner = m_pParentWnd != nullptr ? kp_ui::WidgetOf(m_pParentWnd) : nullptr;
        auto pUnlisted = std::make_unique<CHomeUnlisted>();
        COutputCheckingPrintDialog dlg(&printer, owner != nullptr ? owner->window() : nullptr);
        pUnlisted.reset();
        const bool havePrinter = !QPrinterInfo::availablePrinterNames().isEmpty();
        dlg.setOptions(
            QAbstractPrintDialog::PrintDialogOptions::fromInt(AfxPrintDialogOptions(m_pd.Flags, havePrinter)));
        if (dlg.exec() == QDialog::Accepted) {
            result = IDOK;
            m_outputCheck = dlg.checked;
            m_strDevice = printer.printerName().toUtf8().constData();
            // A name chosen in the file dialog keeps its bytes, UTF-8 or not.
            m_strOutput = AfxBytesOfName(printer.outputFileName()).constData();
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
    HDC hDC = ::CreateDC(nullptr, m_strDevice, m_strOutput.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strOutput),
                         &m_devMode);
    // The print may open only what the dialog looked at and asked about, held since.
    if (hDC != nullptr && m_outputCheck.m_pKept != nullptr && !m_strOutput.IsEmpty() &&
        !::SetPrintOutputCheck(hDC, m_outputCheck.m_pKept->Get(), m_outputCheck.m_bNew,
                               m_outputCheck.m_strChecked.c_str(),
                               m_outputCheck.m_pFolder ? m_outputCheck.m_pFolder->Get() : -1,
                               m_outputCheck.m_strLeaf.c_str(), m_outputCheck.m_bLosesOldOnFailure)) {
        ::DeleteDC(hDC);
        return nullptr;
    }
    return hDC;
}
