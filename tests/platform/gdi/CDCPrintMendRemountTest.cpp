// A stopped print's file that comes back under another device number (a disk plugged in again, a
// share or an image mounted again) is mended where it is surely the file; a copy the user was not
// told of yet is told at the next start.

#include "tests/platform/gdi/PrintInPlaceFixture.h"

#include <sys/sysmacros.h>

using namespace inplace;

namespace {

QString StateOf(const CPageFile& page) { return page.cache.path() + "/kovraplanetarium"; }

// Rewrites the one record's first line: its device number (a test cannot remount), and its inode
// number where given.
bool Rerecord(const CPageFile& page, std::optional<ino_t> inode = std::nullopt)
{
    const QStringList records = QDir(StateOf(page)).entryList({QStringLiteral("*.record")});
    if (records.size() != 1)
        return false;
    const QString record = StateOf(page) + "/" + records[0];
    QByteArray text = ReadAll(record);
    const qsizetype start = text.indexOf('\n') + 1;
    QList<QByteArray> words = text.mid(start, text.indexOf('\n', start) - start).split(' ');
    if (words.size() < 3)
        return false;
    words[0] = QByteArray::number(quint64(makedev(250, 7)));
    if (inode)
        words[1] = QByteArray::number(quint64(*inode));
    text.replace(start, text.indexOf('\n', start) - start, words.join(' '));
    WriteFile(record, text);
    return true;
}

} // namespace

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
        EXPECT_EQ(told.empty(), c.bPutBack);
        for (const KpKeptCopy& kept : told)
            EXPECT_NE(kept.why, KpKeptWhy::Unreachable) << "it is there: nothing says it would be put back";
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
