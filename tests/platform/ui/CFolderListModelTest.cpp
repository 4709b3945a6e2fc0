// The file dialog's list of a folder: sorted as a reader expects (folders first both ways, numbers
// by their value, any case), read and sorted off the window's thread and put in the list in order
// by parts, a turn of the event loop between them, names first and details after, so that an entry
// on a mount that stopped answering holds only its own row; sorted again, rows move with their
// entries, a large list copied for its sort by parts and the window answering throughout; folders, files and links told by their icons, and hidden entries shown only when asked.

#include "platform/ui/impl/CFolderListModel.h"
#include "platform/ui/impl/FolderListTestSeam.h"

#include "tests/common/WaitFor.h"
#include "tests/platform/ui/StalledMountFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sys/mount.h>
#include <unistd.h>

namespace {

using Entry = CFolderListModel::Entry;

std::vector<std::string> Names(const CFolderListModel::Entries& entries)
{
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        names.push_back(entry.name.toStdString());
    return names;
}

std::vector<std::string> Names(const CFolderListModel& model)
{
    std::vector<std::string> names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.push_back(model.index(row, CFolderListModel::kName).data().toString().toStdString());
    return names;
}

// Whether a folder was read or sorted on the window's thread, seen from that work's own step (the
// copy for a sort is the window's own, by parts).
std::atomic<int> g_nSteps{0};
std::atomic<bool> g_bOnTheWindowsThread{false};

void SeeStep(KpFolderListStep step)
{
    if (step == KpFolderListStep::kCopy)
        return;
    ++g_nSteps;
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        g_bOnTheWindowsThread = true;
}

struct SeamWatch {
    SeamWatch()
    {
        g_nSteps = 0;
        g_bOnTheWindowsThread = false;
        KpSetFolderListSeam(&SeeStep);
    }
    ~SeamWatch() { KpSetFolderListSeam(nullptr); }
};

// Reads held at their step until let go (the deadline only against a hang), and counted.
std::mutex g_holdMutex;
std::condition_variable g_holdChanged;
bool g_bHoldReads = false;
int g_nReads = 0;

void HoldReads(KpFolderListStep step)
{
    if (step != KpFolderListStep::kRead)
        return;
    std::unique_lock lock(g_holdMutex);
    ++g_nReads;
    g_holdChanged.wait_for(lock, std::chrono::minutes(1), [] { return !g_bHoldReads; });
}

void LetReadsGo()
{
    {
        const std::lock_guard lock(g_holdMutex);
        g_bHoldReads = false;
    }
    g_holdChanged.notify_all();
}

int Reads()
{
    const std::lock_guard lock(g_holdMutex);
    return g_nReads;
}

// The model's signals from now on.
struct Signals {
    explicit Signals(const CFolderListModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ++nResets; });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this] { ++nInserts; });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { ++nLayouts; });
    }
    int nResets = 0;
    int nInserts = 0;
    int nLayouts = 0;
};

// Each part of a listing put in: whether the rows so far are the start of the whole list's order,
// and whether the event loop turned since the part before (a call queued at each has run).
struct Parts {
    explicit Parts(const CFolderListModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this, &model](const QModelIndex&, int first, int) {
            bInOrder = bInOrder && first == static_cast<int>(names.size());
            for (int row = first; row < model.rowCount(); ++row)
                names.push_back(model.index(row, CFolderListModel::kName).data().toString().toStdString());
            bTurned = bTurned && nQueued == nParts;
            ++nParts;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { ++nQueued; }, Qt::QueuedConnection);
        });
    }
    std::vector<std::string> names; // as the parts came
    int nParts = 0;
    int nQueued = 0;
    bool bInOrder = true;
    bool bTurned = true;
};

QString Text(const CFolderListModel& model, const QString& name, int column)
{
    const QModelIndex at = model.IndexOf(name);
    return at.isValid() ? at.siblingAtColumn(column).data().toString() : QString();
}

QImage IconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

} // namespace

TEST(CFolderListModelTest, AListIsSortedFoldersFirstInBothDirectionsWithNumbersByTheirValueInAnyCase)
{
    struct Given {
        const char* name;
        bool bFolder;
        qint64 nBytes;
        qint64 msModified;
    };
    CFolderListModel::Entries entries;
    for (const Given& given : {Given{"f10.txt", false, 5, 3000}, Given{"b dir", true, -1, 1000},
                               Given{"F1.txt", false, 500, 2000}, Given{"f2.txt", false, 50, 1000},
                               Given{"A dir", true, -1, 2000}, Given{"f2.TXT", false, 50, 1000}}) {
        Entry entry;
        entry.name = given.name;
        entry.bFolder = given.bFolder;
        entry.nBytes = given.nBytes;
        entry.msModified = given.msModified;
        entries.push_back(entry);
    }
    struct Row {
        const char* name;
        int column;
        Qt::SortOrder order;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"by name",
         CFolderListModel::kName,
         Qt::AscendingOrder,
         {"A dir", "b dir", "F1.txt", "f2.TXT", "f2.txt", "f10.txt"}},
        {"by name, descending: folders still first",
         CFolderListModel::kName,
         Qt::DescendingOrder,
         {"b dir", "A dir", "f10.txt", "f2.txt", "f2.TXT", "F1.txt"}},
        {"by size",
         CFolderListModel::kSize,
         Qt::AscendingOrder,
         {"A dir", "b dir", "f10.txt", "f2.TXT", "f2.txt", "F1.txt"}},
        {"by size, descending",
         CFolderListModel::kSize,
         Qt::DescendingOrder,
         {"b dir", "A dir", "F1.txt", "f2.txt", "f2.TXT", "f10.txt"}},
        {"by kind",
         CFolderListModel::kKind,
         Qt::AscendingOrder,
         {"A dir", "b dir", "F1.txt", "f2.TXT", "f2.txt", "f10.txt"}},
        {"by date",
         CFolderListModel::kDate,
         Qt::AscendingOrder,
         {"b dir", "A dir", "f2.TXT", "f2.txt", "F1.txt", "f10.txt"}},
        {"by date, descending",
         CFolderListModel::kDate,
         Qt::DescendingOrder,
         {"A dir", "b dir", "f10.txt", "F1.txt", "f2.txt", "f2.TXT"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFolderListModel::Entries sorted = entries;
        CFolderListModel::Sort(sorted, row.column, row.order, QLocale(QLocale::English));
        EXPECT_EQ(Names(sorted), row.expected);
    }
}

TEST(CFolderListModelTest, AFolderIsReadAndSortedOffTheWindowsThreadAndComesInOrderByParts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Enough names that the list comes in more than one part; made in no order.
    constexpr int kFiles = 30000;
    std::vector<int> numbers(kFiles);
    std::iota(numbers.begin(), numbers.end(), 1);
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
    for (const int n : numbers)
        ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("page %1.pdf").arg(n))).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir(dir.path()).mkdir("zz folder"));
    ASSERT_TRUE(QFile(dir.filePath(".hidden")).open(QIODevice::WriteOnly));

    const SeamWatch watch;
    CFolderListModel model(nullptr);
    model.SetFolder(dir.path());
    const Signals seen(model);
    const Parts parts(model);
    ASSERT_TRUE(WaitFor([&] { return model.IsListed(); })) << "the folder was never listed";
    EXPECT_EQ(seen.nResets, 1);
    EXPECT_GE(parts.nParts, 2) << "the rows were put in all at once";
    EXPECT_TRUE(parts.bTurned) << "two parts came in one turn of the event loop";
    EXPECT_TRUE(parts.bInOrder);
    EXPECT_EQ(parts.names, Names(model)) << "the rows did not come in the list's order";
    EXPECT_EQ(seen.nLayouts, 0) << "the list sorted again as it filled";
    EXPECT_GE(g_nSteps, 2) << "the folder was not both read and sorted";
    EXPECT_FALSE(g_bOnTheWindowsThread) << "the folder was read or sorted on the window's thread";
    ASSERT_EQ(model.rowCount(), kFiles + 1) << "a hidden entry shown, or an entry missing";
    const std::vector<std::string> names = Names(model);
    EXPECT_EQ(names[0], "zz folder");
    EXPECT_EQ(names[1], "page 1.pdf");
    EXPECT_EQ(names[10], "page 10.pdf");
    EXPECT_EQ(names[kFiles], "page 30000.pdf");
    EXPECT_TRUE(model.IsFolder(model.index(0, 0)));
    EXPECT_EQ(model.PathOf(model.index(1, 0)).toStdString(), dir.filePath("page 1.pdf").toStdString());

    // The header's sort, the same way; the rows move with their entries, as a view's current row,
    // chosen rows and editors hold on to them.
    const QPersistentModelIndex held = model.IndexOf("page 7.pdf");
    const int nInserts = seen.nInserts;
    model.sort(CFolderListModel::kName, Qt::DescendingOrder);
    ASSERT_TRUE(WaitFor([&] { return seen.nLayouts == 1; })) << "the sort never came";
    EXPECT_FALSE(g_bOnTheWindowsThread) << "the header's sort ran on the window's thread";
    EXPECT_EQ(Names(model).front(), "zz folder") << "the folders not kept first";
    EXPECT_EQ(Names(model)[1], "page 30000.pdf");
    EXPECT_EQ(Names(model).back(), "page 1.pdf");
    EXPECT_EQ(held.data().toString().toStdString(), "page 7.pdf") << "a row held on to lost its entry";
    EXPECT_EQ(held.row(), kFiles + 1 - 7);
    EXPECT_EQ(seen.nResets, 1) << "the list was put in again for a sort";
    EXPECT_EQ(seen.nInserts, nInserts);

    model.SetShowHidden(true);
    ASSERT_TRUE(WaitFor([&] { return model.IsListed(); }));
    EXPECT_EQ(model.rowCount(), kFiles + 2);
    EXPECT_TRUE(model.IndexOf(".hidden").isValid());
}

TEST(CFolderListModelTest, TypeToFindFindsANameStillToComeWhileTheRowsArePutIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kFiles = 30000;
    for (int n = 1; n <= kFiles; ++n)
        ASSERT_TRUE(QFile(dir.filePath(QStringLiteral("page %1.pdf").arg(n))).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(dir.filePath("zebra.pdf")).open(QIODevice::WriteOnly));
    CFolderListModel model(nullptr);
    model.SetFolder(dir.path());
    // Typed as the first part comes, while the name's row is still to come.
    int nRowsThen = -1;
    QModelIndexList found;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] {
        if (nRowsThen >= 0)
            return;
        nRowsThen = model.rowCount();
        found = model.match(model.index(0, 0), Qt::DisplayRole, QStringLiteral("ZE"), 1,
                            Qt::MatchStartsWith | Qt::MatchWrap);
    });
    ASSERT_TRUE(WaitFor([&] { return model.IsListed(); })) << "the folder was never listed";
    ASSERT_LT(nRowsThen, kFiles) << "the rows came at once";
    ASSERT_EQ(found.size(), 1) << "a name still to come was not found";
    EXPECT_EQ(found.front().row(), kFiles);
    EXPECT_EQ(found.front().data().toString().toStdString(), "zebra.pdf");
    EXPECT_EQ(model.match(model.index(0, 0), Qt::DisplayRole, QStringLiteral("page 12"), 1,
                          Qt::MatchStartsWith | Qt::MatchWrap)
                  .front()
                  .data()
                  .toString()
                  .toStdString(),
              "page 12.pdf");
    EXPECT_EQ(Names(model).size(), static_cast<std::size_t>(kFiles + 1));
}

TEST(CFolderListModelTest, LinksAreToldByWhatTheyPointToAndAFolderThatCannotBeReadListsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("target"));
    ASSERT_EQ(::symlink("target", QFile::encodeName(dir.filePath("to folder")).constData()), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(dir.filePath("dangling")).constData()), 0);

    CFolderListModel::Entries entries = CFolderListModel::Read(dir.path());
    CFolderListModel::Sort(entries, CFolderListModel::kName, Qt::AscendingOrder, QLocale(QLocale::English));
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"target", "to folder", "dangling"}));
    EXPECT_TRUE(entries[1].bFolder);
    EXPECT_FALSE(entries[2].bFolder);

    EXPECT_TRUE(CFolderListModel::Read(dir.filePath("no such folder")).empty());
    CFolderListModel model(nullptr);
    model.SetFolder(dir.filePath("no such folder"));
    ASSERT_TRUE(WaitFor([&] { return model.IsListed(); }));
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(CFolderListModelTest, AHeaderSortWhileAListingWaitsSortsWhatIsShownAndReadsTheFolderOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::pair<const char*, int> files[] = {{"b 10.pdf", 1}, {"a 2.pdf", 300}, {"c 1.pdf", 20}};
    for (const auto& [pszName, nBytes] : files) {
        QFile file(dir.filePath(pszName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(nBytes));
    }
    CFolderListModel model(nullptr);
    model.SetFolder(dir.path());
    ASSERT_TRUE(WaitFor([&] { return model.IsListed(); })) << "the folder was never listed";

    // A listing that waits, as one on a link into a mount that stopped answering does.
    {
        const std::lock_guard lock(g_holdMutex);
        g_bHoldReads = true;
        g_nReads = 0;
    }
    KpSetFolderListSeam(&HoldReads);
    model.Refresh();
    ASSERT_TRUE(WaitFor([] { return Reads() == 1; }));
    // The header clicked again and again meanwhile: what is shown is sorted, by size at the end.
    for (int i = 0; i < 10; ++i)
        model.sort(CFolderListModel::kSize, i % 2 == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    const std::vector<std::string> bySizeDown = {"a 2.pdf", "c 1.pdf", "b 10.pdf"};
    EXPECT_TRUE(WaitFor([&] { return Names(model) == bySizeDown; })) << "what is shown was not sorted";
    EXPECT_EQ(Reads(), 1) << "the folder was read again for a sort";

    // Let go, the listing comes in the order asked meanwhile.
    QFile added(dir.filePath("d 3.pdf"));
    ASSERT_TRUE(added.open(QIODevice::WriteOnly) && added.resize(50));
    added.close();
    LetReadsGo();
    EXPECT_TRUE(WaitFor([&] { return model.IndexOf("d 3.pdf").isValid(); })) << "the listing never came";
    // Its names first, then sorted by their sizes once these have come.
    const std::vector<std::string> bySizeDownNow = {"a 2.pdf", "d 3.pdf", "c 1.pdf", "b 10.pdf"};
    EXPECT_TRUE(WaitFor([&] { return Names(model) == bySizeDownNow; })) << "not sorted by the sizes that came";
    KpSetFolderListSeam(nullptr);
}

TEST(CFolderListModelTest, FoldersFilesAndLinksAreToldByTheThemesIconsAndABrokenLinkAsOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("dir"));
    QFile plain(dir.filePath("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly) && plain.resize(1500));
    plain.close();
    for (const auto& [pszTarget, pszLink] : {std::pair{"plain.txt", "to file"}, std::pair{"dir", "to folder"},
                                             std::pair{"nowhere", "broken"}})
        ASSERT_EQ(::symlink(pszTarget, QFile::encodeName(dir.filePath(pszLink)).constData()), 0);

    CFolderListModel model(nullptr);
    model.SetFolder(dir.path());
    // Once every link is followed, the link to a folder sorts among the folders.
    const std::vector<std::string> order = {"dir", "to folder", "broken", "plain.txt", "to file"};
    ASSERT_TRUE(WaitFor([&] { return Names(model) == order && !Text(model, "broken", CFolderListModel::kDate).isEmpty(); }))
        << "the details never came";

    QStyle* pStyle = QApplication::style();
    struct Row {
        const char* name;
        QStyle::StandardPixmap icon;
        const char* kind;
        const char* size;
    };
    const Row rows[] = {
        {"dir", QStyle::SP_DirIcon, "Folder", ""},
        {"plain.txt", QStyle::SP_FileIcon, "File", "1.5 kB"},
        {"to file", QStyle::SP_FileLinkIcon, "File", "1.5 kB"},
        {"to folder", QStyle::SP_DirLinkIcon, "Folder", ""},
        // Not "File", "7 B" (the link's own length).
        {"broken", QStyle::SP_FileLinkIcon, "Broken link", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QModelIndex at = model.IndexOf(row.name);
        ASSERT_TRUE(at.isValid());
        const QImage shown = IconImage(at.data(Qt::DecorationRole).value<QIcon>());
        EXPECT_FALSE(shown.isNull()) << "no icon";
        EXPECT_EQ(shown, IconImage(pStyle->standardIcon(row.icon))) << "not the style's icon for its kind";
        EXPECT_EQ(Text(model, row.name, CFolderListModel::kKind).toStdString(), row.kind);
        EXPECT_EQ(Text(model, row.name, CFolderListModel::kSize).toStdString(), row.size);
    }
    // A link is marked: its icon is not the plain one of its kind.
    EXPECT_NE(IconImage(pStyle->standardIcon(QStyle::SP_FileLinkIcon)), IconImage(pStyle->standardIcon(QStyle::SP_FileIcon)));
    EXPECT_NE(IconImage(pStyle->standardIcon(QStyle::SP_DirLinkIcon)), IconImage(pStyle->standardIcon(QStyle::SP_DirIcon)));
}

TEST(CFolderListModelTest, AnEntryThatDoesNotAnswerHoldsOnlyItsOwnRow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString listed = dir.filePath("home");
    ASSERT_TRUE(QDir().mkpath(listed + "/Documents"));
    QFile page(listed + "/page.pdf");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly) && page.resize(150'000));
    page.close();
    // Enough entries that some are read after the mount point, in whatever order the folder gives.
    std::vector<std::string> names = {"Documents", "m"};
    for (int n = 1; n <= 12; ++n) {
        const QString note = QStringLiteral("note %1.txt").arg(n);
        ASSERT_TRUE(QFile(listed + "/" + note).open(QIODevice::WriteOnly));
        names.push_back(note.toStdString());
    }
    names.push_back("page.pdf");
    ASSERT_EQ(::symlink("Documents", QFile::encodeName(listed + "/to Documents").constData()), 0);
    names.push_back("to Documents");
    // A mount point among the folder's entries, as a network share in the home folder whose
    // server went away.
    CStalledMount mount(listed + "/m");
    if (!mount.skip.empty())
        GTEST_SKIP() << mount.skip;
    ASSERT_TRUE(mount.ok);
    mount.Stall();

    {
        CFolderListModel model(nullptr);
        model.SetFolder(listed);
        // The names come at once, the mount point's kind from the folder's own entry.
        ASSERT_TRUE(WaitFor([&] { return model.IsListed(); })) << "the list never came";
        EXPECT_EQ(Names(model), names) << "not all listed, or the names not in order";
        EXPECT_EQ(Text(model, "m", CFolderListModel::kKind).toStdString(), "Folder");
        // Every other entry's details come while the mount still does not answer.
        EXPECT_TRUE(WaitFor([&] {
            return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
                return name == "m" || !Text(model, QString::fromStdString(name), CFolderListModel::kDate).isEmpty();
            });
        })) << "an entry that does not answer held the others' details";
        EXPECT_EQ(Text(model, "page.pdf", CFolderListModel::kSize).toStdString(), "150.0 kB");
        EXPECT_TRUE(Text(model, "m", CFolderListModel::kDate).isEmpty());
        // The link found to lead to a folder goes among the folders, though one entry never answers.
        std::vector<std::string> sorted = names;
        sorted.pop_back();
        sorted.insert(sorted.begin() + 2, "to Documents");
        EXPECT_TRUE(WaitFor([&] { return Names(model) == sorted; })) << "the list was not sorted by the details that came";
        EXPECT_TRUE(model.IsFolder(model.IndexOf("m")));
    }
    mount.Release();
}

TEST(CFolderListModelTest, DetailsTellTheViewOfTheirOwnRowsOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString listed = dir.filePath("home");
    ASSERT_TRUE(QDir().mkpath(listed));
    for (int n = 1; n <= 300; ++n)
        ASSERT_TRUE(QFile(listed + QStringLiteral("/note %1.txt").arg(n)).open(QIODevice::WriteOnly));
    // One entry that answers only once the test lets it: its details come alone, in a later poll.
    CStalledMount mount(listed + "/m");
    if (!mount.skip.empty())
        GTEST_SKIP() << mount.skip;
    ASSERT_TRUE(mount.ok);
    mount.Stall();

    CFolderListModel model(nullptr);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    const auto told = [&changes] {
        std::vector<int> rows;
        for (const QList<QVariant>& change : changes)
            for (int row = change[0].toModelIndex().row(); row <= change[1].toModelIndex().row(); ++row)
                rows.push_back(row);
        return rows;
    };
    model.SetFolder(listed);
    ASSERT_TRUE(WaitFor([&] { return model.IsListed(); })) << "the list never came";
    const int nMount = model.IndexOf("m").row();
    // The view is told of every other row as its details come.
    ASSERT_TRUE(WaitFor([&] {
        std::vector<int> rows = told();
        rows.erase(std::remove(rows.begin(), rows.end(), nMount), rows.end());
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        return static_cast<int>(rows.size()) == model.rowCount() - 1;
    })) << "the rows' details were never told";
    changes.clear();
    // Then of the one row whose details come last, and of no other.
    mount.Release();
    ASSERT_TRUE(WaitFor([&] { return !told().empty(); })) << "the last details were never told";
    EXPECT_EQ(told(), std::vector<int>{nMount});
    EXPECT_FALSE(Text(model, "m", CFolderListModel::kDate).isEmpty());
}

// Steps held until let go (the deadline only against a hang).
std::mutex g_stepMutex;
std::condition_variable g_stepChanged;
std::vector<KpFolderListStep> g_held;

void HoldSteps(KpFolderListStep step)
{
    std::unique_lock lock(g_stepMutex);
    g_stepChanged.wait_for(lock, std::chrono::minutes(1),
                           [step] { return std::find(g_held.begin(), g_held.end(), step) == g_held.end(); });
}

void Hold(std::vector<KpFolderListStep> steps)
{
    {
        const std::lock_guard lock(g_stepMutex);
        g_held = std::move(steps);
    }
    g_stepChanged.notify_all();
}

TEST(CFolderListModelTest, DetailsThatComeLateReachTheRowsShownAndTheirOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::pair<const char*, int> files[] = {{"b.pdf", 1}, {"a.pdf", 300}, {"c.pdf", 20}};
    for (const auto& [pszName, nBytes] : files) {
        QFile file(dir.filePath(pszName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(nBytes));
    }
    const std::vector<std::string> byName = {"a.pdf", "b.pdf", "c.pdf"};
    const std::vector<std::string> bySizeDown = {"a.pdf", "c.pdf", "b.pdf"};
    struct Row {
        const char* name;
        bool bRefresh; // the folder read again while its details are held
    };
    for (const Row row : {Row{"a sort that the details overtook", false}, Row{"a refresh meanwhile", true}}) {
        SCOPED_TRACE(row.name);
        Hold({KpFolderListStep::kDetails});
        KpSetFolderListSeam(&HoldSteps);
        CFolderListModel model(nullptr);
        model.SetFolder(dir.path());
        ASSERT_TRUE(WaitFor([&] { return model.IsListed(); }));
        EXPECT_EQ(Names(model), byName);
        EXPECT_TRUE(Text(model, "a.pdf", CFolderListModel::kSize).isEmpty()) << "the details were not held";
        if (row.bRefresh) {
            // The new listing waits at its reading; the one shown still takes its details.
            Hold({KpFolderListStep::kRead, KpFolderListStep::kDetails});
            model.Refresh();
            Hold({KpFolderListStep::kRead});
            EXPECT_TRUE(WaitFor([&] { return Text(model, "a.pdf", CFolderListModel::kSize) == "300 B"; }))
                << "the rows shown lost their details";
            model.sort(CFolderListModel::kSize, Qt::DescendingOrder);
        } else {
            // The sort holds before it sorts; the details come meanwhile.
            Hold({KpFolderListStep::kDetails, KpFolderListStep::kSort});
            model.sort(CFolderListModel::kSize, Qt::DescendingOrder);
            Hold({KpFolderListStep::kSort});
            EXPECT_TRUE(WaitFor([&] { return Text(model, "a.pdf", CFolderListModel::kSize) == "300 B"; }));
            Hold({});
        }
        EXPECT_TRUE(WaitFor([&] { return Names(model) == bySizeDown; })) << "not sorted by the sizes that came";
        Hold({});
    }
    KpSetFolderListSeam(nullptr);
}

namespace {

// A sort's copy by parts: each on the window's thread, and whether the event loop turned since the
// part before (a call queued at each has run); the sorts held as Hold says, counted.
std::atomic<int> g_nCopies{0};
std::atomic<int> g_nCopiesQueued{0};
std::atomic<bool> g_bCopiedInOneTurn{false};
std::atomic<bool> g_bCopiedAside{false};
std::atomic<int> g_nSorts{0};

void SeeCopiesHoldSorts(KpFolderListStep step)
{
    if (step == KpFolderListStep::kSort)
        ++g_nSorts;
    if (step != KpFolderListStep::kCopy) {
        HoldSteps(step);
        return;
    }
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        g_bCopiedAside = true;
    if (g_nCopiesQueued != g_nCopies)
        g_bCopiedInOneTurn = true;
    ++g_nCopies;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { ++g_nCopiesQueued; }, Qt::QueuedConnection);
}

// Nothing more to come: the list's timers, which take up its parts, details and sorts, have stopped.
bool Settled(const CFolderListModel& model)
{
    const QList<QTimer*> timers = model.findChildren<QTimer*>();
    return std::none_of(timers.begin(), timers.end(), [](const QTimer* pTimer) { return pTimer->isActive(); });
}

} // namespace

TEST(CFolderListModelTest, ALargeListsSortLeavesTheWindowAnsweringAndTheLastClickGivesTheOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // More entries than one part of a sort's copy, their sizes in another order than their names.
    constexpr int kFiles = 40000;
    for (int n = 1; n <= kFiles; ++n) {
        QFile file(dir.filePath(QStringLiteral("page %1.pdf").arg(n)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize((n * 7919) % kFiles));
    }
    CFolderListModel model(nullptr);
    model.SetFolder(dir.path());
    // Its details all come, which would sort it again.
    ASSERT_TRUE(WaitFor([&] { return model.IsListed() && Settled(model); })) << "the folder was never listed";
    const std::vector<std::string> up = Names(model);
    ASSERT_EQ(up.size(), static_cast<std::size_t>(kFiles));
    const std::vector<std::string> down(up.rbegin(), up.rend());

    using Click = std::pair<CFolderListModel::Column, Qt::SortOrder>;
    struct Row {
        const char* name;
        Click click;
        std::optional<Click> again; // while the first click's sort is under way
        const std::vector<std::string>& order;
    };
    const Row rows[] = {
        {"one click", {CFolderListModel::kName, Qt::DescendingOrder}, std::nullopt, down},
        {"a second click before the first lands", {CFolderListModel::kSize, Qt::AscendingOrder},
         Click{CFolderListModel::kName, Qt::AscendingOrder}, up},
    };
    const Signals seen(model);
    KpSetFolderListSeam(&SeeCopiesHoldSorts);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(Names(model), row.order);
        g_nCopies = 0;
        g_nCopiesQueued = 0;
        g_bCopiedInOneTurn = false;
        g_bCopiedAside = false;
        g_nSorts = 0;
        const int nLayouts = seen.nLayouts;
        Hold({KpFolderListStep::kSort});
        const std::vector<std::string> before = Names(model);
        model.sort(row.click.first, row.click.second);
        // Held at its sort, the window goes on: the rows shown stay as they were meanwhile.
        bool bTicked = false;
        QTimer::singleShot(0, [&] { bTicked = true; });
        ASSERT_TRUE(WaitFor([&] { return bTicked && g_nSorts == 1; })) << "the sort never began";
        EXPECT_GE(g_nCopies, 2) << "the entries were copied for the sort at once";
        EXPECT_FALSE(g_bCopiedInOneTurn) << "two parts of the copy came in one turn of the event loop";
        EXPECT_FALSE(g_bCopiedAside) << "the entries shown were copied off the window's thread";
        EXPECT_EQ(seen.nLayouts, nLayouts);
        EXPECT_EQ(Names(model), before);
        if (row.again)
            model.sort(row.again->first, row.again->second);
        Hold({});
        EXPECT_TRUE(WaitFor([&] { return Settled(model) && Names(model) == row.order; }))
            << "the sort never came in its order";
    }
    KpSetFolderListSeam(nullptr);
}
