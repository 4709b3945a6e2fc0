// The "..." file dialog's keys, as the desktops' file dialogs take them, and the naming of a folder
// just made, in its row of the list.

#include "platform/ui/impl/COutputFileDialog.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CPrintDialogBox.h"
#include "platform/ui/impl/CFolderListModel.h"
#include "platform/ui/impl/KpControlClasses.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QTableView>
#include <QToolButton>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

QString Tr(const char* pszEnglish) { return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(pszEnglish))); }

// The style marks the default button and the one with the focus with the same outline, so Save
// looked alike with the focus and without: a dotted frame inside the button, drawn once the
// focus moves by the keyboard, as the style draws its other focus marks, tells it.
class KpFocusMarkStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* pOption, QPainter* pPainter,
                     const QWidget* pWidget) const override
    {
        QProxyStyle::drawControl(element, pOption, pPainter, pWidget);
        if (element != CE_PushButton || !pOption->state.testFlag(State_HasFocus) ||
            !pOption->state.testFlag(State_KeyboardFocusChange))
            return;
        const QRect inside = subElementRect(SE_PushButtonFocusRect, pOption, pWidget).adjusted(1, 1, -2, -2);
        pPainter->save();
        QPen pen(pOption->palette.color(QPalette::ButtonText), 1, Qt::DotLine);
        pPainter->setPen(pen);
        pPainter->setBrush(Qt::NoBrush);
        pPainter->drawRect(inside);
        pPainter->restore();
    }
};

// The keys that go up, back and forward anywhere in the dialog, each as its button does.
struct FolderKey {
    QKeyCombination keys;
    QToolButton* COutputFileDialog::*pButton;
};

// What a refused name is told with: the program's own words for the cause, about the new name's
// whole path, the name alone, or the folder it is in.
enum class Told { kPath, kName, kFolder };
struct Refusal {
    int nError;
    const char* pszText;
    Told told;
};
constexpr Refusal kRefusals[] = {
    {EEXIST, "%1 already exists.", Told::kPath},
    {ENOTEMPTY, "%1 already exists.", Told::kPath},
    {EACCES, "You may not add files to the folder %1.", Told::kFolder},
    {EPERM, "You may not add files to the folder %1.", Told::kFolder},
    {EROFS, "%1 is on a disk that can only be read.", Told::kFolder},
    {ENAMETOOLONG, "The name %1 is too long.", Told::kName},
    {ENOENT, "The folder %1 does not exist.", Told::kFolder},
};

// Renames the folder made, never over an entry that exists (a plain rename replaces an empty
// folder of that name); 0 or the error.
int RenameMade(const QString& from, const QString& to)
{
    const QByteArray fromName = QFile::encodeName(from);
    const QByteArray toName = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, fromName.constData(), AT_FDCWD, toName.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system that cannot keep what exists in the rename itself: looked at first.
    struct stat st {};
    if (::lstat(toName.constData(), &st) == 0)
        return EEXIST;
    return ::rename(fromName.constData(), toName.constData()) == 0 ? 0 : errno;
}

} // namespace

void COutputFileDialog::AddKeys()
{
    for (QPushButton* pButton : {m_pSave, m_pCancel})
        pButton->setStyle(KpSharedObject<KpFocusMarkStyle>());
    m_pView->installEventFilter(this);
    const FolderKey kKeys[] = {
        {Qt::AltModifier | Qt::Key_Up, &COutputFileDialog::m_pParent},
        {Qt::AltModifier | Qt::Key_Left, &COutputFileDialog::m_pBack},
        {Qt::AltModifier | Qt::Key_Right, &COutputFileDialog::m_pForward},
    };
    for (const FolderKey& key : kKeys) {
        auto* pAction = new QAction(this);
        pAction->setShortcut(key.keys);
        addAction(pAction);
        // As the button, and only when it may be pressed: nothing above the root, no history.
        connect(pAction, &QAction::triggered, this, [this, pButton = key.pButton] {
            if (m_made.isEmpty() && (this->*pButton)->isEnabled())
                (this->*pButton)->click();
        });
    }
}

bool COutputFileDialog::OnListKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // The row with the list's focus mark, chosen or not: a folder is entered and a file is the
        // choice (the list's own answer, its row activated and then Save's for the name field's
        // name, printed into the folder). With no row, Enter is Save's.
        const QModelIndex at = m_pView->currentIndex();
        if (!at.isValid())
            return false;
        OnActivated(at);
        return true;
    }
    case Qt::Key_Backspace:
        if (m_pParent->isEnabled())
            m_pParent->click();
        return true;
    case Qt::Key_Home:
    case Qt::Key_End: {
        // The first or the last row, as in a list of files: the table's own keys go to the first or
        // the last column of the row.
        QKeyEvent toRow(QEvent::KeyPress, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(m_pView, &toRow);
        return true;
    }
    default:
        return false;
    }
}

bool COutputFileDialog::FindTyped(const QKeyEvent& key)
{
    const QString text = key.text();
    if (text.isEmpty() || !text.front().isPrint() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
        return false;
    // Letters typed together are joined by when they were typed, not when they are taken up: the
    // window may take them up late, while a large list's details come, and the view's own search
    // split "star 5" in two. A key made without its time is taken as typed when taken up.
    static const QElapsedTimer s_clock = [] {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }();
    const qint64 msAt = key.timestamp() != 0 ? static_cast<qint64>(key.timestamp()) : s_clock.elapsed();
    const bool bNew = m_found.isEmpty() || msAt - m_msFoundAt > QApplication::keyboardInputInterval();
    m_found = bNew ? text : m_found + text;
    m_msFoundAt = msAt;
    // As the view's own: from the current row, or the row after it for a new search and for one
    // letter typed again and again, which goes on to the next name it begins.
    const int nRows = m_pModel->rowCount();
    if (nRows == 0)
        return true;
    const QModelIndex current = m_pView->currentIndex();
    const bool bOneLetter = m_found.count(m_found.back()) == m_found.size();
    const int nFrom = !current.isValid() ? 0 : bNew || bOneLetter ? (current.row() + 1) % nRows : current.row();
    const QModelIndexList found =
        m_pModel->match(m_pModel->index(nFrom, CFolderListModel::kName), Qt::DisplayRole,
                        bOneLetter ? m_found.right(1) : m_found, 1, Qt::MatchStartsWith | Qt::MatchWrap);
    if (!found.isEmpty())
        m_pView->setCurrentIndex(found.front());
    return true;
}

bool COutputFileDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pView && pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        const Qt::KeyboardModifiers modifiers = pKey->modifiers() & ~Qt::KeypadModifier;
        if ((modifiers == Qt::NoModifier && OnListKey(pKey->key())) || FindTyped(*pKey))
            return true;
    }
    if (pWatched == m_pNamingEdit && pEvent->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(pEvent)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: TakeName(); return true;
        case Qt::Key_Escape: EndNaming(); return true;
        default: break;
        }
    }
    // Another control chosen (a click, Tab) leaves the name as it is; a box or menu over the
    // dialog, or another window, does not. Nor does the list hiding the editor (its row scrolled
    // out of sight, or the list put in again), which passes the focus on: the editor takes it back
    // as it shows again, or a new one opens in its row.
    if (pWatched == m_pNamingEdit && pEvent->type() == QEvent::FocusOut && !m_bLooking) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(pEvent)->reason();
        if (!m_pNamingEdit->isVisible())
            m_bNamingHidden = true;
        else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            EndNaming();
    }
    if (pWatched == m_pNamingEdit && pEvent->type() == QEvent::Show && std::exchange(m_bNamingHidden, false))
        m_pNamingEdit->setFocus(Qt::OtherFocusReason);
    return QDialog::eventFilter(pWatched, pEvent);
}

bool COutputFileDialog::IsNaming() const
{
    const QModelIndex at = m_folder == m_madeIn ? m_pModel->IndexOf(m_made) : QModelIndex();
    return !m_pNamingEdit.isNull() && at.isValid() && m_pView->indexWidget(at) == m_pNamingEdit;
}

void COutputFileDialog::StartNaming()
{
    const QModelIndex at = m_folder == m_madeIn ? m_pModel->IndexOf(m_made) : QModelIndex();
    if (!at.isValid()) {
        // Its row may come in a later part of the listing.
        if (m_folder != m_madeIn || m_pModel->IsListed())
            EndNaming();
        return;
    }
    // One the list took away is let go; the new one goes on with the text typed in it.
    if (QLineEdit* pOld = std::exchange(m_pNamingEdit, nullptr)) {
        pOld->removeEventFilter(this);
        pOld->deleteLater();
    }
    m_bNamingHidden = false;
    auto* pEdit = new QLineEdit(m_naming);
    pEdit->setObjectName(QStringLiteral("newFolderNameEdit"));
    connect(pEdit, &QLineEdit::textChanged, this, [this](const QString& text) { m_naming = text; });
    pEdit->installEventFilter(this);
    m_pView->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_pView->setIndexWidget(at, pEdit);
    m_pView->scrollTo(at);
    m_pNamingEdit = pEdit;
    // The name made is offered to be typed over; a name being typed goes on where it was.
    if (m_naming == m_made)
        pEdit->selectAll();
    pEdit->setFocus(Qt::OtherFocusReason);
}

void COutputFileDialog::EndNaming()
{
    QLineEdit* pEdit = std::exchange(m_pNamingEdit, nullptr);
    const QModelIndex at = m_folder == m_madeIn ? m_pModel->IndexOf(m_made) : QModelIndex();
    m_madeIn.clear();
    m_made.clear();
    m_naming.clear();
    m_bNamingHidden = false;
    if (pEdit == nullptr)
        return;
    // Deleted later: a key to the editor may be what ends it.
    pEdit->removeEventFilter(this);
    // The dialog's focus, whether or not it is the active window (a box over it) just now.
    if (focusWidget() == pEdit)
        m_pView->setFocus(Qt::OtherFocusReason);
    pEdit->hide();
    if (at.isValid() && m_pView->indexWidget(at) == pEdit)
        m_pView->setIndexWidget(at, nullptr);
    else
        pEdit->deleteLater();
}

void COutputFileDialog::TakeName()
{
    const QString name = m_naming;
    if (name.isEmpty() || name == m_made) {
        EndNaming();
        return;
    }
    if (m_bLooking)
        return;
    const QString folder = m_madeIn;
    const QString made = m_made;
    const QString to = folder + "/" + name;
    // What the user is told of a name refused, and the name kept in its editor for another try.
    const auto refused = [this](const QString& told) {
        CPrintDialogBox::Warn(this, windowTitle(), told);
        if (m_made.isEmpty())
            return;
        if (m_pNamingEdit.isNull()) {
            StartNaming();
        } else {
            m_pNamingEdit->setFocus(Qt::OtherFocusReason);
            m_pNamingEdit->selectAll();
        }
    };
    if (name.contains(QLatin1Char('/'))) {
        refused(Tr("A name cannot contain a slash (/)."));
        return;
    }
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        refused(Tr("%1 already exists.").arg(to));
        return;
    }
    auto pError = std::make_shared<int>(0);
    LookUp([pError, from = folder + "/" + made, to] { *pError = RenameMade(from, to); }, to, nullptr,
           [this, pError, folder, made, name, to, refused] {
               if (*pError != 0) {
                   QString told = Tr("%1 cannot be written.").arg(to);
                   for (const Refusal& refusal : kRefusals)
                       if (refusal.nError == *pError)
                           told = Tr(refusal.pszText)
                                      .arg(refusal.told == Told::kPath   ? to
                                           : refusal.told == Told::kName ? name
                                                                         : folder);
                   refused(told);
                   return;
               }
               if (m_made == made && m_madeIn == folder)
                   EndNaming();
               if (m_folder != folder)
                   return;
               // Moved to its place in the list at once; read again where the list is not whole.
               // Its row leaves the list on the way, and the list's focus mark, left on the next
               // row, would choose a file there for the name field.
               m_pView->selectionModel()->clear();
               if (const QModelIndex at = m_pModel->Rename(made, name); at.isValid()) {
                   m_pView->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                                       QItemSelectionModel::Rows);
                   m_pView->scrollTo(at);
                   return;
               }
               m_select = name;
               m_pModel->Refresh();
           });
}
