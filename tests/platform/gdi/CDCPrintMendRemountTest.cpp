// A stopped print's file that comes back under another device number (a disk plugged in again, a
// share or an image mounted again) is mended where it is surely the file, and where it tells no birth
// time or generation, where what it holds alone says so; a copy the user was not told of yet is told
// at the next start.

#include "tests/platform/gdi/PrintInPlaceFixture.h"

#include <QMap>

#include <algorithm>

#include <sys/sysmacros.h>

using namespace inplace;

namespace {

QString StateOf(const CPageFile& page) { return page.cache.path() + "/kovraplanetarium"; }

// Rewrites the first line of the one record beside the page through the edit given, which may
// refuse (false) a record it cannot rewrite.
bool EditRecord(const CPageFile& page, const std::function<bool(QList<QByteArray>&)>& fnEdit)
{
    const QStringList records = QDir(StateOf(page)).entryList({QStringLiteral("*.record")});
    if (records.size() != 1)
        return false;
    const QString record = StateOf(page) + "/" + records[0];
    QByteArray text = ReadAll(record);
    const qsizetype start = text.indexOf('\n') + 1;
    QList<QByteArray> words = text.mid(start, text.indexOf('\n', start) - start).split(' ');
    if (!fnEdit(words))
        return false;
    text.replace(start, text.indexOf('\n', start) - start, words.join(' '));
    WriteFile(record, text);
    return true;
}

// Gives the record another device number (a test cannot remount), and the inode number given.
bool Rerecord(const CPageFile& page, std::optional<ino_t> inode = std::nullopt)
{
    return EditRecord(page, [&](QList<QByteArray>& words) {
        if (words.size() < 3)
            return false;
        words[0] = QByteArray::number(quint64(makedev(250, 7)));
        if (inode)
            words[1] = QByteArray::number(quint64(*inode));
        return true;
    });
}

// What the record says of the file: its device (the file's own, or another as after a remount),
// its inode (the file's own, or another as a share that numbers its files anew at each mount),
// and its birth time and generation (as written, or none as a file system that tells neither).
struct Told {
    const char* name;
    bool bOtherDevice;
    bool bOtherInode;
    bool bMarks;
};

bool Rerecord(const CPageFile& page, const Told& told)
{
    return EditRecord(page, [&](QList<QByteArray>& words) {
        if (words.size() != 6 || words[3] == "-" || words[4] == "-")
            return false; // the file system here tells no marks: the rows with them cannot be had
        if (told.bOtherDevice)
            words[0] = QByteArray::number(quint64(makedev(250, 7)));
        if (told.bOtherInode)
            words[1] = QByteArray::number(quint64(InodeOf(page.path) + 1));
        if (!told.bMarks)
            words[3] = words[4] = "-";
        return true;
    });
}

} // namespace

TEST(CDCPrintMendRemountTest, WithoutMarksTheBytesAloneDecideOnAnyDevice)
{
    // Where the file and its record do not both tell a birth time or a generation, neither the
    // device nor the inode number says anything: the file is the one the print wrote only where it
    // holds more of the page than the start every page shares.
    const Told identities[] = {
        {"marks, same device", false, false, true},
        {"marks, another device", true, false, true},
        {"no marks, same device and inode", false, false, false},
        {"no marks, same device, inode renumbered", false, true, false},
        {"no marks, another device", true, false, false},
        {"no marks, another device, inode renumbered", true, true, false},
    };
    struct Holds {
        const char* name;
        std::function<QByteArray(const QByteArray& left)> fnNow; // what the file holds, from what the print left
        bool bWithMarks;                                         // mended where the marks agree
        bool bWithout;                                           // mended without them
    };
    const Holds holds[] = {
        {"exactly what the print left", [](const QByteArray& left) { return left; }, true, true},
        {"cut to 20 KiB", [](const QByteArray& left) { return left.left(20 * 1024); }, true, true},
        // What another page's start is too: the PDF's header and first objects.
        {"only the first 100 bytes (another page's)", [](const QByteArray& left) { return left.left(100); }, true,
         false},
        {"empty", [](const QByteArray&) { return QByteArray(); }, true, false},
        {"changed in its middle",
         [](const QByteArray& left) { return QByteArray(left).replace(left.size() / 2, 5, "other"); }, false, false},
    };
    // One print killed as it writes; each row starts from what it left, the file written over in
    // place so that its inode and birth time stay.
    const QByteArray old = OldContent(200 * 1024);
    const CPageFile page(old);
    ASSERT_TRUE(page.ok);
    KillMidPage(page);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const QByteArray left = ReadAll(page.path);
    ASSERT_GT(left.size(), 20 * 1024) << "the kill came too early to show the page";
    ASSERT_TRUE(left.startsWith("%PDF") && !IsWholePdf(left));
    QMap<QString, QByteArray> copies;
    for (const QString& name : QDir(StateOf(page)).entryList(QDir::Files))
        copies[name] = ReadAll(StateOf(page) + "/" + name);
    for (const Told& told : identities) {
        for (const Holds& now : holds) {
            SCOPED_TRACE(std::string(told.name) + ", " + now.name);
            for (const QString& name : QDir(StateOf(page)).entryList(QDir::Files))
                ASSERT_TRUE(QFile::remove(StateOf(page) + "/" + name));
            for (auto it = copies.cbegin(); it != copies.cend(); ++it)
                WriteFile(StateOf(page) + "/" + it.key(), it.value());
            const QByteArray bytes = now.fnNow(left);
            WriteFile(page.path, bytes);
            if (!Rerecord(page, told)) {
                std::printf("[ SKIPPED ROW ] %s: cannot be had on this file system\n", told.name);
                continue;
            }
            const bool bMended = told.bMarks ? now.bWithMarks : now.bWithout;
            const std::vector<KpKeptCopy> kept = ::MendStoppedPrints();
            EXPECT_EQ(ReadAll(page.path), bMended ? old : bytes) << "only the file the print surely wrote is mended";
            const auto named = std::ranges::find_if(kept, [](const KpKeptCopy& k) {
                return k.why == KpKeptWhy::Changed || k.why == KpKeptWhy::CannotTell;
            });
            EXPECT_EQ(named != kept.end(), !bMended) << "a file left alone has its copy kept and named";
            if (named != kept.end()) {
                EXPECT_EQ(named->strFile, Native(page.path));
                EXPECT_TRUE(QString::fromStdString(named->strCopy).endsWith("-page.pdf")) << named->strCopy;
                EXPECT_EQ(ReadAll(QString::fromStdString(named->strCopy)), old) << "the copy holds the old content";
            }
        }
    }
}

TEST(CDCPrintMendRemountTest, AFileBackUnderAnotherDeviceIsMendedWhereItIsSurelyTheFile)
{
    struct Case {
        const char* name;
        std::function<bool(const CPageFile&)> fnAfterKill; // false: the row cannot be had here
        bool bPutBack;
    };
    const Case cases[] = {
        {"the same file", [](const CPageFile& p) { return Rerecord(p); }, true},
        {"made again at its name with its inode",
         [](const CPageFile& p) {
             if (!QFile::remove(p.path))
                 return false;
             WriteFile(p.path, "another");
             return Rerecord(p, InodeOf(p.path));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray old = OldContent(200 * 1024);
        const CPageFile page(old);
        ASSERT_TRUE(page.ok);
        KillMidPage(page);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(c.fnAfterKill(page));
        const QByteArray before = ReadAll(page.path);
        const std::vector<KpKeptCopy> told = ::MendStoppedPrints();
        EXPECT_EQ(ReadAll(page.path), c.bPutBack ? old : before);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].why == KpKeptWhy::PutBack, c.bPutBack);
        EXPECT_NE(told[0].why, KpKeptWhy::Unreachable) << "it is there: nothing says it would be put back";
    }
}

TEST(CDCPrintMendRemountTest, WhereTheFileTellsNoMarksItsPathAndMoreThanThePagesStartDecide)
{
    // A record that names device and inode only (the previous version's), on another device now.
    const QByteArray pageBytes = "%PDF-1.4 " + OldContent(64 * 1024);
    struct Case {
        const char* name;
        QByteArray left;
        bool bPutBack;
    };
    const Case cases[] = {
        {"most of the page", pageBytes.left(48 * 1024), true},
        {"only the start every page shares", pageBytes.left(200), false},
        {"empty", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const CStateHome stateHome(dir.path());
        const QString path = dir.filePath("page.pdf");
        WriteFile(path, c.left);
        const QString copies = dir.path() + "/kovraplanetarium";
        ASSERT_TRUE(QDir().mkdir(copies));
        ASSERT_EQ(::chmod(Native(copies).c_str(), 0700), 0);
        WriteFile(copies + "/print-7.page", pageBytes);
        WriteFile(copies + "/print-7.old", "old page");
        WriteFile(copies + "/print-7.record",
                  "kovraplanetarium print in place 1\n" + QByteArray::number(quint64(makedev(250, 7))) + ' ' +
                      QByteArray::number(quint64(InodeOf(path))) + " 644\n" + QFile::encodeName(path));
        const std::vector<KpKeptCopy> told = ::MendStoppedPrints();
        EXPECT_EQ(ReadAll(path), c.bPutBack ? QByteArray("old page") : c.left);
        if (!c.bPutBack) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].why, KpKeptWhy::CannotTell);
            EXPECT_EQ(told[0].strCopy, Native(copies) + "/kept-7-page.pdf");
        }
    }
}

TEST(CDCPrintMendRemountTest, ACopyIsToldAgainUntilTheUserWasTold)
{
    // The file removed since: its copy is kept, and told. A program that ends before its box shows
    // (a quick exit) leaves it to be told by the next start; once told, it is not told again.
    const QByteArray old = OldContent(200 * 1024);
    const CPageFile page(old);
    ASSERT_TRUE(page.ok);
    KillMidPage(page);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(QFile::remove(page.path));
    const std::vector<KpKeptCopy> told = ::MendStoppedPrints();
    ASSERT_EQ(told.size(), 1u);
    const QString copy = QString::fromStdString(told[0].strCopy);
    EXPECT_TRUE(copy.startsWith(StateOf(page) + "/kept-") && copy.endsWith("-page.pdf")) << told[0].strCopy;
    const std::vector<KpKeptCopy> again = ::MendStoppedPrints();
    ASSERT_EQ(again.size(), 1u) << "the box never showed: the next start tells";
    EXPECT_EQ(again[0].strCopy, told[0].strCopy);
    EXPECT_EQ(again[0].why, KpKeptWhy::Changed);

    ::ForgetToldKeptCopies(again);
    EXPECT_TRUE(::MendStoppedPrints().empty());
    EXPECT_EQ(ReadAll(QString::fromStdString(told[0].strCopy)), old) << "the copy stays";
}
