// A file written in place (here: in a folder that takes no new file) never loses its old content:
// the page is made first and the old content copied, flushed, before the file is written over; a
// print killed at any step is mended afterwards, where the file still holds what the print left.
// Where the old content cannot be kept the print fails and leaves the file, unless the user agreed.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPrintTestSeam.h"
#include "tests/common/SmallDisk.h"
#include "tests/platform/gdi/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

bool IsWholePdf(const QByteArray& bytes) { return bytes.startsWith("%PDF") && bytes.contains("%%EOF"); }

// A folder that takes no new file while it lives, though its files may be written: closed to
// this user, or for root (whom permissions do not stop) made immutable.
class CClosedFolder {
public:
    explicit CClosedFolder(const QString& folder) : m_folder(folder)
    {
        ok = ::geteuid() == 0 ? SetImmutable(folder, true) : ::chmod(Native(folder).c_str(), 0500) == 0;
    }
    ~CClosedFolder()
    {
        if (::geteuid() == 0)
            SetImmutable(m_folder, false);
        ::chmod(Native(m_folder).c_str(), 0700);
    }
    CClosedFolder(const CClosedFolder&) = delete;
    CClosedFolder& operator=(const CClosedFolder&) = delete;
    bool ok = false;

private:
    QString m_folder;
};

// The user's cache folder while it lives.
class CCacheHome {
public:
    explicit CCacheHome(const QString& folder)
    {
        ::setenv("XDG_CACHE_HOME", Native(folder).c_str(), 1);
    }
    ~CCacheHome() { ::unsetenv("XDG_CACHE_HOME"); }
    CCacheHome(const CCacheHome&) = delete;
    CCacheHome& operator=(const CCacheHome&) = delete;
};

struct Seam {
    explicit Seam(KpPrintSwapSeam seam) { KpSetPrintSwapSeam(std::move(seam)); }
    ~Seam() { KpSetPrintSwapSeam({}); }
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;
};

enum class End { Whole, Stopped };

struct Printed {
    bool bOk = false;
    DWORD dwError = 0;
    std::string strKeptCopy;
};

// Prints a page of noise to path, ended as asked; bound as the dialog binds it where bAgreed tells
// whether the user agreed to lose the old content.
Printed Print(const QString& path, End end = End::Whole, std::optional<bool> bAgreed = std::nullopt)
{
    Printed printed;
    CDC dc;
    if (!dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), nullptr))
        return printed;
    if (bAgreed) {
        const std::string name = Native(path);
        const std::string folder = name.substr(0, name.rfind('/'));
        const std::string leaf = name.substr(name.rfind('/') + 1);
        const int kept = ::open(name.c_str(), O_PATH | O_CLOEXEC);
        const int held = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        EXPECT_TRUE(::SetPrintOutputCheck(dc.m_hDC, kept, FALSE, nullptr, held, leaf.c_str(), *bAgreed));
        ::close(kept);
        ::close(held);
    }
    bool bOk = dc.StartDoc("in place") > 0 && dc.StartPage() > 0;
    if (bOk)
        DrawNoise(dc);
    if (end == End::Stopped)
        ::CancelDC(dc.m_hDC);
    bOk = bOk && dc.EndPage() > 0 && dc.EndDoc() > 0;
    printed.bOk = bOk;
    printed.dwError = ::PrinterOutputError(dc.m_hDC);
    printed.strKeptCopy = ::PrinterOutputKeptCopy(dc.m_hDC);
    if (!bOk)
        dc.AbortDoc();
    dc.DeleteDC();
    return printed;
}

// Runs fn in a child process, killed (SIGKILL) once it reaches the replace's step pszStep and
// holds there; whether it reached it. No clock decides: the child says where it is through a pipe
// and waits on another that is never written; 60 s is only a deadline for a hang.
bool KillAtStep(const char* pszStep, const std::function<void()>& fn)
{
    int ready[2] = {-1, -1};
    int hold[2] = {-1, -1};
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        KpSetPrintSwapSeam({false, {}, {}, [&](const char* pszAt) {
                                if (std::strcmp(pszAt, pszStep) != 0)
                                    return;
                                char c = 'x';
                                [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
                                n = ::read(hold[0], &c, 1);
                            }});
        fn();
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    pollfd waiting{ready[0], POLLIN, 0};
    char c = 0;
    const bool bReached = pid > 0 && ::poll(&waiting, 1, 60000) == 1 && ::read(ready[0], &c, 1) == 1;
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ::close(ready[0]);
    ::close(hold[1]);
    return bReached;
}

QStringList CacheEntries(const QString& cache)
{
    return QDir(cache + "/kovraplanetarium").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

TEST(CDCPrintInPlaceTest, AKilledPrintWrittenInPlaceGetsItsOldContentBack)
{
    enum class Mended { AtStart, ByTheNextPrint, NotTheFileChanged };
    struct Case {
        const char* step; // where the print is killed
        Mended mended;
        bool bNewStays; // the page was written whole: nothing was lost
    };
    const Case cases[] = {
        {"old kept", Mended::AtStart, false},          {"emptied", Mended::AtStart, false},
        {"part written", Mended::AtStart, false},      {"written", Mended::AtStart, true},
        {"emptied", Mended::ByTheNextPrint, false},    {"part written", Mended::ByTheNextPrint, false},
        {"part written", Mended::NotTheFileChanged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.mended == Mended::AtStart          ? ", mended at the start"
                                            : c.mended == Mended::ByTheNextPrint ? ", mended by the next print"
                                                                                 : ", the file changed since"));
        QTemporaryDir dir;
        QTemporaryDir cache;
        ASSERT_TRUE(dir.isValid() && cache.isValid());
        const CCacheHome cacheHome(cache.path());
        const QString folder = dir.filePath(QStringLiteral("closed"));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/page.pdf");
        QByteArray old(200 * 1024, 'o');
        old.replace(0, 3, "old");
        WriteFile(path, old);
        {
            const CClosedFolder closed(folder);
            ASSERT_TRUE(closed.ok);
            ASSERT_TRUE(KillAtStep(c.step, [&] { Print(path); })) << "the print never reached the step";
            if (std::strcmp(c.step, "emptied") == 0 || std::strcmp(c.step, "part written") == 0) {
                const QByteArray left = ReadAll(path);
                EXPECT_TRUE(left != old && !IsWholePdf(left)) << "the kill came too late to show anything";
            }
            if (c.mended == Mended::NotTheFileChanged)
                WriteFile(path, "the user's own page");
            std::vector<KpKeptCopy> left;
            if (c.mended == Mended::ByTheNextPrint)
                EXPECT_FALSE(Print(path, End::Stopped).bOk);
            else
                left = ::MendStoppedPrints();
            if (c.mended == Mended::NotTheFileChanged) {
                ASSERT_EQ(left.size(), 1u);
                EXPECT_EQ(left[0].strFile, Native(path));
                EXPECT_EQ(ReadAll(QString::fromStdString(left[0].strCopy)), old) << "the copy holds the old content";
                EXPECT_EQ(ReadAll(path), "the user's own page") << "a file changed since is never written over";
                continue;
            }
            EXPECT_TRUE(left.empty());
        }
        const QByteArray now = ReadAll(path);
        EXPECT_TRUE(c.bNewStays ? IsWholePdf(now) : now == old) << now.left(20).constData();
        EXPECT_EQ(CacheEntries(cache.path()), QStringList()) << "the copies go once mended";
        EXPECT_TRUE(::MendStoppedPrints().empty());
    }
}

TEST(CDCPrintInPlaceTest, APrintThatCannotKeepTheOldContentLeavesTheFileUnlessTheUserAgreed)
{
    enum class Cache { InReadOnlyFolder, OpenToOthers, AnotherUsers, Full };
    struct Case {
        const char* name;
        Cache cache;
        bool bAgreed; // told before Yes that the old content is lost if the print fails
        End end;
        bool bRootOnly = false;
    };
    const Case cases[] = {
        {"the cache folder cannot be made", Cache::InReadOnlyFolder, false, End::Whole},
        {"the cache folder is open to others", Cache::OpenToOthers, false, End::Whole},
        {"the cache folder is another user's", Cache::AnotherUsers, false, End::Whole, true},
        {"the cache's disk is full", Cache::Full, false, End::Whole, true},
        {"agreed, whole", Cache::InReadOnlyFolder, true, End::Whole},
        {"agreed, stopped", Cache::InReadOnlyFolder, true, End::Stopped},
    };
    const bool bRoot = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bRootOnly && !bRoot) {
            std::printf("[ SKIPPED ROW ] %s: root only\n", c.name);
            continue;
        }
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("closed"));
        const QString cacheParent = dir.filePath(QStringLiteral("home"));
        const QString cache = cacheParent + QStringLiteral("/cache");
        ASSERT_TRUE(QDir().mkdir(folder) && QDir().mkpath(cache));
        std::unique_ptr<CSmallDisk> pDisk;
        if (c.cache == Cache::Full) {
            pDisk = std::make_unique<CSmallDisk>(cache);
            ASSERT_TRUE(pDisk->mounted);
        }
        const QString path = folder + QStringLiteral("/page.pdf");
        const QByteArray old(c.cache == Cache::Full ? 1024 * 1024 : 8, 'o');
        WriteFile(path, old);
        const std::string kovraCache = Native(cache) + "/kovraplanetarium";
        switch (c.cache) {
        case Cache::InReadOnlyFolder:
            ASSERT_TRUE(QDir(cache).removeRecursively());
            ASSERT_TRUE(bRoot ? SetImmutable(cacheParent, true) : ::chmod(Native(cacheParent).c_str(), 0500) == 0);
            break;
        case Cache::OpenToOthers: ASSERT_EQ(::mkdir(kovraCache.c_str(), 0777) | ::chmod(kovraCache.c_str(), 0777), 0); break;
        case Cache::AnotherUsers: ASSERT_EQ(::mkdir(kovraCache.c_str(), 0700) | ::chown(kovraCache.c_str(), 4321, 4321), 0); break;
        case Cache::Full: break;
        }
        const CCacheHome cacheHome(cache);
        Printed printed;
        DWORD dwWay = 0;
        {
            const CClosedFolder closed(folder);
            ASSERT_TRUE(closed.ok);
            // The dialog's forecast, by the print's own rule.
            const int kept = ::open(Native(path).c_str(), O_PATH | O_CLOEXEC);
            const int held = ::open(Native(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            dwWay = ::PrintOutputReplaceWay(kept, held, "page.pdf", ULONGLONG(old.size()));
            ::close(kept);
            ::close(held);
            printed = Print(path, c.end, c.bAgreed);
        }
        if (bRoot)
            SetImmutable(cacheParent, false);
        ::chmod(Native(cacheParent).c_str(), 0700);
        pDisk.reset();

        EXPECT_EQ(dwWay, PRINT_REPLACE_LOSES_OLD) << "the forecast tells what the print does";
        const QByteArray now = ReadAll(path);
        EXPECT_TRUE(QFile::exists(path)) << "a print written in place never removes the name";
        if (!c.bAgreed) {
            EXPECT_FALSE(printed.bOk);
            EXPECT_EQ(printed.dwError, DWORD(c.cache == Cache::Full ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED));
            EXPECT_EQ(now, old) << "the file is left as it was";
        } else {
            EXPECT_EQ(printed.bOk, c.end == End::Whole);
            if (c.end == End::Whole) {
                EXPECT_TRUE(IsWholePdf(now));
            }
        }
    }
}
