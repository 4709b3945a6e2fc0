#include "platform/ui/impl/COutputFileDialog.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CPathLookUpPending.h"
#include "platform/ui/CPrintDialogBox.h"
#include "platform/ui/CSessionEnd.h"
#include "platform/ui/impl/CFolderCompleter.h"
#include "platform/ui/impl/CFolderListModel.h"
#include "platform/ui/impl/OutputFileDialogTestSeam.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Tr(const char* pszEnglish) { return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(pszEnglish))); }

bool IsFolder(const QString& path)
{
    struct stat st {};
    return ::stat(AfxBytesOfName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What a path to be shown is. A folder the user may not list would show as empty; links that go
// round in a circle lead to nothing that could be shown or written.
enum class FolderLook { kFolder, kClosedFolder, kNoFolder, kLoop };

FolderLook LookAtFolder(const QString& path)
{
    struct stat st {};
    if (::stat(AfxBytesOfName(path).constData(), &st) != 0)
        return errno == ELOOP ? FolderLook::kLoop : FolderLook::kNoFolder;
    if (!S_ISDIR(st.st_mode))
        return FolderLook::kNoFolder;
    return ::access(AfxBytesOfName(path).constData(), R_OK | X_OK) == 0 ? FolderLook::kFolder
                                                                        : FolderLook::kClosedFolder;
}

// The folder and each one it is in, up to the root.
QStringList FolderAndParents(const QString& folder)
{
    QStringList folders;
    QString at = QDir::cleanPath(folder);
    for (;;) {
        folders.push_back(at);
        const QString up = QFileInfo(at).path();
        if (up == at || at == QLatin1String("/"))
            return folders;
        at = up;
    }
}

// A look-up's key: the path it looks at.
std::string KeyOf(const QString& path) { return AfxBytesOfName(path).toStdString(); }

// The folder a name (whole, or "~", "~user" with or without more) is in: what its look-up waits on.
QString FolderOf(const QString& name)
{
    return name.startsWith(QLatin1Char('~')) && !name.contains(QLatin1Char('/')) ? name : QFileInfo(name).path();
}

// The tests' step at the start of each look-up: plain and trivially destroyed, as a look-up left
// behind on a mount may go on during the program's exit.
std::atomic<void (*)()> g_pfnSeam{nullptr};

struct ToolButtonRow {
    QToolButton* COutputFileDialog::*pButton;
    const char* pszName;
    const char* pszTip;
    QStyle::StandardPixmap icon;
};

} // namespace

COutputFileDialog::COutputFileDialog(QWidget* pParent, const QString& title, const QString& name)
    : QDialog(pParent), m_pModel(new CFolderListModel(this))
{
    setWindowTitle(title);
    setSizeGripEnabled(true);

    auto* pLookInLabel = new QLabel(Tr("Look in:"), this);
    m_pLookIn = new QComboBox(this);
    m_pLookIn->setObjectName(QStringLiteral("lookInCombo"));
    m_pLookIn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pLookInLabel->setBuddy(m_pLookIn);
    auto* pTop = new QHBoxLayout;
    pTop->addWidget(m_pLookIn, 1);
    const ToolButtonRow kButtons[] = {
        {&COutputFileDialog::m_pBack, "backButton", "Back", QStyle::SP_ArrowBack},
        {&COutputFileDialog::m_pForward, "forwardButton", "Forward", QStyle::SP_ArrowForward},
        {&COutputFileDialog::m_pParent, "toParentButton", "Parent Directory", QStyle::SP_FileDialogToParent},
        {nullptr, "newFolderButton", "Create New Folder", QStyle::SP_FileDialogNewFolder},
    };
    for (const ToolButtonRow& row : kButtons) {
        auto* pButton = new QToolButton(this);
        pButton->setObjectName(QLatin1String(row.pszName));
        pButton->setToolTip(Tr(row.pszTip));
        pButton->setAccessibleName(pButton->toolTip());
        pButton->setIcon(style()->standardIcon(row.icon, nullptr, this));
        pButton->setAutoRaise(true);
        pTop->addWidget(pButton);
        (row.pButton != nullptr ? this->*row.pButton : m_pNewFolder) = pButton;
        // Nothing to go back, up or into until the first folder shows.
        pButton->setEnabled(false);
    }

    MakeList();

    auto* pNameLabel = new QLabel(Tr("File &name:"), this);
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(QStringLiteral("fileNameEdit"));
    pNameLabel->setBuddy(m_pName);
    auto* pTypeLabel = new QLabel(Tr("Files of type:"), this);
    auto* pTypes = new QComboBox(this);
    pTypes->setObjectName(QStringLiteral("fileTypeCombo"));
    pTypes->addItem(Tr("All Files (*)"));
    pTypeLabel->setBuddy(pTypes);
    // Plain buttons: a button box stands in the Tab order for its default button, so that Tab
    // from the type box went back to Save and never reached Cancel.
    m_pSave = new QPushButton(Tr("&Save"), this);
    m_pSave->setObjectName(QStringLiteral("saveButton"));
    m_pCancel = new QPushButton(QCoreApplication::translate("QPlatformTheme", "Cancel"), this);
    m_pCancel->setObjectName(QStringLiteral("cancelButton"));
    m_pSave->setDefault(true);
    m_pSave->setEnabled(false);
    auto* pButtons = new QVBoxLayout;
    pButtons->addWidget(m_pSave);
    pButtons->addWidget(m_pCancel);

    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(pLookInLabel, 0, 0);
    pGrid->addLayout(pTop, 0, 1, 1, 2);
    pGrid->addWidget(m_pView, 1, 0, 1, 3);
    pGrid->addWidget(pNameLabel, 2, 0);
    pGrid->addWidget(m_pName, 2, 1);
    pGrid->addWidget(pTypeLabel, 3, 0);
    pGrid->addWidget(pTypes, 3, 1);
    pGrid->addLayout(pButtons, 2, 2, 2, 1);
    // The line that says what a look-up waits for, below them all.
    m_pPending = std::make_unique<CPathLookUpPending>(this);
    // Tab goes round every control as they are seen, row by row: the name and Save, then the type
    // and Cancel. The tool buttons take Tab as the desktops' do.
    QWidget* const tabOrder[] = {m_pLookIn, m_pBack, m_pForward, m_pParent, m_pNewFolder,
                                 m_pView,   m_pName, m_pSave,    pTypes,    m_pCancel};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The toolkit's completer looks the typed path up on this thread; this one lists off it.
    auto* pCompleter = new CFolderCompleter(m_pName, [this] { return m_folder; });
    pCompleter->KeepClear(m_pSave);
    pCompleter->KeepClear(m_pCancel);
    m_pName->setCompleter(pCompleter);
    connect(m_pName, &QLineEdit::textChanged, this, [this] {
        EnableSave();
        UnmarkOtherFile();
    });
    connect(m_pSave, &QPushButton::clicked, this, &COutputFileDialog::accept);
    connect(m_pCancel, &QPushButton::clicked, this, &COutputFileDialog::reject);
    connect(m_pView, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { OnActivated(index); });
    connect(m_pView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
        // A file chosen in the list is the name; a folder is only entered. The row the list marks
        // as it takes the focus by Tab is not chosen.
        if (index.isValid() && !m_pModel->IsFolder(index) && m_pView->hasFocus() &&
            m_pView->selectionModel()->isRowSelected(index.row(), index.parent()))
            TakeListedName(index);
    });
    connect(m_pView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { OnContextMenu(at); });
    connect(m_pLookIn, &QComboBox::activated, this, [this](int index) {
        const QString folder = m_pLookIn->itemData(index).toString();
        m_pLookIn->setCurrentIndex(0); // the folder listed, until the one chosen answers
        EnterFolder(folder, m_pLookIn);
    });
    connect(m_pBack, &QToolButton::clicked, this, [this] { GoBack(1); });
    connect(m_pForward, &QToolButton::clicked, this, [this] { GoBack(-1); });
    connect(m_pParent, &QToolButton::clicked, this, [this] { EnterFolder(QFileInfo(m_folder).path(), m_pParent); });
    connect(m_pNewFolder, &QToolButton::clicked, this, [this] { NewFolder(); });
    m_pModel->SetOnListed([this](int nFirstNew) { OnListed(nFirstNew); });
    m_pShowHidden = new QAction(Tr("Show &hidden files"), this);
    m_pShowHidden->setObjectName(QStringLiteral("showHiddenAction"));
    m_pShowHidden->setCheckable(true);
    connect(m_pShowHidden, &QAction::toggled, this, [this](bool bShow) { m_pModel->SetShowHidden(bShow); });
    m_pNewFolderAction = new QAction(Tr("&New Folder"), this);
    m_pNewFolderAction->setObjectName(QStringLiteral("newFolderAction"));
    connect(m_pNewFolderAction, &QAction::triggered, this, [this] { NewFolder(); });
    AddKeys();

    // Opened at once, the name's file name offered to be typed over, on the name's folder once
    // it answers, as the toolkit's button does; on the home folder otherwise. A "~name" is a user
    // looked up, maybe on the network.
    m_opening = name;
    m_pName->setText(QFileInfo(name).fileName());
    OpenWhereNamed();
    m_pName->setFocus();
    m_pName->selectAll();
    const QFontMetrics metrics(font());
    resize(sizeHint().expandedTo(QSize(metrics.averageCharWidth() * 90, metrics.height() * 26)));
}

COutputFileDialog::~COutputFileDialog() = default;

void COutputFileDialog::OpenWhereNamed()
{
    const auto show = [this](const QString& folder) {
        m_history.assign(1, QDir::cleanPath(folder));
        m_at = 0;
        ShowFolder(m_history.back());
    };
    if (m_opening.isEmpty()) {
        show(CFolderCompleter::HomeFolder());
        return;
    }
    const QString offered = m_pName->text();
    auto pWhole = std::make_shared<QString>();
    LookUp(
        [pWhole, name = m_opening] {
            const QString path = CFolderCompleter::WholeName(name, CFolderCompleter::HomeFolder());
            if (IsFolder(QFileInfo(path).path()))
                *pWhole = path;
        },
        m_opening, nullptr,
        [this, pWhole, offered, show] {
            if (pWhole->isEmpty()) {
                // No such folder: its file name is no longer offered, unless typed over.
                if (m_pName->text() == offered)
                    m_pName->clear();
                show(CFolderCompleter::HomeFolder());
                return;
            }
            m_select = QFileInfo(*pWhole).fileName();
            show(QFileInfo(*pWhole).path());
        },
        FolderOf(QDir::isAbsolutePath(m_opening) || m_opening.startsWith(QLatin1Char('~'))
                     ? m_opening
                     : CFolderCompleter::HomeFolder() + "/" + m_opening));
}

QStringList COutputFileDialog::selectedFiles() const
{
    return m_chosen.isEmpty() ? QStringList() : QStringList{m_chosen};
}

void COutputFileDialog::accept()
{
    // Its look-up already pending, or another one: Save is disabled, and so is Enter.
    if (m_bLooking || m_history.empty())
        return;
    const QString typed = TypedName();
    if (typed.isEmpty())
        return;
    struct Typed {
        QString whole;
        FolderLook look = FolderLook::kNoFolder;
    };
    // What the name is: a folder is entered, anything else is the choice. The folder it would be
    // made in is looked at too, as the print dialog will.
    const QString told = QDir::isAbsolutePath(typed) || typed.startsWith(QLatin1Char('~')) ? typed
                                                                                           : m_folder + "/" + typed;
    auto answer = std::make_shared<Typed>();
    m_enteredAgain.clear();
    LookUp(
        [answer, typed, base = m_folder] {
            answer->whole = CFolderCompleter::WholeName(typed, base);
            answer->look = LookAtFolder(answer->whole);
            IsFolder(QFileInfo(answer->whole).path());
        },
        told, m_pSave,
        [this, answer, shown = m_pName->text()] {
            const QString entered = std::exchange(m_enteredAgain, QString());
            if (answer->look == FolderLook::kClosedFolder) {
                TellClosed(answer->whole);
                return;
            }
            if (answer->look == FolderLook::kLoop) {
                TellLoop(answer->whole);
                return;
            }
            if (answer->look == FolderLook::kFolder) {
                Record(QDir::cleanPath(answer->whole));
                // What was typed after the folder's name meanwhile is the name in the folder
                // entered.
                if (m_pName->text().startsWith(shown))
                    m_pName->setText(m_pName->text().mid(shown.size()));
                return;
            }
            // Another name typed meanwhile is another choice: Save again takes it, and so does an
            // Enter pressed on it while this one was looked up.
            if (m_pName->text() != shown) {
                if (!entered.isEmpty() && entered == m_pName->text())
                    accept();
                return;
            }
            m_chosen = answer->whole;
            QDialog::accept();
        },
        FolderOf(told));
}

void COutputFileDialog::WhenMayShow(const QString& folder, QWidget* pControl, std::function<void()> fnShow)
{
    // Keyed by the folder: asked for again (Back, Parent) while its look-up has not returned, it
    // starts no other thread on the same mount.
    auto look = std::make_shared<FolderLook>();
    LookUp([look, folder] { *look = LookAtFolder(folder); }, folder, pControl,
           [this, look, folder, fn = std::move(fnShow)] {
               if (*look == FolderLook::kClosedFolder)
                   TellClosed(folder);
               if (*look == FolderLook::kFolder)
                   fn();
           });
}

void COutputFileDialog::LookUp(std::function<void()> fnWork, const QString& path, QWidget* pControl,
                               std::function<void()> fnAnswered, const QString& waitedOn)
{
    m_bLooking = true;
    m_pLookingFor = pControl;
    if (pControl != nullptr)
        pControl->setEnabled(false);
    EnableSave();
    m_pPending->Start(
        [fn = std::move(fnWork)] {
            if (void (*pfnSeam)() = g_pfnSeam.load())
                pfnSeam();
            fn();
        },
        KeyOf(path), KeyOf(waitedOn.isEmpty() ? path : waitedOn), [this, fn = std::move(fnAnswered)](bool bAnswered) {
            EndLooking();
            if (bAnswered)
                fn();
        });
}

void COutputFileDialog::EndLooking()
{
    m_bLooking = false;
    if (QWidget* pControl = m_pLookingFor.data())
        pControl->setEnabled(true);
    m_pLookingFor = nullptr;
    EnableSave();
    // Where the control's state depends on the folder shown, it is set again.
    if (!m_history.empty()) {
        m_pBack->setEnabled(m_at > 0);
        m_pForward->setEnabled(m_at + 1 < m_history.size());
        m_pParent->setEnabled(m_folder != QLatin1String("/"));
    }
}

void COutputFileDialog::EnableSave() { m_pSave->setEnabled(!m_bLooking && !m_pName->text().isEmpty()); }

void COutputFileDialog::UnmarkOtherFile()
{
    // A file marked in the list, offered or chosen there, is not the one the name now names: a
    // user who typed over it must not take it for the file about to be replaced.
    const QModelIndexList marked = m_pView->selectionModel()->selectedRows(CFolderListModel::kName);
    if (std::any_of(marked.begin(), marked.end(), [this](const QModelIndex& at) {
            return !m_pModel->IsFolder(at) && at.data().toString() != m_pName->text();
        }))
        m_pView->selectionModel()->clearSelection();
}

void COutputFileDialog::keyPressEvent(QKeyEvent* pEvent)
{
    // Enter while Save's look-up is pending (Save disabled) is kept with the name it was pressed
    // on: should the name have changed to that one when the answer comes, it is Save's for it.
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    if (bEnter && (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_bLooking &&
        m_pLookingFor == m_pSave) {
        m_enteredAgain = m_pName->text();
        pEvent->accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void COutputFileDialog::done(int result)
{
    // Closed while a look-up is pending: its answer, whenever it comes, is dropped.
    if (m_pPending->IsPending()) {
        m_pPending->Drop();
        EndLooking();
    }
    QDialog::done(result);
}

void COutputFileDialog::EnterFolder(const QString& folder, QWidget* pControl)
{
    if (m_bLooking || folder.isEmpty())
        return;
    WhenMayShow(folder, pControl, [this, folder] { Record(QDir::cleanPath(folder)); });
}

void COutputFileDialog::Record(const QString& folder)
{
    if (folder != m_folder) {
        m_history.resize(m_at + 1);
        m_history.push_back(folder);
        m_at = m_history.size() - 1;
    }
    ShowFolder(folder);
}

void COutputFileDialog::GoBack(int nSteps)
{
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(m_at) - nSteps;
    if (m_bLooking || at < 0 || at >= static_cast<std::ptrdiff_t>(m_history.size()))
        return;
    const QString folder = m_history[static_cast<std::size_t>(at)];
    WhenMayShow(folder, nSteps > 0 ? m_pBack : m_pForward, [this, at, folder] {
        m_at = static_cast<std::size_t>(at);
        ShowFolder(folder);
    });
}

void COutputFileDialog::ShowFolder(const QString& folder)
{
    // Another folder shown leaves a new folder with the name it has.
    if (folder != m_folder)
        EndNaming();
    // Out to a folder above, whichever way (Up, Back, the look-in box, a path typed), the folder
    // on the way from the one left is chosen there, as on the desktops: Enter goes back in.
    const QString above = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (folder != m_folder && m_folder.startsWith(above))
        m_select = m_folder.mid(above.size()).section(QLatin1Char('/'), 0, 0);
    if (folder != m_folder || !m_pModel->IsListed())
        m_pModel->SetFolder(folder);
    m_folder = folder;
    // The box offers the folder, those it is in, and the home folder.
    const QSignalBlocker quiet(m_pLookIn);
    m_pLookIn->clear();
    QStringList folders = FolderAndParents(folder);
    if (!folders.contains(CFolderCompleter::HomeFolder()))
        folders.push_back(CFolderCompleter::HomeFolder());
    for (const QString& each : folders)
        m_pLookIn->addItem(style()->standardIcon(QStyle::SP_DirIcon, nullptr, this), QDir::toNativeSeparators(each),
                           each);
    m_pLookIn->setCurrentIndex(0);
    m_pBack->setEnabled(m_at > 0);
    m_pForward->setEnabled(m_at + 1 < m_history.size());
    m_pParent->setEnabled(folder != QLatin1String("/"));
    m_pNewFolder->setEnabled(true);
}

void COutputFileDialog::OnListed(int nFirstNew)
{
    if (nFirstNew >= 0) {
        // A folder just made or come out of, else the name in the name field, is chosen in a new
        // listing, in whichever of its parts it comes.
        const QString wanted = !m_select.isEmpty() ? m_select : m_pName->text();
        const QModelIndex at = wanted.isEmpty() ? QModelIndex() : m_pModel->IndexOf(wanted, nFirstNew);
        if (at.isValid()) {
            m_pView->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
            m_pView->scrollTo(at);
        }
        if (at.isValid() || m_pModel->IsListed())
            m_select.clear();
    } else if (m_pView->currentIndex().isValid()) {
        // Sorted again, the rows chosen stay chosen; the current one stays in sight.
        m_pView->scrollTo(m_pView->currentIndex());
    }
    // The new folder's name is edited in its row; a new listing took the editor away.
    if (!m_made.isEmpty() && !IsNaming())
        StartNaming();
}

void COutputFileDialog::OnActivated(const QModelIndex& index)
{
    if (m_bLooking || !index.isValid())
        return;
    if (m_pModel->IsFolder(index)) {
        // The list keeps the focus and takes its keys meanwhile: Enter again waits for this one.
        EnterFolder(m_pModel->PathOf(index), nullptr);
        return;
    }
    TakeListedName(index);
    accept();
}

void COutputFileDialog::OnContextMenu(const QPoint& at)
{
    // Shown without a loop of its own: the dialog's own loop takes its choice.
    auto* pMenu = new QMenu(this);
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    m_pShowHidden->setChecked(m_pModel->ShowsHidden());
    pMenu->addAction(m_pShowHidden);
    pMenu->addSeparator();
    pMenu->addAction(m_pNewFolderAction);
    pMenu->popup(m_pView->viewport()->mapToGlobal(at));
}

void COutputFileDialog::NewFolder()
{
    if (m_bLooking || m_history.empty())
        return;
    EndNaming();
    QString base = Tr("&New Folder");
    base.remove(QLatin1Char('&'));
    struct Made {
        QString name;
        int nError = 0;
    };
    // The first of "New Folder", "New Folder 2", ... that is free.
    auto made = std::make_shared<Made>();
    LookUp(
        [made, folder = m_folder, base] {
            for (int n = 1; n < 1000; ++n) {
                const QString name = n == 1 ? base : QStringLiteral("%1 %2").arg(base).arg(n);
                if (::mkdir(QFile::encodeName(folder + "/" + name).constData(), 0777) == 0) {
                    made->name = name;
                    return;
                }
                if (errno != EEXIST) {
                    made->nError = errno;
                    return;
                }
            }
            made->nError = EEXIST;
        },
        m_folder, m_pNewFolder, [this, made] { OnFolderMade(made->name, made->nError); });
}

void COutputFileDialog::OnFolderMade(const QString& name, int nError)
{
    if (name.isEmpty()) {
        if (nError == EACCES || nError == EPERM || nError == EROFS)
            CPrintDialogBox::Warn(this, windowTitle(), Tr("You may not add files to the folder %1.").arg(m_folder));
        return;
    }
    // Put in the list at once and its name opened there for editing, as on the desktops: a folder
    // of 300,000 files takes seconds to read again, and the name typed meanwhile went nowhere.
    const bool bAdded = m_pModel->Add(name).isValid();
    m_madeIn = m_folder;
    m_made = name;
    m_naming = name;
    if (bAdded) {
        StartNaming();
        return;
    }
    m_select = name;
    m_pModel->Refresh();
}

void COutputFileDialog::TakeListedName(const QModelIndex& index)
{
    m_listedName = {index.siblingAtColumn(CFolderListModel::kName).data().toString(),
                    QFileInfo(m_pModel->PathOf(index)).fileName()};
    m_pName->setText(m_listedName.first);
}

QString COutputFileDialog::TypedName() const
{
    // A name shown with U+FFFD for bytes that are not UTF-8 is, chosen from the list, the very file
    // listed, not a new one of that text.
    const QString typed = m_pName->text();
    return !typed.isEmpty() && typed == m_listedName.first ? m_listedName.second : typed;
}

void COutputFileDialog::TellLoop(const QString& path)
{
    if (!CSessionEnd::IsEnding())
        CPrintDialogBox::Warn(this, windowTitle(), Tr("The links at %1 go round in a circle.").arg(path));
}

void KpSetOutputFileDialogSeam(void (*pfnSeam)()) { g_pfnSeam = pfnSeam; }

void COutputFileDialog::TellClosed(const QString& folder)
{
    if (!CSessionEnd::IsEnding())
        CPrintDialogBox::Warn(this, windowTitle(), Tr("You may not open the folder %1.").arg(folder));
}

void COutputFileDialog::showEvent(QShowEvent* pEvent)
{
    // Closed before the folder it opens on answered, and shown again: it looks again.
    if (m_history.empty() && !m_bLooking)
        OpenWhereNamed();
    QDialog::showEvent(pEvent);
    FitColumns();
    FitRows();
}
