#pragma once

// What the tests of a print written in place and its mend share: a page file in a folder that
// takes no new file, a state folder of its own, a print ended as asked, and a child process
// killed at a step of the print or the mend.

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
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace inplace {

inline std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

inline bool IsWholePdf(const QByteArray& bytes) { return bytes.startsWith("%PDF") && bytes.contains("%%EOF"); }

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

// The user's state folder (or, for the previous version's copies, cache folder) while it lives.
class CStateHome {
public:
    explicit CStateHome(const QString& folder, const char* pszVariable = "XDG_STATE_HOME") : m_pszVariable(pszVariable)
    {
        ::setenv(pszVariable, Native(folder).c_str(), 1);
    }
    ~CStateHome() { ::unsetenv(m_pszVariable); }
    CStateHome(const CStateHome&) = delete;
    CStateHome& operator=(const CStateHome&) = delete;

private:
    const char* m_pszVariable;
};

// A page to print in a folder of its own, to be closed around the print, and a state folder of
// its own for the old content.
struct CPageFile {
    explicit CPageFile(const QByteArray& old)
    {
        ok = dir.isValid() && cache.isValid() && QDir().mkdir(folder);
        WriteFile(path, old);
        ok = ok && ReadAll(path) == old;
    }
    QTemporaryDir dir;
    QTemporaryDir cache;
    const CStateHome stateHome{cache.path()};
    const QString folder = dir.filePath(QStringLiteral("closed"));
    const QString path = folder + QStringLiteral("/page.pdf");
    bool ok = false;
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
inline Printed Print(const QString& path, End end = End::Whole, std::optional<bool> bAgreed = std::nullopt)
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

// Runs fn in a child process, killed (SIGKILL) once it reaches the replace's step pszStep for the
// nTh time (or, for an empty step, once fn is done) and holds there (fnEachStep, where given, sees every step first); whether it reached it. No clock decides: the child says where it is through a pipe
// and waits on another that is never written; 60 s is only a deadline for a hang.
inline bool KillAtStep(const char* pszStep, const std::function<void()>& fn, int nTh = 1,
                       const std::function<void(const char*)>& fnEachStep = {})
{
    int ready[2] = {-1, -1};
    int hold[2] = {-1, -1};
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        int nSeen = 0;
        KpSetPrintSwapSeam({false, {}, {}, [&](const char* pszAt) {
                                if (fnEachStep)
                                    fnEachStep(pszAt);
                                if (std::strcmp(pszAt, pszStep) != 0 || ++nSeen < nTh)
                                    return;
                                char c = 'x';
                                [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
                                n = ::read(hold[0], &c, 1);
                            }});
        fn();
        // An empty step: held once fn is done (a print left midway, its writing begun).
        if (*pszStep == '\0') {
            char c = 'x';
            [[maybe_unused]] ssize_t n = ::write(ready[1], &c, 1);
            n = ::read(hold[0], &c, 1);
        }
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


inline QStringList StateEntries(const QString& state)
{
    return QDir(state + "/kovraplanetarium").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// An old content of many copy parts, each byte telling where it is.
inline QByteArray OldContent(qsizetype nBytes)
{
    QByteArray old(nBytes, '\0');
    for (qsizetype i = 0; i < nBytes; ++i)
        old[i] = char('a' + (i / 4096) % 26);
    return old.replace(0, 3, "old");
}

// A print to page.path killed while it writes the page over the file.
inline void KillMidPage(const CPageFile& page)
{
    const CClosedFolder closed(page.folder);
    ASSERT_TRUE(closed.ok);
    ASSERT_TRUE(KillAtStep("part written", [&] { Print(page.path); })) << "the print never reached the step";
}

// The mend of a start whose user reads each box it shows: why each copy was told of, each then
// forgotten (a copy of old content put back goes with its record).
inline std::vector<KpKeptWhy> MendAndRead()
{
    const std::vector<KpKeptCopy> told = ::MendStoppedPrints();
    ::ForgetToldKeptCopies(told);
    std::vector<KpKeptWhy> whys;
    for (const KpKeptCopy& kept : told)
        whys.push_back(kept.why);
    return whys;
}

inline const std::vector<KpKeptWhy> kPutBack{KpKeptWhy::PutBack};

inline ino_t InodeOf(const QString& path)
{
    struct stat st {};
    return ::stat(Native(path).c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace inplace
