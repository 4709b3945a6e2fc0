#include "platform/ui/impl/CFolderListModel.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CPathLookUp.h"
#include "platform/ui/impl/FolderDetails.h"
#include "platform/ui/impl/FolderListTestSeam.h"

#include <QApplication>
#include <QCollator>
#include <QCoreApplication>
#include <QStyle>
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
#include <system_error>
#include <thread>
#include <utility>

#include <dirent.h>
#include <malloc.h>

namespace {

// How often the list looks whether a listing or sort has come.
constexpr int kPollMs = 20;
// The entries copied for a sort in one turn of the event loop: a millisecond or two.
constexpr std::size_t kCopyPerTurn = 16384;

QString Tr(const char* pszEnglish) { return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(pszEnglish))); }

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

// The icons a row may show, from the style (the desktop's theme where it gives one): no file is
// opened to choose one.
enum IconKind { kFolderIcon, kFileIcon, kFolderLinkIcon, kFileLinkIcon };
constexpr QStyle::StandardPixmap kIconPixmaps[] = {QStyle::SP_DirIcon, QStyle::SP_FileIcon, QStyle::SP_DirLinkIcon,
                                                   QStyle::SP_FileLinkIcon};

QIcon StyleIcon(IconKind kind)
{
    QStyle* pStyle = QApplication::style();
    return pStyle != nullptr ? pStyle->standardIcon(kIconPixmaps[kind]) : QIcon();
}

// A folder's names with the kinds its entries give (nothing is looked at but the folder): a link's
// and an unknown kind are learned with the details.
CFolderListModel::Entries ReadNames(DIR* pDir)
{
    TestSeam(KpFolderListStep::kRead);
    CFolderListModel::Entries entries;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string_view name = pEntry->d_name;
        if (name == "." || name == "..")
            continue;
        CFolderListModel::Entry entry;
        entry.bytes = QByteArray(name.data(), static_cast<qsizetype>(name.size()));
        entry.name = QFile::decodeName(entry.bytes);
        entry.bFolder = pEntry->d_type == DT_DIR;
        entry.bLink = pEntry->d_type == DT_LNK;
        entry.nId = static_cast<int>(entries.size());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Each entry's whole path, by its nId.
std::vector<QByteArray> PathsOf(const QString& folder, const CFolderListModel::Entries& entries)
{
    QByteArray base = AfxBytesOfName(folder);
    if (!base.endsWith('/'))
        base += '/';
    std::vector<QByteArray> paths;
    paths.reserve(entries.size());
    for (const CFolderListModel::Entry& entry : entries)
        paths.push_back(base + entry.bytes);
    return paths;
}

// A listing this large is let go of on a thread of its own: freeing 1,000,000 names holds the window
// for a fifth of a second.
constexpr std::size_t kLetGoApart = 100'000;

using DirHolder = std::unique_ptr<DIR, int (*)(DIR*)>;

DirHolder OpenFolder(const QString& folder)
{
    return {::opendir(AfxBytesOfName(folder).constData()), [](DIR* p) { return p != nullptr ? ::closedir(p) : 0; }};
}

} // namespace

void KpSetFolderListSeam(void (*pfnSeam)(KpFolderListStep)) { g_pfnSeam = pfnSeam; }

void CFolderListModel::Apply(Entry& entry, const CEntryDetail& detail)
{
    entry.bFolder = detail.bFolder;
    entry.bLink = detail.bLink;
    entry.bBroken = detail.bBroken;
    entry.nBytes = detail.nBytes;
    entry.msModified = detail.msModified;
}

// A listing or a sort, as its thread and the list share it: the thread may outlive the list.
struct CFolderListModel::Job {
    QString folder;                        // to be read; empty for a sort of what is listed
    Entries given;                         // to be sorted, for a sort: copied before it starts
    int nListing = 0;                      // the listing shown that a sort is of
    int nFills = 0;                        // the details it had come, for a sort
    QLocale locale;
    bool bShowHidden = false;              // the rows its result lists
    std::atomic<bool> bDropped{false};     // no longer wanted: its details are not looked at

    struct Result {
        Entries entries;
        Order order;
        Indexed indexed;
    };
    struct Taken {
        std::optional<Result> result;
        std::vector<CEntryDetail> details;
        bool bSettled = false;
    };

    std::mutex mutex;
    Order order;                  // the list's order, which the header may change while a listing reads
    std::optional<Result> result; // the latest the thread has given
    std::vector<CEntryDetail> details; // those come since last taken
    bool bSettled = false;             // all details come but those of entries that do not answer
    bool bDone = false;

    void SetOrder(Order wanted)
    {
        const std::lock_guard lock(mutex);
        order = wanted;
    }

    // Sorts the entries and gives them; their ids in the order given.
    std::vector<int> Give(Entries entries)
    {
        Order sortedBy;
        {
            const std::lock_guard lock(mutex);
            sortedBy = order;
        }
        Sort(entries, sortedBy.column, sortedBy.order, locale);
        Indexed indexed;
        indexed.bMade = true;
        indexed.bHiddenShown = bShowHidden;
        IndexEntries(entries, bShowHidden, indexed.rows, indexed.atOfId);
        std::vector<int> ids;
        ids.reserve(entries.size());
        for (const Entry& entry : entries)
            ids.push_back(entry.nId);
        const std::lock_guard lock(mutex);
        result = Result{std::move(entries), sortedBy, std::move(indexed)};
        return ids;
    }

    void Run()
    {
        if (folder.isEmpty()) {
            Give(std::move(given));
        } else {
            // The names are shown before anything in the folder is looked at; the folder is closed
            // meanwhile, as a thread stuck on one entry may outlive the listing.
            std::optional<Entries> entries;
            if (const DirHolder pDir = OpenFolder(folder); pDir != nullptr)
                entries = ReadNames(pDir.get());
            std::vector<QByteArray> paths = entries ? PathsOf(folder, *entries) : std::vector<QByteArray>();
            // The details are looked at in the list's order: the rows put in first, those in sight,
            // get theirs first, and each batch's rows lie together, which the view takes as a few
            // ranges rather than one a row.
            const std::vector<int> ids = Give(entries ? std::move(*entries) : Entries());
            std::vector<QByteArray> inOrder;
            inOrder.reserve(ids.size());
            for (const int nId : ids)
                inOrder.push_back(std::move(paths[static_cast<std::size_t>(nId)]));
            if (!inOrder.empty())
                TestSeam(KpFolderListStep::kDetails);
            if (!inOrder.empty() && !bDropped)
                AfxLookAtDetails(
                    std::move(inOrder),
                    [this, &ids](std::vector<CEntryDetail> found, bool bSettledNow) {
                        for (CEntryDetail& detail : found)
                            detail.nId = ids[static_cast<std::size_t>(detail.nId)];
                        const std::lock_guard lock(mutex);
                        details.insert(details.end(), found.begin(), found.end());
                        bSettled = bSettledNow;
                    },
                    [this] { return bDropped.load(); });
        }
        const std::lock_guard lock(mutex);
        bDone = true;
    }

    // What the thread has given since last asked; pJob is let go once the thread is done.
    static Taken Take(std::shared_ptr<Job>& pJob)
    {
        if (pJob == nullptr)
            return {};
        Taken taken;
        bool bDoneNow = false;
        {
            const std::lock_guard lock(pJob->mutex);
            taken.result = std::exchange(pJob->result, std::nullopt);
            taken.details = std::exchange(pJob->details, {});
            taken.bSettled = pJob->bSettled;
            bDoneNow = pJob->bDone;
        }
        if (bDoneNow)
            pJob.reset();
        return taken;
    }
};

CFolderListModel::CFolderListModel(QObject* pParent)
    : QAbstractTableModel(pParent), m_pPoll(new QTimer(this)), m_pCopies(new QTimer(this)), m_pParts(new QTimer(this)),
      m_pChanges(new QTimer(this)),
      m_locale(AfxProgramLocale()),
      m_dateFormat(AfxFileDateFormat()),
      m_icons{StyleIcon(kFolderIcon), StyleIcon(kFileIcon), StyleIcon(kFolderLinkIcon), StyleIcon(kFileLinkIcon)},
      m_folderText(Tr("Folder")), m_fileText(Tr("File")), m_brokenText(Tr("Broken link"))
{
    connect(m_pPoll, &QTimer::timeout, this, [this] { Poll(); });
    // A part each turn of the event loop: the window answers in between.
    m_pParts->setInterval(0);
    connect(m_pParts, &QTimer::timeout, this, [this] { PutInPart(); });
    m_pChanges->setInterval(0);
    connect(m_pChanges, &QTimer::timeout, this, [this] { TellChanges(); });
    m_pCopies->setInterval(0);
    connect(m_pCopies, &QTimer::timeout, this, [this] { CopyPart(); });
}

CFolderListModel::~CFolderListModel()
{
    Drop(m_pListing);
    Drop(m_pFilling);
    DropSort();
    LetGo(m_all);
}

void CFolderListModel::LetGo(Entries& entries)
{
    Entries gone = std::exchange(entries, {});
    if (gone.size() < kLetGoApart)
        return;
    try {
        // The allocator keeps what is freed for the process: 300 MB after 1,000,000 names, which
        // the program's exit then takes its time to give back. Given back to the system at once.
        std::thread([gone = std::move(gone)]() mutable {
            Entries().swap(gone);
            ::malloc_trim(0);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: freed here as the lambda is.
    }
}

CFolderListModel::Entries CFolderListModel::Read(const QString& folder)
{
    Entries entries;
    if (const DirHolder pDir = OpenFolder(folder); pDir != nullptr)
        entries = ReadNames(pDir.get());
    const std::vector<QByteArray> paths = PathsOf(folder, entries);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (const std::optional<CEntryDetail> detail = AfxDetailsOf(paths[i]))
            Apply(entries[i], *detail);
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
    // Folders stay first both ways, as the desktops keep them.
    if (order == Qt::DescendingOrder) {
        std::reverse(result.begin(), result.end());
        std::stable_partition(result.begin(), result.end(), [](const Entry& entry) { return entry.bFolder; });
    }
    entries = std::move(result);
}

void CFolderListModel::SetFolder(const QString& folder)
{
    m_pParts->stop();
    beginResetModel();
    m_folder = folder;
    m_bListed = false;
    m_bShown = false;
    LetGo(m_all);
    m_rows.clear();
    m_nIn = 0;
    m_atOfId.clear();
    endResetModel();
    DropSort();
    Drop(m_pFilling);
    Refresh();
}

void CFolderListModel::Refresh()
{
    // One not answered (a mount that stopped) is left to its thread; only the latest is shown.
    // The listing shown meanwhile still takes its details.
    Drop(m_pListing);
    m_pListing = std::make_shared<Job>();
    m_pListing->folder = m_folder;
    m_readSince.start();
    Start(m_pListing);
}

void CFolderListModel::Drop(std::shared_ptr<Job>& pJob)
{
    if (pJob != nullptr)
        pJob->bDropped = true;
    pJob.reset();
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
    // One sort at a time: one under way takes the order asked for if it has not sorted yet, and
    // what it missed is sorted in once it has come.
    if (m_pSortJob != nullptr) {
        m_pSortJob->SetOrder(m_wanted);
        return;
    }
    // Details that change the order are sorted in once they have all come, not at each batch.
    const bool bStale = m_bOrderStale && (m_pFilling == nullptr || m_bFillingSettled);
    if (!m_bListed || (m_shown == m_wanted && !bStale))
        return;
    m_bOrderStale = false;
    m_pSortJob = std::make_shared<Job>();
    m_pSortJob->nListing = m_nListing;
    m_pSortJob->nFills = m_nFills;
    m_pSortJob->given.reserve(m_all.size());
    m_sinceCopy.clear();
    CopyPart();
}

void CFolderListModel::CopyPart()
{
    // By parts, a turn of the event loop between them: copying 1,000,000 entries at once held the
    // window for a second. Another listing shown meanwhile is sorted instead.
    if (m_pSortJob == nullptr || m_pSortJob->nListing != m_nListing) {
        const bool bAgain = m_pSortJob != nullptr;
        DropSort();
        if (bAgain)
            SortShown();
        return;
    }
    TestSeam(KpFolderListStep::kCopy);
    Entries& given = m_pSortJob->given;
    const auto nEnd = static_cast<std::ptrdiff_t>(std::min(m_all.size(), given.size() + kCopyPerTurn));
    given.insert(given.end(), m_all.begin() + static_cast<std::ptrdiff_t>(given.size()), m_all.begin() + nEnd);
    if (given.size() < m_all.size()) {
        m_pCopies->start();
        return;
    }
    m_pCopies->stop();
    Start(m_pSortJob);
}

void CFolderListModel::DropSort()
{
    // A copy under way (its parts still to come) is the window's, and may be as large as the list.
    if (m_pCopies->isActive() && m_pSortJob != nullptr)
        LetGo(m_pSortJob->given);
    m_pCopies->stop();
    Drop(m_pSortJob);
}

void CFolderListModel::Start(const std::shared_ptr<Job>& pJob)
{
    pJob->order = m_wanted;
    pJob->locale = m_locale;
    pJob->bShowHidden = m_bShowHidden;
    CPathLookUp([pJob] { pJob->Run(); });
    m_pPoll->start(kPollMs);
}

void CFolderListModel::Poll()
{
    // A sort of a list no longer shown (a listing came meanwhile) is dropped, and what is shown
    // sorted again.
    const int nSortOf = m_pSortJob != nullptr ? m_pSortJob->nListing : -1;
    const int nFillsSorted = m_pSortJob != nullptr ? m_pSortJob->nFills : -1;
    // Details go only to the listing shown: those of one replaced are dropped with it.
    Job::Taken listed = Job::Take(m_pListing);
    if (listed.result) {
        Drop(m_pFilling);
        Show(std::move(listed.result->entries), listed.result->order, std::move(listed.result->indexed));
        m_pFilling = std::move(m_pListing);
        m_bFillingSettled = listed.bSettled;
        Fill(listed.details);
    }
    const Job::Taken filled = Job::Take(m_pFilling);
    m_bFillingSettled = m_bFillingSettled || filled.bSettled;
    Fill(filled.details);
    TellReading();
    // A sort is taken once the listing's rows are all in: rows still to come have no place yet.
    if (Job::Taken sorted = m_bListed ? Job::Take(m_pSortJob) : Job::Taken();
        sorted.result && nSortOf == m_nListing) {
        Reorder(std::move(sorted.result->entries), sorted.result->order, std::move(sorted.result->indexed));
        // Details that came while it sorted may change its order.
        m_bOrderStale = m_bOrderStale || nFillsSorted != m_nFills;
    } else if (sorted.result) {
        LetGo(sorted.result->entries); // of a listing no longer shown
    }
    if (m_pSortJob == nullptr)
        SortShown();
    if (m_pListing == nullptr && m_pFilling == nullptr && m_pSortJob == nullptr)
        m_pPoll->stop();
}

void CFolderListModel::TellReading()
{
    // Told after a while only: a folder read at once shows its rows without a flicker of the sign.
    const bool bReading = m_pListing != nullptr && m_nIn == 0 &&
                          (m_bReadingTold || (m_readSince.isValid() && m_readSince.elapsed() >= kReadingToldMs));
    if (bReading == m_bReadingTold)
        return;
    m_bReadingTold = bReading;
    if (m_fnReading)
        m_fnReading(bReading);
}

void CFolderListModel::Fill(const std::vector<CEntryDetail>& details)
{
    // Each detail goes to its own entry of the listing shown, found by its place in the reading.
    bool bFilled = false;
    for (const CEntryDetail& detail : details) {
        if (detail.nId < 0 || static_cast<std::size_t>(detail.nId) >= m_atOfId.size() || m_atOfId[detail.nId] < 0)
            continue;
        Entry& entry = m_all[m_atOfId[detail.nId]];
        const bool bWasFolder = entry.bFolder;
        Apply(entry, detail);
        bFilled = true;
        if (entry.bFolder != bWasFolder || m_shown.column == kSize || m_shown.column == kDate)
            m_bOrderStale = true;
        m_changed.push_back(detail.nId);
        if (m_pSortJob != nullptr)
            m_sinceCopy.push_back(detail);
    }
    if (bFilled)
        ++m_nFills;
    // While rows are still put in, the view shows those in sight again at each part.
    if (!m_changed.empty() && m_bListed)
        m_pChanges->start();
}

void CFolderListModel::SetShowHidden(bool bShow)
{
    if (bShow == m_bShowHidden)
        return;
    m_bShowHidden = bShow;
    if (m_bShown)
        Show(std::move(m_all), m_shown, Indexed());
}

bool CFolderListModel::IsFolder(const QModelIndex& index) const
{
    return index.isValid() && index.row() < rowCount() && m_all[m_rows[index.row()]].bFolder;
}

QString CFolderListModel::PathOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The name as the folder holds it, which a choice must give back.
    const QString name = AfxNameOfBytes(m_all[m_rows[index.row()]].bytes);
    return m_folder.endsWith(QLatin1Char('/')) ? m_folder + name : m_folder + QLatin1Char('/') + name;
}

QModelIndex CFolderListModel::IndexOf(const QString& name, int nFrom) const
{
    for (int row = std::max(nFrom, 0); row < rowCount(); ++row)
        if (m_all[m_rows[row]].name == name)
            return index(row, kName);
    return {};
}

int CFolderListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_nIn; }

QVariant CFolderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Entry& entry = m_all[m_rows[index.row()]];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kName: return entry.name;
        case kSize: return entry.nBytes < 0 || entry.bFolder ? QString() : AfxFileSizeText(entry.nBytes);
        case kKind:
            // A link is told by where it leads once followed.
            return entry.bBroken                            ? m_brokenText
                   : entry.bLink && entry.msModified < 0 ? QString()
                   : entry.bFolder                         ? m_folderText
                                                           : m_fileText;
        case kDate:
            return entry.msModified < 0
                       ? QString()
                       : m_locale.toString(QDateTime::fromMSecsSinceEpoch(entry.msModified), m_dateFormat);
        }
        return {};
    case Qt::DecorationRole:
        if (index.column() != kName)
            return {};
        return m_icons[entry.bLink ? (entry.bFolder ? kFolderLinkIcon : kFileLinkIcon)
                                   : (entry.bFolder ? kFolderIcon : kFileIcon)];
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
