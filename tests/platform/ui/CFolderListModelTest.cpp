// The file dialog's list of a folder: sorted as a reader expects (folders first, numbers by their
// value, any case), read and sorted off the window's thread and put in the list in one reset, with
// links told by what they point to and hidden entries shown only when asked.

#include "platform/ui/impl/CFolderListModel.h"
#include "platform/ui/impl/FolderListTestSeam.h"

#include "tests/common/WaitFor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <random>
#include <string>
#include <vector>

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

// Whether a folder was read or sorted on the window's thread, seen from that work's own step.
std::atomic<int> g_nSteps{0};
std::atomic<bool> g_bOnTheWindowsThread{false};

void SeeStep(KpFolderListStep)
{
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

} // namespace

TEST(CFolderListModelTest, AListIsSortedFoldersFirstWithNumbersByTheirValueInAnyCase)
{
    const CFolderListModel::Entries entries = {
        {"f10.txt", false, 5, 3000}, {"b dir", true, -1, 1000}, {"F1.txt", false, 500, 2000},
        {"f2.txt", false, 50, 1000}, {"A dir", true, -1, 2000}, {"f2.TXT", false, 50, 1000},
    };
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
        {"by name, descending",
         CFolderListModel::kName,
         Qt::DescendingOrder,
         {"f10.txt", "f2.txt", "f2.TXT", "F1.txt", "b dir", "A dir"}},
        {"by size",
         CFolderListModel::kSize,
         Qt::AscendingOrder,
         {"A dir", "b dir", "f10.txt", "f2.TXT", "f2.txt", "F1.txt"}},
        {"by kind",
         CFolderListModel::kKind,
         Qt::AscendingOrder,
         {"A dir", "b dir", "F1.txt", "f2.TXT", "f2.txt", "f10.txt"}},
        {"by date",
         CFolderListModel::kDate,
         Qt::AscendingOrder,
         {"b dir", "A dir", "f2.TXT", "f2.txt", "F1.txt", "f10.txt"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CFolderListModel::Entries sorted = entries;
        CFolderListModel::Sort(sorted, row.column, row.order, QLocale(QLocale::English));
        EXPECT_EQ(Names(sorted), row.expected);
    }
}

TEST(CFolderListModelTest, AFolderIsReadAndSortedOffTheWindowsThreadAndComesInOneReset)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Enough names that a list filled or sorted piecemeal shows it; made in no order.
    constexpr int kFiles = 3000;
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
    ASSERT_TRUE(WaitFor([&] { return model.IsListed(); })) << "the folder was never listed";
    EXPECT_EQ(seen.nResets, 1);
    EXPECT_EQ(seen.nInserts, 0) << "rows put in the list piecemeal";
    EXPECT_EQ(seen.nLayouts, 0) << "the list sorted again as it filled";
    EXPECT_GE(g_nSteps, 2) << "the folder was not both read and sorted";
    EXPECT_FALSE(g_bOnTheWindowsThread) << "the folder was read or sorted on the window's thread";
    ASSERT_EQ(model.rowCount(), kFiles + 1) << "a hidden entry shown, or an entry missing";
    const std::vector<std::string> names = Names(model);
    EXPECT_EQ(names[0], "zz folder");
    EXPECT_EQ(names[1], "page 1.pdf");
    EXPECT_EQ(names[10], "page 10.pdf");
    EXPECT_EQ(names[kFiles], "page 3000.pdf");
    EXPECT_TRUE(model.IsFolder(model.index(0, 0)));
    EXPECT_EQ(model.PathOf(model.index(1, 0)).toStdString(), dir.filePath("page 1.pdf").toStdString());

    // The header's sort, the same way.
    model.sort(CFolderListModel::kName, Qt::DescendingOrder);
    ASSERT_TRUE(WaitFor([&] { return seen.nResets == 2; })) << "the sort never came";
    EXPECT_FALSE(g_bOnTheWindowsThread) << "the header's sort ran on the window's thread";
    EXPECT_EQ(Names(model).front(), "page 3000.pdf");
    EXPECT_EQ(Names(model).back(), "zz folder");
    EXPECT_EQ(seen.nInserts + seen.nLayouts, 0);

    model.SetShowHidden(true);
    EXPECT_EQ(model.rowCount(), kFiles + 2);
    EXPECT_TRUE(model.IndexOf(".hidden").isValid());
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
    EXPECT_EQ(Names(model), (std::vector<std::string>{"a 2.pdf", "d 3.pdf", "c 1.pdf", "b 10.pdf"}));
    KpSetFolderListSeam(nullptr);
}
