#include "platform/ui/impl/CFolderCompleter.h"

#include "platform/sys/DataPaths.h"
#include "platform/ui/CPathLookUp.h"
#include "platform/ui/impl/CFolderListModel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <pwd.h>

namespace {

constexpr int kPollMs = 20;

// What a listing's look-up is known by, apart from the look-ups of other kinds.
const QString kKeyKind = QStringLiteral("folder list ");

// A folder's entries, a folder told by the folder's own entry for it; links are not followed (one
// into a mount that does not answer would hold the listing), nor is any entry looked at. Nothing
// when it cannot be read.
CFolderListModel::Entries Entries(const QString& folder)
{
    CFolderListModel::Entries entries;
    DIR* pDir = ::opendir(QFile::encodeName(folder).constData());
    if (pDir == nullptr)
        return entries;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string_view name = pEntry->d_name;
        if (name == "." || name == "..")
            continue;
        CFolderListModel::Entry entry;
        entry.name = QFile::decodeName(pEntry->d_name);
        entry.bFolder = pEntry->d_type == DT_DIR;
        entries.push_back(std::move(entry));
    }
    ::closedir(pDir);
    return entries;
}

// The folder a typed folder part names, as one string to compare and key by: a "~" is left to the
// listing's thread, a relative part is in the base folder. It ends with a "/".
QString FolderOf(const QString& folderPart, const QString& base)
{
    const bool bWhole = folderPart.startsWith('~') || QDir::isAbsolutePath(folderPart);
    QString folder = QDir::cleanPath(bWhole ? folderPart : base + "/" + folderPart);
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

// A row shows the entry's name, a folder's with its "/": the folder part before it is the field's
// already, and a deep one would leave only the name's end in sight.
class KpEntryNameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        QString text = QStyledItemDelegate::displayText(value, locale);
        const qsizetype slash = text.lastIndexOf('/', text.endsWith('/') ? -2 : -1);
        return text.mid(slash + 1);
    }
};

// Whether a click on the widget does something there: a control that takes the keyboard on a
// click or by Tab, or a button.
bool TakesClicks(const QWidget& widget)
{
    return widget.focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(&widget) != nullptr;
}

QRect GlobalRect(const QWidget& widget) { return {widget.mapToGlobal(QPoint(0, 0)), widget.size()}; }

} // namespace

// What a listing's thread hands back; the thread holds it too, and may outlive the completer.
struct CFolderCompleter::Listing {
    Folder wanted;
    QString base;
    QLocale locale;
    std::mutex mutex;
    QStringList entries;
};

CFolderCompleter::CFolderCompleter(QLineEdit* pField, std::function<QString()> fnBase)
    : QCompleter(pField), m_pField(pField), m_fnBase(std::move(fnBase)), m_pPoll(new QTimer(this))
{
    setModel(&m_model);
    // In the file list's order, which the completer cannot look an entry up in by halving.
    setModelSorting(QCompleter::UnsortedModel);
    // As type-to-find in the file list finds a name: "cha" offers "Charts/".
    setCaseSensitivity(Qt::CaseInsensitive);
    QAbstractItemView* pList = popup();
    // The toolkit's list is a popup: it takes the keyboard and the mouse, and a click elsewhere
    // only closes it. This one stands beside the field as a tip does and takes neither; the field
    // keeps the keys and hands it those it moves by. It belongs to the field: the toolkit's has no
    // parent, so that a modal dialog blocked its clicks and one on a row did nothing.
    pList->setParent(pField, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    pList->setAttribute(Qt::WA_ShowWithoutActivating);
    pList->setFocusPolicy(Qt::NoFocus);
    if (auto* pListView = qobject_cast<QListView*>(pList)) {
        pListView->setUniformItemSizes(true); // 100,000 rows are not measured one by one
        pListView->setTextElideMode(Qt::ElideMiddle); // a long name keeps its start and its end
    }
    pList->setItemDelegate(new KpEntryNameDelegate(pList));
    pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // whole rows, the names elided instead
    pField->installEventFilter(this);
    m_pList = pList;
    pList->installEventFilter(this); // where it opens
    connect(m_pPoll, &QTimer::timeout, this, [this] { Poll(); });
    connect(pField, &QLineEdit::textEdited, this, [this](const QString& text) { OnTyped(text); });
    // A folder chosen from the list offers its own entries next.
    connect(this, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& text) { OnTyped(text); });
}

CFolderCompleter::~CFolderCompleter() = default;

QString CFolderCompleter::FolderPart(const QString& typed)
{
    const qsizetype slash = typed.lastIndexOf('/');
    return slash < 0 ? QString() : typed.left(slash + 1);
}

QString CFolderCompleter::HomeFolder() { return QFile::decodeName(QByteArray(GetHomeFolder().Str().c_str())); }

QString CFolderCompleter::WholeName(const QString& typed, const QString& base)
{
    if (typed.startsWith('~')) {
        const qsizetype slash = typed.indexOf('/');
        const QString user = typed.mid(1, slash < 0 ? -1 : slash - 1);
        const QString rest = slash < 0 ? QString() : typed.mid(slash);
        if (user.isEmpty())
            return HomeFolder() + rest;
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* pFound = nullptr;
        if (::getpwnam_r(QFile::encodeName(user).constData(), &entry, buffer.data(), buffer.size(), &pFound) == 0 &&
            pFound != nullptr)
            return QFile::decodeName(pFound->pw_dir) + rest;
    }
    if (QDir::isAbsolutePath(typed))
        return typed;
    return base + "/" + typed;
}

void CFolderCompleter::Taken()
{
    m_bTaken = true;
    HideList();
}

bool CFolderCompleter::IsListing() const { return m_pPoll->isActive(); }

void CFolderCompleter::KeepClear(QWidget* pWidget) { m_keepClear.emplace_back(pWidget); }

std::optional<QRect> CFolderCompleter::ClearPlace(const std::vector<QRect>& controls) const
{
    const QAbstractItemView* pList = m_pList;
    const QRect field = GlobalRect(*m_pField);
    const QRect at = pList->geometry(); // where the toolkit put it: its left and width are kept
    const QScreen* pScreen = m_pField->screen();
    const QRect screen = pScreen != nullptr ? pScreen->availableGeometry() : QRect(field.left(), 0, 1, 1 << 20);
    // The free stretch below the field and the one above, up to the first control in the list's way.
    int below = screen.bottom() + 1;
    int above = screen.top() - 1;
    for (const QRect& control : controls) {
        if (control.right() < at.left() || control.left() > at.right())
            continue;
        if (control.top() > field.bottom())
            below = std::min(below, control.top());
        else if (control.bottom() < field.top())
            above = std::max(above, control.bottom());
    }
    // Whole rows only: a row cut in half shows neither its name nor that more follow.
    const int rowHeight = std::max(1, pList->sizeHintForRow(0));
    const int frame = 2 * pList->frameWidth();
    const auto rowsIn = [&](int height) { return std::max(0, (height - frame) / rowHeight); };
    const int wanted = std::min(pList->model() != nullptr ? pList->model()->rowCount() : 0, maxVisibleItems());
    const int rowsBelow = std::min(wanted, rowsIn(below - field.bottom() - 1));
    const int rowsAbove = std::min(wanted, rowsIn(field.top() - above - 1));
    if (std::max(rowsBelow, rowsAbove) == 0)
        return std::nullopt;
    // Below, as the toolkit's list opens, unless above holds more of it.
    if (rowsBelow >= rowsAbove)
        return QRect(at.left(), field.bottom() + 1, at.width(), rowsBelow * rowHeight + frame);
    const int height = rowsAbove * rowHeight + frame;
    return QRect(at.left(), field.top() - height, at.width(), height);
}

void CFolderCompleter::PlaceList()
{
    // Every control of the field's window a click may be meant for: the list stands over none.
    std::vector<QRect> keepClear;
    for (const QPointer<QWidget>& pWidget : m_keepClear) {
        if (pWidget != nullptr && pWidget->isVisible())
            keepClear.push_back(GlobalRect(*pWidget));
    }
    std::vector<QRect> controls = keepClear;
    for (const QWidget* pWidget : m_pField->window()->findChildren<QWidget*>()) {
        if (pWidget != m_pField && !pWidget->isWindow() && pWidget->isVisible() && pWidget->isEnabled() &&
            TakesClicks(*pWidget) && !pWidget->isAncestorOf(m_pField) && !m_pField->isAncestorOf(pWidget))
            controls.push_back(GlobalRect(*pWidget));
    }
    // Where no row fits between them, over the controls but clear of the ones it was told of.
    std::optional<QRect> place = ClearPlace(controls);
    if (!place)
        place = ClearPlace(keepClear);
    if (place && *place != m_pList->geometry())
        m_pList->setGeometry(*place);
}

void CFolderCompleter::OnTyped(const QString& text)
{
    m_bTaken = false;
    m_wanted.part = FolderPart(text);
    m_wanted.folder = FolderOf(m_wanted.part, m_fnBase ? m_fnBase() : QDir::currentPath());
    if (m_pRunning)
        m_pPoll->start(kPollMs); // the one under way first
    else if (m_wanted != m_listed && !IsStuck(m_wanted.folder))
        StartListing();
}

bool CFolderCompleter::IsStuck(const QString& folder)
{
    std::erase_if(m_stuck, [](const Stuck& stuck) { return stuck.pLookUp->IsAnswered(); });
    // A folder in one that does not answer is reached through it.
    return std::any_of(m_stuck.begin(), m_stuck.end(),
                       [&folder](const Stuck& stuck) { return folder.startsWith(stuck.folder); });
}

void CFolderCompleter::StartListing()
{
    auto pListing = std::make_shared<Listing>();
    pListing->wanted = m_wanted;
    pListing->base = m_fnBase ? m_fnBase() : QDir::currentPath();
    pListing->locale = AfxProgramLocale();
    m_pRunning = pListing;
    // Keyed by the folder: a folder that does not answer holds one thread, however often typed.
    m_pLookUp = std::make_shared<CPathLookUp>(
        [pListing] {
            CFolderListModel::Entries entries = Entries(WholeName(pListing->wanted.part, pListing->base));
            CFolderListModel::Sort(entries, CFolderListModel::kName, Qt::AscendingOrder, pListing->locale);
            QStringList names;
            names.reserve(static_cast<qsizetype>(entries.size()));
            for (const CFolderListModel::Entry& entry : entries)
                names.push_back(pListing->wanted.part + entry.name + (entry.bFolder ? "/" : ""));
            const std::lock_guard lock(pListing->mutex);
            pListing->entries = std::move(names);
        },
        QFile::encodeName(kKeyKind + m_wanted.folder).toStdString());
    m_pPoll->start(kPollMs);
}

bool CFolderCompleter::MayShowList() const
{
    // Not over another window, nor once the user has gone on: the field still has the keyboard
    // and its window is the one in front.
    const QWidget* pModal = QApplication::activeModalWidget();
    return !m_bTaken && m_pField->isVisible() && m_pField->isEnabled() && m_pField->hasFocus() &&
           m_pField->completer() == this && !m_pField->text().isEmpty() &&
           FolderPart(m_pField->text()) == m_wanted.part && (pModal == nullptr || pModal == m_pField->window()) &&
           QApplication::activePopupWidget() == nullptr;
}

void CFolderCompleter::Poll()
{
    if (m_pRunning) {
        if (m_pLookUp->IsAnswered()) {
            if (m_pRunning->wanted == m_wanted) {
                {
                    const std::lock_guard lock(m_pRunning->mutex);
                    m_model.setStringList(m_pRunning->entries);
                }
                m_listed = m_wanted;
                if (MayShowList()) {
                    // The list closes when its window moves or goes behind another.
                    if (m_pWatchedWindow != m_pField->window()) {
                        m_pWatchedWindow = m_pField->window();
                        m_pWatchedWindow->installEventFilter(this);
                    }
                    setCompletionPrefix(m_pField->text());
                    complete();
                }
            }
        } else if (m_pLookUp->IsOverdue()) {
            m_stuck.push_back({m_pRunning->wanted.folder, m_pLookUp}); // that folder offers nothing
        } else {
            return;
        }
        m_pRunning.reset();
        m_pLookUp.reset();
    }
    if (m_wanted != m_listed && !IsStuck(m_wanted.folder))
        StartListing();
    else
        m_pPoll->stop();
}

void CFolderCompleter::HideList()
{
    if (popup()->isVisible())
        popup()->hide();
}

bool CFolderCompleter::OnFieldKey(QKeyEvent& key)
{
    QAbstractItemView* pList = popup();
    const bool bEnter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    if (!pList->isVisible()) {
        m_bTaken = m_bTaken || bEnter; // the name goes to the dialog as it stands
        return false;
    }
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QCoreApplication::sendEvent(pList, &key);
        return true;
    case Qt::Key_Escape:
        HideList(); // the first Escape closes the list, not the dialog
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        HideList();
        if (pList->currentIndex().isValid()) { // the row moved to is in the field already
            OnTyped(m_pField->text());
            return true;
        }
        m_bTaken = true;
        return false;
    default:
        return false;
    }
}

bool CFolderCompleter::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == m_pField) {
        if (pEvent->type() == QEvent::FocusOut || pEvent->type() == QEvent::Hide)
            HideList();
        else if (pEvent->type() == QEvent::KeyPress && OnFieldKey(static_cast<QKeyEvent&>(*pEvent)))
            return true;
    } else if (pObject == m_pList) {
        // The toolkit places it below the field before it is shown, and again as the text
        // changes: moved before it is mapped, it never stands over a button for an instant.
        const QEvent::Type type = pEvent->type();
        if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)
            PlaceList();
    } else if (pObject == m_pWatchedWindow) {
        const QEvent::Type type = pEvent->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowDeactivate ||
            type == QEvent::Hide)
            HideList();
        return false;
    }
    return QCompleter::eventFilter(pObject, pEvent);
}
