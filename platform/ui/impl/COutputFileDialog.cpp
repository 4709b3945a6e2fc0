#include "platform/ui/impl/COutputFileDialog.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CPathLookUp.h"
#include "platform/ui/CPrintDialogBox.h"
#include "platform/ui/CSessionEnd.h"
#include "platform/ui/impl/CFolderCompleter.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace {

QString Tr(const char* pszEnglish) { return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(pszEnglish))); }

// The list's columns, as the toolkit's file system model has them.
enum Column { kName = 0, kSize = 1, kKind = 2, kDate = 3 };

// Dates as "16 Dec 2026 22:30" reads in the language: day, the month's short name, year, time.
// Where the day (and the year) is an ordinal, its reader expects the dot that writes it so.
struct DateFormatOfTag {
    std::string_view tag;
    const char* pszFormat;
};
constexpr DateFormatOfTag kDateFormatOfTag[] = {
    {"cs", "d. MMM yyyy HH:mm"},
    {"de", "d. MMM yyyy HH:mm"},
    {"hr", "d. MMM yyyy. HH:mm"},
};
constexpr const char* kDateFormat = "d MMM yyyy HH:mm";

std::string CurrentLangTag() { return static_cast<LPCTSTR>(LaGetCurrentLangTag()); }

QString DateFormat()
{
    const std::string tag = CurrentLangTag();
    for (const DateFormatOfTag& entry : kDateFormatOfTag)
        if (entry.tag == tag)
            return QString::fromLatin1(entry.pszFormat);
    return QString::fromLatin1(kDateFormat);
}

// Names folder entries by kind only. The toolkit's own provider reads the start of each listed
// file on the user interface thread to choose its icon and type: a file whose read never ends
// (/proc/kmsg, a mount that stopped answering) would hold the program for good, one under another
// program's lease for most of a minute. Its two icons are made once: a folder of 100,000 files
// asks for each, by entry and by kind.
class CKindOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override { return info.isDir() ? m_folder : m_file; }
    QIcon icon(IconType type) const override
    {
        return type == Folder ? m_folder : type == File ? m_file : QAbstractFileIconProvider::icon(type);
    }
    QString type(const QFileInfo& info) const override { return info.isDir() ? m_folderText : m_fileText; }

private:
    const QIcon m_folder = QAbstractFileIconProvider::icon(QAbstractFileIconProvider::Folder);
    const QIcon m_file = QAbstractFileIconProvider::icon(QAbstractFileIconProvider::File);
    const QString m_folderText = Tr("Folder");
    const QString m_fileText = Tr("File");
};

QString SizeText(const QLocale& locale, qint64 nBytes)
{
    // Below a kilobyte the toolkit spells "bytes" out with one plural for every count ("1 bajty",
    // "120 байты"); the unit's symbol reads right after any number.
    if (nBytes < 1024)
        return Tr("%1 B").arg(locale.toString(nBytes));
    return locale.formattedDataSize(nBytes, 1, QLocale::DataSizeTraditionalFormat);
}

// The list's sizes and dates in the program's language; the toolkit's model writes them in the
// process's locale, which stays the C locale for the program's numbers.
class CLocalListTexts : public QIdentityProxyModel {
public:
    explicit CLocalListTexts(QObject* pParent) : QIdentityProxyModel(pParent) {}

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* pFiles = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || pFiles == nullptr || (index.column() != kSize && index.column() != kDate))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDate)
            return m_locale.toString(pFiles->lastModified(source), m_dateFormat);
        // A folder's size is left empty by the model, which knows it from what it listed.
        return QIdentityProxyModel::data(index, role).toString().isEmpty() ? QString()
                                                                            : SizeText(m_locale, pFiles->size(source));
    }

private:
    const QLocale m_locale = AfxProgramLocale();
    const QString m_dateFormat = DateFormat();
};

// A language's locale, where the tag alone names another country's.
struct LocaleOfTag {
    std::string_view tag;
    QLocale::Language language;
    QLocale::Territory territory;
};
constexpr LocaleOfTag kLocaleOfTag[] = {
    {"pt", QLocale::Portuguese, QLocale::Portugal},
};

QString PathOf(const QModelIndex& index) { return index.data(QFileSystemModel::FilePathRole).toString(); }

} // namespace

QLocale AfxProgramLocale()
{
    const std::string tag = CurrentLangTag();
    for (const LocaleOfTag& entry : kLocaleOfTag)
        if (entry.tag == tag)
            return QLocale(entry.language, entry.territory);
    return tag.empty() ? QLocale(QLocale::English) : QLocale(QString::fromStdString(tag));
}

struct COutputFileDialog::Parts {
    CKindOnlyIconProvider iconProvider;
};

COutputFileDialog::COutputFileDialog(QWidget* pParent, const QString& title, const QString& name)
    : QFileDialog(pParent, title), m_pParts(std::make_unique<Parts>())
{
    // Before it lists anything: the listing begun in its constructor is taken up on this thread,
    // with the provider set at that time.
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(&m_pParts->iconProvider);
    // The print dialog asks about replacing a file once Print is pressed.
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setProxyModel(new CLocalListTexts(this));

    // The toolkit looks the typed name up at each key, and completes it through its model: both
    // on this thread. The accept button is enabled by the text alone; accept() looks first.
    m_pName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (m_pName != nullptr) {
        QObject::disconnect(m_pName, &QLineEdit::textChanged, this, nullptr);
        m_pName->setCompleter(new CFolderCompleter(m_pName, [this] { return directory().absolutePath(); }));
        auto* pButtons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        connect(m_pName, &QLineEdit::textChanged, this, [pButtons](const QString& text) {
            for (QAbstractButton* pButton : pButtons != nullptr ? pButtons->buttons() : QList<QAbstractButton*>())
                if (pButtons->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
                    pButton->setEnabled(!text.isEmpty());
        });
    }
    // A folder entered is looked at here first, off this thread.
    for (const char* pszView : {"listView", "treeView"})
        if (auto* pView = findChild<QAbstractItemView*>(QLatin1String(pszView))) {
            QObject::disconnect(pView, &QAbstractItemView::activated, this, nullptr);
            connect(pView, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { OnActivated(index); });
        }
    if (auto* pList = findChild<QListView*>(QStringLiteral("listView")))
        pList->setUniformItemSizes(true);

    // Opened where the name field's name is, as the toolkit's button does, when it answers.
    if (!name.isEmpty()) {
        const QString whole = CFolderCompleter::WholeName(name, QDir::homePath());
        const std::optional<bool> answered = AfxLookUp<bool>([whole] {
            struct stat st {};
            ::stat(QFile::encodeName(whole).constData(), &st);
            return ::stat(QFile::encodeName(QFileInfo(whole).path()).constData(), &st) == 0;
        });
        if (answered.value_or(false))
            selectFile(name);
    }
}

COutputFileDialog::~COutputFileDialog() = default;

void COutputFileDialog::accept()
{
    // Timers still run while a look-up is waited for; an accept meanwhile waits for that one.
    if (m_bLooking)
        return;
    const QScopedValueRollback looking(m_bLooking, true);
    const QString typed = m_pName != nullptr ? m_pName->text() : QString();
    if (!typed.isEmpty()) {
        const QString whole = CFolderCompleter::WholeName(typed, directory().absolutePath());
        // What the toolkit's accept looks at: the name, and the folder it would be made in.
        const std::optional<bool> answered = AfxLookUp<bool>([whole] {
            struct stat st {};
            ::stat(QFile::encodeName(whole).constData(), &st);
            ::stat(QFile::encodeName(QFileInfo(whole).path()).constData(), &st);
            return true;
        });
        if (!answered) {
            TellNoAnswer(whole);
            return;
        }
    }
    QFileDialog::accept();
}

void COutputFileDialog::OnActivated(const QModelIndex& index)
{
    if (m_bLooking)
        return;
    std::optional<QScopedValueRollback<bool>> looking(std::in_place, m_bLooking, true);
    const QString path = PathOf(index);
    const std::optional<bool> bFolder = AfxLookUp<bool>([path] {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    });
    if (!bFolder) {
        TellNoAnswer(path);
    } else if (*bFolder) {
        setDirectory(path);
        emit directoryEntered(path);
    } else {
        looking.reset();
        accept();
    }
}

void COutputFileDialog::TellNoAnswer(const QString& path)
{
    if (CSessionEnd::IsEnding())
        return;
    CPrintDialogBox::Warn(this, windowTitle(),
                          Tr("%1 does not answer: the disk or network share it is on may have stopped working.")
                              .arg(path));
}

void COutputFileDialog::showEvent(QShowEvent* pEvent)
{
    QFileDialog::showEvent(pEvent);
    FitColumns();
}

// Each column as wide as its header and its widest text: the month with the longest name, the
// longest size; the toolkit's widths were made for English.
void COutputFileDialog::FitColumns()
{
    auto* pTree = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (pTree == nullptr)
        return;
    QHeaderView* pHeader = pTree->header();
    const QFontMetrics metrics(pTree->font());
    const QLocale locale = AfxProgramLocale();
    const QString dateFormat = DateFormat();
    const int margins = 4 * pTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pTree) + metrics.averageCharWidth() * 2;
    int widestDate = 0;
    for (int month = 1; month <= 12; ++month)
        widestDate = std::max(widestDate, metrics.horizontalAdvance(locale.toString(
                                              QDateTime(QDate(2026, month, 28), QTime(23, 58)), dateFormat)));
    int widestSize = metrics.horizontalAdvance(SizeText(locale, 1023));
    for (const qint64 nBytes : {qint64{1023} << 10, qint64{1023} << 20, qint64{1023} << 30})
        widestSize = std::max(widestSize, metrics.horizontalAdvance(SizeText(locale, nBytes + (nBytes >> 10) * 1020)));
    const int widestKind = std::max(metrics.horizontalAdvance(Tr("Folder")), metrics.horizontalAdvance(Tr("File")));
    const std::pair<int, int> kWidths[] = {{kSize, widestSize}, {kKind, widestKind}, {kDate, widestDate}};
    for (const auto& [column, width] : kWidths)
        pHeader->resizeSection(column,
                               std::max({pHeader->sectionSize(column), pHeader->sectionSizeHint(column), width + margins}));
    // The names take what is left, so that the dates are seen without scrolling where it suffices.
    int others = 0;
    for (const auto& [column, width] : kWidths)
        others += pHeader->sectionSize(column);
    const int left = pTree->viewport()->width() - others;
    if (left >= std::max(pHeader->sectionSizeHint(kName), metrics.averageCharWidth() * 16))
        pHeader->resizeSection(kName, left);
}
