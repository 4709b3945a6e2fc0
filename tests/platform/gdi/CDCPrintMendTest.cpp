// The mend of a print written in place that was stopped puts the old content back only into the
// very file the print wrote, and never gives it more than it allows now; a file that cannot be
// reached keeps its copy for later; old content put back is told, its copy kept until then; a
// put-back stopped in turn is finished; nothing a mend may take shows before it is locked; the
// forecast writes nothing; copies live in the state folder.

#include "tests/platform/gdi/PrintInPlaceFixture.h"

#include <QRandomGenerator>

#include <sys/file.h>
#include <sys/statvfs.h>

using namespace inplace;

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(Native(path).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Makes the file again at its name, empty, as a program that removes and writes anew does, and
// as where the system gave the new file the old one's inode number (ext4 mostly does): the record
// is made to name that number, so the file differs only in what the inode number cannot tell.
bool MakeAgainWithItsInode(const CPageFile& page)
{
    const QString state = page.cache.path() + "/kovraplanetarium";
    const QStringList records = QDir(state).entryList({QStringLiteral("*.record")});
    const ino_t before = InodeOf(page.path);
    if (records.size() != 1 || !QFile::remove(page.path))
        return false;
    WriteFile(page.path, QByteArray());
    const QString record = state + "/" + records[0];
    QByteArray text = ReadAll(record);
    const QByteArray was = ' ' + QByteArray::number(quint64(before)) + ' ';
    if (text.count(was) != 1)
        return false;
    text.replace(was, ' ' + QByteArray::number(quint64(InodeOf(page.path))) + ' ');
    WriteFile(record, text);
    return true;
}

} // namespace

TEST(CDCPrintMendTest, TheOldContentGoesBackOnlyIntoTheFileThePrintWrote)
{
    struct Case {
        const char* name;
        mode_t mode;
        std::function<bool(const CPageFile&)> fnAfterKill; // false: the row cannot be had here
        KpKeptWhy told;                                    // PutBack: put back at once
        bool bOldThen;                                      // the file holds the old content after the mend
        mode_t modeThen;
        std::function<void(const CPageFile&)> fnBack; // what makes it reachable again
    };
    const QString away = QStringLiteral("/away");
    const Case cases[] = {
        {"still the same file", 0644, [](const CPageFile&) { return true; }, KpKeptWhy::PutBack, true, 0644, {}},
        {"its folder gone, then back",
         0644,
         [&](const CPageFile& p) { return QDir().rename(p.folder, p.dir.path() + away); },
         KpKeptWhy::Unreachable,
         false,
         0,
         [&](const CPageFile& p) { ASSERT_TRUE(QDir().rename(p.dir.path() + away, p.folder)); }},
        {"made again at its name with its inode",
         0644,
         [](const CPageFile& p) { return MakeAgainWithItsInode(p); },
         KpKeptWhy::Changed,
         false,
         0644,
         {}},
        {"removed", 0644, [](const CPageFile& p) { return QFile::remove(p.path); }, KpKeptWhy::Changed, false, 0, {}},
        {"setuid and setgid, the mode narrowed by its owner since",
         06755,
         [](const CPageFile& p) { return ::chmod(Native(p.path).c_str(), 0600) == 0; },
         KpKeptWhy::PutBack,
         true,
         0600,
         {}},
        {"setuid, the mode as it was", 04755, [](const CPageFile&) { return true; }, KpKeptWhy::PutBack, true, 04755, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray old = OldContent(200 * 1024);
        const CPageFile page(old);
        ASSERT_TRUE(page.ok);
        ASSERT_EQ(::chmod(Native(page.path).c_str(), c.mode), 0);
        KillMidPage(page);
        const QByteArray cut = ReadAll(page.path);
        ASSERT_TRUE(cut != old && !IsWholePdf(cut)) << "the kill came too late to show anything";
        if (!c.fnAfterKill(page)) {
            std::printf("[ SKIPPED ROW ] %s: cannot be had on this file system\n", c.name);
            continue;
        }
        const QByteArray before = ReadAll(page.path);
        const std::vector<KpKeptCopy> told = ::MendStoppedPrints();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].why, c.told);
        EXPECT_EQ(told[0].strFile, Native(page.path));
        EXPECT_EQ(ReadAll(QString::fromStdString(told[0].strCopy)), old)
            << "the copy holds the old content, put back or not, until the user was told";
        EXPECT_EQ(ReadAll(page.path), c.bOldThen ? old : before) << "only its own file gets the old content";
        if (c.modeThen != 0) {
            EXPECT_EQ(ModeOf(page.path), c.modeThen) << "never more than the file allows now";
        }
        if (c.fnBack) {
            c.fnBack(page);
            EXPECT_EQ(MendAndRead(), kPutBack);
            EXPECT_EQ(ReadAll(page.path), old) << "put back once it can be reached";
            EXPECT_EQ(StateEntries(page.cache.path()), QStringList());
        }
    }
}

TEST(CDCPrintMendTest, OldContentPutBackIsToldAndItsCopyKeptUntilThen)
{
    // A clone of the disk cannot be told from the file: until the user was told where the old
    // content went, its copy stays, and a start that ended before its box showed tells again.
    const QByteArray old = OldContent(200 * 1024);
    const CPageFile page(old);
    ASSERT_TRUE(page.ok);
    KillMidPage(page);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const std::vector<KpKeptCopy> told = ::MendStoppedPrints();
    EXPECT_EQ(ReadAll(page.path), old);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].why, KpKeptWhy::PutBack);
    EXPECT_EQ(told[0].strFile, Native(page.path));
    EXPECT_EQ(ReadAll(QString::fromStdString(told[0].strCopy)), old);
    const std::vector<KpKeptCopy> again = ::MendStoppedPrints();
    ASSERT_EQ(again.size(), 1u) << "the box never showed: the next start tells";
    EXPECT_EQ(again[0].why, KpKeptWhy::PutBack);
    EXPECT_EQ(again[0].strCopy, told[0].strCopy);
    EXPECT_EQ(ReadAll(page.path), old);

    ::ForgetToldKeptCopies(again);
    EXPECT_TRUE(::MendStoppedPrints().empty());
    EXPECT_EQ(StateEntries(page.cache.path()), QStringList()) << "told: the copy goes";
}

TEST(CDCPrintMendTest, APutBackThatWasStoppedIsFinished)
{
    struct Case {
        const char* step; // where the mend is killed
        int nTh;
    };
    const Case cases[] = {{"putting back", 1}, {"put back part", 1}, {"put back part", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " #" + std::to_string(c.nTh));
        const QByteArray old = OldContent(1024 * 1024);
        const CPageFile page(old);
        ASSERT_TRUE(page.ok);
        KillMidPage(page);
        ASSERT_TRUE(KillAtStep(c.step, [] { ::MendStoppedPrints(); }, c.nTh)) << "the mend never reached the step";
        const QByteArray cut = ReadAll(page.path);
        ASSERT_NE(cut, old) << "the kill came too late to show anything";
        EXPECT_EQ(MendAndRead(), kPutBack) << "the put-back is known for the mend's own";
        EXPECT_EQ(ReadAll(page.path), old);
        EXPECT_EQ(StateEntries(page.cache.path()), QStringList());
    }
}

TEST(CDCPrintMendTest, NothingAMendMayTakeShowsBeforeItIsLocked)
{
    enum class AtMake { Mend, LockIt };
    for (const AtMake at : {AtMake::Mend, AtMake::LockIt}) {
        SCOPED_TRACE(at == AtMake::Mend ? "a mend as the copy is made" : "the copy locked by another");
        const QByteArray old = OldContent(200 * 1024);
        const CPageFile page(old);
        ASSERT_TRUE(page.ok);
        const QString state = page.cache.path() + "/kovraplanetarium";
        std::optional<QFile> holder;
        const auto fnAtMake = [&] {
            if (at == AtMake::Mend) {
                ::MendStoppedPrints();
                return;
            }
            // Nameless, held by this process; else under a hidden name.
            QString made;
            for (int fd = 3; fd < 1024; ++fd) {
                char target[4096] = {};
                const std::string link = "/proc/self/fd/" + std::to_string(fd);
                if (::readlink(link.c_str(), target, sizeof target - 1) > 0 &&
                    std::string_view(target).starts_with(Native(state) + "/#"))
                    made = QString::fromStdString(link);
            }
            const QStringList hidden = QDir(state).entryList(QDir::Files | QDir::Hidden);
            if (made.isEmpty() && hidden.size() == 1)
                made = state + "/" + hidden[0];
            ASSERT_FALSE(made.isEmpty());
            holder.emplace(made);
            ASSERT_TRUE(holder->open(QIODevice::ReadOnly));
            ASSERT_EQ(::flock(holder->handle(), LOCK_EX | LOCK_NB), 0);
        };
        {
            const CClosedFolder closed(page.folder);
            ASSERT_TRUE(closed.ok);
            if (at == AtMake::Mend) {
                // Made, taken by a mend if it could be, then killed mid-page.
                const auto atMake = [&](const char* pszStep) {
                    if (std::strcmp(pszStep, "copy made") == 0)
                        fnAtMake();
                };
                ASSERT_TRUE(KillAtStep("part written", [&] { Print(page.path); }, 1, atMake))
                    << "the print never reached the step";
            } else {
                const Seam seam(KpPrintSwapSeam{false, {}, {}, [&](const char* pszStep) {
                                                    if (std::strcmp(pszStep, "copy made") == 0)
                                                        fnAtMake();
                                                }});
                const Printed printed = Print(page.path);
                EXPECT_FALSE(printed.bOk) << "a lock that fails stops the print";
                EXPECT_EQ(printed.dwError, DWORD(ERROR_OLD_CONTENT_NOT_KEPT));
            }
        }
        holder.reset();
        EXPECT_EQ(MendAndRead(), at == AtMake::Mend ? kPutBack : std::vector<KpKeptWhy>());
        EXPECT_EQ(ReadAll(page.path), old);
        EXPECT_EQ(StateEntries(page.cache.path()), QStringList());
    }
}

TEST(CDCPrintMendTest, TheForecastWritesNothing)
{
    QTemporaryDir dir;
    QTemporaryDir memory(QStringLiteral("/dev/shm/kp-state-XXXXXX"));
    ASSERT_TRUE(dir.isValid() && memory.isValid());
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(Native(dir.path()).c_str(), &disk), 0);
    const ULONGLONG nFree = ULONGLONG(disk.f_bavail) * disk.f_frsize;
    struct Case {
        const char* name;
        QString state;
        ULONGLONG nBytes;
        bool bKept;
    };
    const Case cases[] = {
        {"room on a disk, with writes cut at 4 KiB", dir.path(), 1024 * 1024, true},
        {"more than the disk has free", dir.path(), nFree + nFree / 2 + (ULONGLONG(1) << 30), false},
        {"in memory", memory.path(), 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CStateHome stateHome(c.state + "/state");
        BOOL bKept = FALSE;
        {
            const FileSizeLimit limit(4096);
            bKept = ::PrintOutputCanKeepAside(c.nBytes);
        }
        EXPECT_EQ(bKept != FALSE, c.bKept);
        EXPECT_FALSE(QFile::exists(c.state + "/state")) << "nothing made, nothing written";
    }
    // Copies with no record that a stopped print left: the next start removes them.
    const CStateHome stateHome(dir.path());
    const QString state = dir.path() + "/kovraplanetarium";
    ASSERT_TRUE(QDir().mkdir(state) && QFile::setPermissions(state, QFile::ReadOwner | QFile::WriteOwner |
                                                                          QFile::ExeOwner));
    for (const char* name : {"print-12.page", "print-12.old", "print-13.old"})
        WriteFile(state + "/" + name, "left");
    EXPECT_TRUE(::MendStoppedPrints().empty());
    EXPECT_EQ(StateEntries(dir.path()), QStringList());
}

TEST(CDCPrintMendTest, CopiesLiveInTheStateFolderAndThePreviousVersionsAreMended)
{
    // The state folder under the home folder, made for this user alone.
    {
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QByteArray oldHome = qgetenv("HOME");
        ::setenv("HOME", Native(home.path()).c_str(), 1);
        ::unsetenv("XDG_STATE_HOME");
        QTemporaryDir dir;
        const QString folder = dir.filePath("closed");
        const QString path = folder + "/page.pdf";
        ASSERT_TRUE(QDir().mkdir(folder));
        WriteFile(path, "old page");
        QStringList kept;
        {
            const CClosedFolder closed(folder);
            ASSERT_TRUE(closed.ok);
            ASSERT_TRUE(KillAtStep("old kept", [&] { Print(path); }));
        }
        const QString state = home.path() + "/.local/state/kovraplanetarium";
        kept = QDir(state).entryList(QDir::Files);
        for (const QString& part : {home.path() + "/.local", home.path() + "/.local/state", state})
            EXPECT_EQ(ModeOf(part), mode_t(0700)) << part.toStdString();
        EXPECT_EQ(kept.size(), 3) << kept.join(' ').toStdString();
        EXPECT_TRUE(::MendStoppedPrints().empty());
        EXPECT_EQ(ReadAll(path), "old page");
        ::setenv("HOME", oldHome.constData(), 1);
    }
    // The previous version's copies in the cache folder, its record naming device and inode only,
    // which tell nothing even where they agree: more of the page than any page's start is put back;
    // only that start, or an empty file, could be any, and is left alone.
    const QByteArray pageBytes = "%PDF-1.4 " + OldContent(64 * 1024);
    struct Case {
        const char* name;
        QByteArray left;
        bool bPutBack;
    };
    const Case cases[] = {{"most of the page", pageBytes.left(48 * 1024), true},
                          {"only the start every page shares", pageBytes.left(100), false},
                          {"empty", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QTemporaryDir cache;
        ASSERT_TRUE(dir.isValid() && cache.isValid());
        const CStateHome cacheHome(cache.path(), "XDG_CACHE_HOME");
        const CStateHome stateHome(dir.filePath("state"));
        const QString path = dir.filePath("page.pdf");
        WriteFile(path, c.left);
        const QString copies = cache.path() + "/kovraplanetarium";
        ASSERT_TRUE(QDir().mkdir(copies));
        ASSERT_EQ(::chmod(Native(copies).c_str(), 0700), 0);
        struct stat st {};
        ASSERT_EQ(::stat(Native(path).c_str(), &st), 0);
        WriteFile(copies + "/print-7.page", pageBytes);
        WriteFile(copies + "/print-7.old", "old page");
        WriteFile(copies + "/print-7.record", "kovraplanetarium print in place 1\n" +
                                                  QByteArray::number(quint64(st.st_dev)) + ' ' +
                                                  QByteArray::number(quint64(st.st_ino)) + " 644\n" +
                                                  QFile::encodeName(path));
        const std::vector<KpKeptCopy> told = ::MendStoppedPrints();
        EXPECT_EQ(ReadAll(path), c.bPutBack ? QByteArray("old page") : c.left);
        if (c.bPutBack) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].why, KpKeptWhy::PutBack);
            ::ForgetToldKeptCopies(told);
            EXPECT_EQ(QDir(copies).entryList(QDir::Files), QStringList());
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].why, KpKeptWhy::CannotTell);
            EXPECT_EQ(told[0].strCopy, Native(copies) + "/kept-7-page.pdf");
            EXPECT_EQ(ReadAll(QString::fromStdString(told[0].strCopy)), "old page");
        }
    }
}
