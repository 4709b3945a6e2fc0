#include "platform/ui/impl/CFolderListModel.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/l10n/LaSizeText.h"
#include "platform/ui/CPathLookUp.h"
#include "platform/ui/impl/FolderListTestSeam.h"

#include <QAbstractFileIconProvider>
#include <QCollator>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How often the list looks whether a listing or sort has come.
constexpr int kPollMs = 20;

QString Tr(const char* pszEnglish) { return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(pszEnglish))); }

std::string CurrentLangTag() { return static_cast<LPCTSTR>(LaGetCurrentLangTag()); }

// Dates as "16 Dec 2026 22:30" reads in the language: day, the month's short name, year, time.
// Where the day (and the year) is an ordinal, its reader expects the dot that writes it so; a
// Czech reader expects the month by its number, as its short names are not in common use.
struct DateFormatOfTag {
    std::string_view tag;
    const char* pszFormat;
};
constexpr DateFormatOfTag kDateFormatOfTag[] = {
    {"cs", "d. M. yyyy H:mm"},
    {"de", "d. MMM yyyy HH:mm"},
    {"hr", "d. MMM yyyy. HH:mm"},
};
constexpr const char* kDateFormat = "d MMM yyyy HH:mm";

// A language's locale, where the tag alone names another country's.
struct LocaleOfTag {
    std::string_view tag;
    QLocale::Language language;
    QLocale::Territory territory;
};
constexpr LocaleOfTag kLocaleOfTag[] = {
    {"pt", QLocale::Portuguese, QLocale::Portugal},
};

// The list's column titles, as the toolkit's file dialog has them (and the language file gives them).
constexpr const char* kColumnTitles[] = {"Name", "Size", "Type", "Date Modified"};

// The tests' step before a folder is read or sorted: plain and trivially destroyed, as a thread
// left behind on a mount may go on during the program's exit.
std::atomic<void (*)(KpFolderListStep)> g_pfnSeam{nullptr};

void TestSeam(KpFolderListStep step)
{
    if (void (*pfnSeam)(KpFolderListStep) = g_pfnSeam.load())
        pfnSeam(step);
}

void Fill(CFolderListModel::Entry& entry, const struct stat& st)
{
    entry.bFolder = S_ISDIR(st.st_mode);
    entry.nBytes = entry.bFolder ? -1 : static_cast<qint64>(st.st_size);
    entry.msModified = static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
}

// A folder's entries, each looked at without following a link; the indexes of the links among
// them go to pLinks. The folder's descriptor stays open in pDir for the links' look-up.
CFolderListModel::Entries ReadEntries(DIR* pDir, std::vector<std::size_t>& links)
{
    TestSeam(KpFolderListStep::kRead);
    CFolderListModel::Entries entries;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string_view name = pEntry->d_name;
        if (name == "." || name == "..")
            continue;
        CFolderListModel::Entry entry;
        entry.name = QFile::decodeName(pEntry->d_name);
        struct stat st {};
        if (::fstatat(::dirfd(pDir), pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            Fill(entry, st);
            if (S_ISLNK(st.st_mode))
                links.push_back(entries.size());
        } else {
            entry.bFolder = pEntry->d_type == DT_DIR;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The links told by what they point to; one that points nowhere stays as it is.
void FollowLinks(DIR* pDir, CFolderListModel::Entries& entries, const std::vector<std::size_t>& links)
{
    for (const std::size_t i : links) {
        struct stat st {};
        if (::fstatat(::dirfd(pDir), QFile::encodeName(entries[i].name).constData(), &st, 0) == 0)
            Fill(entries[i], st);
    }
}

using DirHolder = std::unique_ptr<DIR, int (*)(DIR*)>;

DirHolder OpenFolder(const QString& folder)
{
    return {::opendir(QFile::encodeName(folder).constData()), [](DIR* p) { return p != nullptr ? ::closedir(p) : 0; }};
}

} // namespace

void KpSetFolderListSeam(void (*pfnSeam)(KpFolderListStep)) { g_pfnSeam = pfnSeam; }

QLocale AfxProgramLocale()
{
    const std::string tag = CurrentLangTag();
    for (const LocaleOfTag& entry : kLocaleOfTag)
        if (entry.tag == tag)
            return QLocale(entry.language, entry.territory);
    return tag.empty() ? QLocale(QLocale::English) : QLocale(QString::fromStdString(tag));
}

QString AfxFileDateFormat()
{
    const std::string tag = CurrentLangTag();
    for (const DateFormatOfTag& entry : kDateFormatOfTag)
        if (entry.tag == tag)
            return QString::fromLatin1(entry.pszFormat);
    return QString::fromLatin1(kDateFormat);
}

QString AfxFileSizeText(qint64 nBytes)
{
    // The print's boxes write sizes by the same rule.
    return QString::fromUtf8(static_cast<LPCTSTR>(LaSizeText(static_cast<ULONGLONG>(std::max<qint64>(nBytes, 0)))));
}

// A listing or a sort, as its thread and the list share it: the thread may outlive the list.
struct CFolderListModel::Job {
    QString folder;                        // to be read; empty for a sort of what is listed
    std::shared_ptr<const Entries> pGiven; // to be sorted, for a sort
    QLocale locale;

    struct Result {
        std::shared_ptr<const Entries> pEntries;
        Order order;
    };

    std::mutex mutex;
    Order order;                  // the list's order, which the header may change while a listing reads
    std::optional<Result> result; // the latest the thread has given
    bool bDone = false;

    void SetOrder(Order wanted)
    {
        const std::lock_guard lock(mutex);
        order = wanted;
    }

    void Give(Entries entries)
    {
        Order sortedBy;
        {
            const std::lock_guard lock(mutex);
            sortedBy = order;
        }
        Sort(entries, sortedBy.column, sortedBy.order, locale);
        auto pEntries = std::make_shared<const Entries>(std::move(entries));
        const std::lock_guard lock(mutex);
        result = Result{std::move(pEntries), sortedBy};
    }

    void Run()
    {
        if (folder.isEmpty()) {
            Give(*pGiven);
        } else if (const DirHolder pDir = OpenFolder(folder); pDir != nullptr) {
            // Shown before any link is followed: one into a mount that does not answer holds
            // only the links' kinds.
            std::vector<std::size_t> links;
            Entries entries = ReadEntries(pDir.get(), links);
            Give(entries);
            if (!links.empty()) {
                FollowLinks(pDir.get(), entries, links);
                Give(std::move(entries));
            }
        } else {
            Give({});
        }
        const std::lock_guard lock(mutex);
        bDone = true;
    }

    // What the thread has given since last asked; pJob is let go once the thread is done.
    static std::optional<Result> Take(std::shared_ptr<Job>& pJob)
    {
        if (pJob == nullptr)
            return std::nullopt;
        std::optional<Result> taken;
        bool bDoneNow = false;
        {
            const std::lock_guard lock(pJob->mutex);
            taken = std::exchange(pJob->result, std::nullopt);
            bDoneNow = pJob->bDone;
        }
        if (bDoneNow)
            pJob.reset();
        return taken;
    }
};

CFolderListModel::CFolderListModel(QObject* pParent)
    : QAbstractTableModel(pParent), m_pAll(std::make_shared<const Entries>()), m_pPoll(new QTimer(this)),
      m_locale(AfxProgramLocale()), m_dateFormat(AfxFileDateFormat()),
      m_folderIcon(QAbstractFileIconProvider().icon(QAbstractFileIconProvider::Folder)),
      m_fileIcon(QAbstractFileIconProvider().icon(QAbstractFileIconProvider::File)), m_folderText(Tr("Folder")),
      m_fileText(Tr("File"))
{
    connect(m_pPoll, &QTimer::timeout, this, [this] { Poll(); });
}

CFolderListModel::~CFolderListModel() = default;

CFolderListModel::Entries CFolderListModel::Read(const QString& folder)
{
    const DirHolder pDir = OpenFolder(folder);
    if (pDir == nullptr)
        return {};
    std::vector<std::size_t> links;
    Entries entries = ReadEntries(pDir.get(), links);
    FollowLinks(pDir.get(), entries, links);
    return entries;
}

void CFolderListModel::Sort(Entries& entries, int column, Qt::SortOrder order, const QLocale& locale)
{
    TestSeam(KpFolderListStep::kSort);
    // One collator per sort: a collator is not shared between threads. Each name's key is made
    // once, not at each of the sort's comparisons.
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries)
        keys.push_back(collator.sortKey(entry.name));
    std::vector<std::size_t> sorted(entries.size());
    std::iota(sorted.begin(), sorted.end(), std::size_t{0});
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        const Entry& x = entries[a];
        const Entry& y = entries[b];
        if (x.bFolder != y.bFolder)
            return x.bFolder;
        if (column == kSize && x.nBytes != y.nBytes)
            return x.nBytes < y.nBytes;
        if (column == kDate && x.msModified != y.msModified)
            return x.msModified < y.msModified;
        if (const int byKey = keys[a].compare(keys[b]); byKey != 0)
            return byKey < 0;
        return x.name < y.name; // alike to the collator ("a" and "A"): still one order
    });
    Entries result;
    result.reserve(entries.size());
    for (const std::size_t i : sorted)
        result.push_back(std::move(entries[i]));
    if (order == Qt::DescendingOrder)
        std::reverse(result.begin(), result.end());
    entries = std::move(result);
}

void CFolderListModel::SetFolder(const QString& folder)
{
    beginResetModel();
    m_folder = folder;
    m_bListed = false;
    m_pAll = std::make_shared<const Entries>();
    m_rows.clear();
    endResetModel();
    m_pSortJob.reset();
    Refresh();
}

void CFolderListModel::Refresh()
{
    // One not answered (a mount that stopped) is left to its thread; only the latest is shown.
    m_pListing = std::make_shared<Job>();
    m_pListing->folder = m_folder;
    Start(m_pListing);
}

void CFolderListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= kColumns || (column == m_wanted.column && order == m_wanted.order))
        return;
    m_wanted = {column, order};
    // A listing under way gives its list in the new order. What is shown is sorted meanwhile; the
    // folder is not read again, as a listing may wait on a link into a mount that stopped.
    if (m_pListing != nullptr)
        m_pListing->SetOrder(m_wanted);
    SortShown();
}

void CFolderListModel::SortShown()
{
    if (!m_bListed || m_shown == m_wanted)
        return;
    m_pSortJob = std::make_shared<Job>();
    m_pSortJob->pGiven = m_pAll;
    Start(m_pSortJob);
}

void CFolderListModel::Start(const std::shared_ptr<Job>& pJob)
{
    pJob->order = m_wanted;
    pJob->locale = m_locale;
    CPathLookUp([pJob] { pJob->Run(); });
    m_pPoll->start(kPollMs);
}

void CFolderListModel::Poll()
{
    // A sort of a list no longer shown (a listing came meanwhile) is dropped, and what is shown
    // sorted again.
    const std::shared_ptr<const Entries> pSorting = m_pSortJob != nullptr ? m_pSortJob->pGiven : nullptr;
    if (std::optional<Job::Result> listed = Job::Take(m_pListing))
        Show(std::move(listed->pEntries), listed->order);
    if (std::optional<Job::Result> sorted = Job::Take(m_pSortJob); sorted && pSorting == m_pAll)
        Show(std::move(sorted->pEntries), sorted->order);
    if (m_pSortJob == nullptr)
        SortShown();
    if (m_pListing == nullptr && m_pSortJob == nullptr)
        m_pPoll->stop();
}

void CFolderListModel::Show(std::shared_ptr<const Entries> pEntries, Order order)
{
    beginResetModel();
    m_pAll = std::move(pEntries);
    m_shown = order;
    m_bListed = true;
    m_rows.clear();
    m_rows.reserve(m_pAll->size());
    for (std::size_t i = 0; i < m_pAll->size(); ++i)
        if (m_bShowHidden || !(*m_pAll)[i].name.startsWith(QLatin1Char('.')))
            m_rows.push_back(static_cast<int>(i));
    endResetModel();
    if (m_fnListed)
        m_fnListed();
}

void CFolderListModel::SetShowHidden(bool bShow)
{
    if (bShow == m_bShowHidden)
        return;
    m_bShowHidden = bShow;
    if (m_bListed)
        Show(m_pAll, m_shown);
}

bool CFolderListModel::IsFolder(const QModelIndex& index) const
{
    return index.isValid() && index.row() < rowCount() && (*m_pAll)[m_rows[index.row()]].bFolder;
}

QString CFolderListModel::PathOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const QString& name = (*m_pAll)[m_rows[index.row()]].name;
    return m_folder.endsWith(QLatin1Char('/')) ? m_folder + name : m_folder + QLatin1Char('/') + name;
}

QModelIndex CFolderListModel::IndexOf(const QString& name) const
{
    for (int row = 0; row < rowCount(); ++row)
        if ((*m_pAll)[m_rows[row]].name == name)
            return index(row, kName);
    return {};
}

int CFolderListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CFolderListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant CFolderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry& entry = (*m_pAll)[m_rows[index.row()]];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kName: return entry.name;
        case kSize: return entry.nBytes < 0 ? QString() : AfxFileSizeText(entry.nBytes);
        case kKind: return entry.bFolder ? m_folderText : m_fileText;
        case kDate:
            return entry.msModified < 0
                       ? QString()
                       : m_locale.toString(QDateTime::fromMSecsSinceEpoch(entry.msModified), m_dateFormat);
        }
        return {};
    case Qt::DecorationRole: return index.column() == kName ? (entry.bFolder ? m_folderIcon : m_fileIcon) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == kSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case kPathRole: return PathOf(index);
    }
    return {};
}

QVariant CFolderListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Tr(kColumnTitles[section]);
}
