// Printer contexts: pages printed to PDF files.

#include "platform/core/CFileDescriptor.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "tests/common/SocketFile.h"
#include "tests/platform/gdi/PrintTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>
#include <functional>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <chrono>
#include <cstdint>
#include <thread>

#include <fcntl.h>
#include <linux/loop.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// dmFields flags the four fields set here as the ones that count. Lengths are in tenths of a
// millimetre, so 500 by 400 is a page of 50 mm by 40 mm.
DEVMODE Settings(int dpi, short orientation, short widthTenthsMm, short lengthTenthsMm)
{
    DEVMODE dm{};
    dm.dmFields = DM_ORIENTATION | DM_PRINTQUALITY | DM_PAPERWIDTH | DM_PAPERLENGTH;
    dm.dmOrientation = orientation;
    // The field is a short, so a resolution above 32767 would not fit; the largest one asked for
    // in these tests is 30000.
    dm.dmPrintQuality = static_cast<short>(dpi);
    dm.dmPaperWidth = widthTenthsMm;
    dm.dmPaperLength = lengthTenthsMm;
    return dm;
}

} // namespace

TEST(CDCPrintTest, PagesHaveTheAskedSizeAtEveryResolution)
{
    QTemporaryDir dir;
    for (int dpi : {96, 300, 600}) {
        SCOPED_TRACE(dpi);
        const QString path = dir.filePath(QStringLiteral("page%1.pdf").arg(dpi));
        const DEVMODE dm = Settings(dpi, DMORIENT_PORTRAIT, 500, 400); // 50 mm x 40 mm
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), &dm));
        dc.m_bPrinting = TRUE;
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), dpi);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), dpi);
        // Page sizes are kept in whole points: within half a millimetre.
        EXPECT_NEAR(dc.GetDeviceCaps(HORZRES), 50 / 25.4 * dpi, dpi / 50.0);
        // The tolerance grows with the resolution because it stands for a fixed length: 40 mm is
        // 151.2 pixels give or take 1.92 at 96 dpi, and 472.4 give or take 6 at 300 dpi, where one
        // point alone is 4.2 pixels.
        EXPECT_NEAR(dc.GetDeviceCaps(VERTRES), 40 / 25.4 * dpi, dpi / 50.0);
        EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 50);
        EXPECT_EQ(dc.GetDeviceCaps(VERTSIZE), 40);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);

        // Zeroed, so the document brings neither a name nor an output file of its own; the page
        // goes to the path given to CreateDC.
        DOCINFO di{};
        di.cbSize = 20;
        EXPECT_GT(dc.StartDoc(&di), 0);
        EXPECT_GT(dc.StartPage(), 0);
        dc.SetMapMode(MM_TEXT);
        // Device pixels land where they are asked for, whatever the resolution.
        dc.FillSolidRect(10, 20, 5, 5, RGB(0, 0, 255));
        // The square starts at (10, 20) and is 5 pixels wide and high, so it covers columns 10 to
        // 14 and rows 20 to 24. Both of its corners are probed, then (15, 25), the first pixel
        // past it in both directions.
        EXPECT_EQ(dc.GetPixel(10, 20), RGB(0, 0, 255));
        EXPECT_EQ(dc.GetPixel(14, 24), RGB(0, 0, 255));
        EXPECT_EQ(dc.GetPixel(15, 25), RGB(255, 255, 255));
        // Columns run from 0 to HORZRES - 1, so this is the last one that the page must still
        // hold.
        const int right = dc.GetDeviceCaps(HORZRES) - 1;
        dc.SetPixel(right, 0, RGB(255, 0, 0));
        EXPECT_EQ(dc.GetPixel(right, 0), RGB(255, 0, 0));
        EXPECT_GT(dc.EndPage(), 0);
        EXPECT_GT(dc.EndDoc(), 0);
        EXPECT_TRUE(dc.DeleteDC());

        const QByteArray pdf = ReadAll(path);
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        // 50 mm x 40 mm is 141.7 x 113.4 points.
        EXPECT_TRUE(pdf.contains("/MediaBox [0 0 141") || pdf.contains("/MediaBox [0 0 142"))
            << pdf.left(2000).constData();
    }
}

// Changes the orientation between CreateDC and StartDoc, and checks it twice: in the device's
// measures at once, and in the page size written to the PDF.
TEST(CDCPrintTest, ResetDCForcesTheOrientation)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("landscape.pdf"));
    // 40 mm wide and 50 mm high. Turned to landscape the page is 50 mm wide, which is the 141.7
    // points looked for in the MediaBox at the end.
    DEVMODE dm = Settings(100, DMORIENT_PORTRAIT, 400, 500);
    HDC hdc = CreateDC(nullptr, nullptr, path.toUtf8().constData(), &dm);
    ASSERT_NE(hdc, nullptr);
    CDC dc;
    dc.Attach(hdc);
    // Must be read before ResetDC, after which the context answers for the turned page.
    const int portraitWidth = dc.GetDeviceCaps(HORZRES);
    DEVMODE change{};
    // Only the orientation is flagged: the zeros in the other fields are no settings, and the
    // resolution and paper size given to CreateDC have to survive.
    change.dmFields = DM_ORIENTATION;
    change.dmOrientation = DMORIENT_LANDSCAPE;
    EXPECT_TRUE(dc.ResetDC(&change));
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    // Turning the page swaps its sides without rescaling them, so the new height is exactly the
    // old width.
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), portraitWidth);
    EXPECT_GT(dc.StartDoc("sky"), 0);
    EXPECT_GT(dc.StartPage(), 0);
    EXPECT_GT(dc.EndPage(), 0);
    EXPECT_GT(dc.EndDoc(), 0);
    dc.DeleteDC();
    const QByteArray pdf = ReadAll(path);
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 141") || pdf.contains("/MediaBox [0 0 142"));
}

TEST(CDCPrintTest, AbortDocLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("aborted.pdf"));
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), nullptr));
    // No DEVMODE was given, so this is the default resolution; FailuresStopTheJobEarly relies on
    // the same 300.
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    dc.StartDoc("aborted");
    dc.StartPage();
    dc.Ellipse(0, 0, 100, 100);
    dc.EndPage();
    // Called after a page has been ended, so output that is already complete has to go too, not
    // just a page in progress.
    EXPECT_GT(dc.AbortDoc(), 0);
    dc.DeleteDC();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(CDCPrintTest, DrawingOutsideAPageIsIgnored)
{
    QTemporaryDir dir;
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, dir.filePath(QStringLiteral("x.pdf")).toUtf8().constData(), nullptr));
    // Reports success although there is no page to draw on; that nothing can be read back shows in
    // GetPixel's CLR_INVALID.
    EXPECT_TRUE(dc.Rectangle(0, 0, 10, 10));
    EXPECT_EQ(dc.GetPixel(1, 1), CLR_INVALID);
    EXPECT_EQ(dc.StartPage(), SP_ERROR); // no document yet
}

TEST(CDCPrintTest, FailuresStopTheJobEarly)
{
    QTemporaryDir dir;
    {
        SCOPED_TRACE("a PDF path that cannot be written: StartDoc fails");
        CDC dc;
        // CreateDC is expected to accept a path that cannot be written; the failure belongs to
        // StartDoc, and StartPage then finds no document.
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, "/nonexistent-folder/kp/out.pdf", nullptr));
        EXPECT_LE(dc.StartDoc("refused"), 0);
        EXPECT_EQ(dc.StartPage(), SP_ERROR);
    }
    {
        // Refused as a pipe without its reader is (ENXIO), but for good: no reader ever comes.
        SCOPED_TRACE("a socket, directly or through a link: StartDoc fails");
        const QString path = dir.filePath(QStringLiteral("socket"));
        ASSERT_TRUE(MakeSocketFile(QFile::encodeName(path).toStdString()));
        ASSERT_TRUE(QFile::link(path, dir.filePath(QStringLiteral("socket.pdf"))));
        for (const char* output : {"socket", "socket.pdf"}) {
            SCOPED_TRACE(output);
            CDC dc;
            ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, dir.filePath(output).toUtf8().constData(), nullptr));
            EXPECT_LE(dc.StartDoc("socket"), 0);
        }
        // A refused job must not remove what already stood at its output's name.
        EXPECT_TRUE(QFileInfo(path).exists());
    }
    {
        SCOPED_TRACE("a full disk: the document (its first bytes fail), a page or its end fails");
        const QString path = dir.filePath(QStringLiteral("full.pdf"));
        // /dev/full can be opened like a file, but each write to it fails for lack of space.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), path));
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), nullptr));
        int result = dc.StartDoc("full");
        // The failure may surface at any step, depending on when bytes are really written. result
        // keeps the latest code, and the first one that is not positive ends the loop and skips
        // EndDoc.
        for (int page = 0; page < 3 && result > 0; ++page) {
            dc.StartPage();
            dc.Ellipse(0, 0, 2000, 2000);
            result = dc.EndPage();
        }
        if (result > 0)
            result = dc.EndDoc();
        EXPECT_LE(result, 0);
    }
    {
        SCOPED_TRACE("a page image too big to allocate");
        const QString path = dir.filePath(QStringLiteral("huge.pdf"));
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), nullptr));
        // A page of 210 mm by 297 mm at 30000 dpi is about 248,000 by 351,000 pixels, some 87
        // thousand million in all.
        const DEVMODE huge = Settings(30000, DMORIENT_PORTRAIT, 2100, 2970);
        // ResetDC has to refuse the size before giving up the old settings, so that the context
        // stays usable.
        EXPECT_FALSE(dc.ResetDC(&huge));
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300); // the old settings stay
        CDC big;
        ASSERT_TRUE(
            big.CreateDC(nullptr, nullptr, dir.filePath(QStringLiteral("big.pdf")).toUtf8().constData(), &huge));
        // The same settings pass CreateDC and StartDoc here, and fail only at StartPage. The
        // document is open by then, hence the AbortDoc.
        ASSERT_GT(big.StartDoc("huge"), 0);
        EXPECT_EQ(big.StartPage(), SP_ERROR);
        big.AbortDoc();
    }
}

// Prints one page without a limit to learn its size, then repeats the print under limits derived
// from that size, so the cases keep working if the PDF's length changes.
TEST(CDCPrintTest, AFailedWriteIsReportedAndLeavesNoPartialFile)
{
    QTemporaryDir dir;
    // The disk takes a part of what a whole document of one page needs, less some bytes; the
    // failure shows at the given step (0 StartDoc, then each EndPage, then EndDoc).
    struct Case {
        const char* name;
        double wholes;
        qint64 less;
        int nPages;
        // An index into the results that print collects, so a run that fails there leaves failsAt
        // + 1 entries.
        std::size_t failsAt;
    };
    // If the whole document took 10,000 bytes, the limits would be 5,000, 15,000 and 9,992. The
    // second lets the first page through and stops the next; the third has room for the page but
    // not for the document's end.
    const Case cases[] = {
        {"the disk fills up in the first page", 0.5, 0, 1, 1},
        {"the disk fills up in a later page", 1.5, 0, 4, 2},
        {"the disk fills up in the document's last bytes", 1.0, 8, 1, 2},
    };
    // Returns false only if there is no context to print with. Failures of the print itself go
    // into results, whose last entry is the failing step, because nothing is recorded after it
    // except by a new call.
    const auto print = [&](const QString& path, int nPages, std::vector<int>& results) {
        CDC dc;
        if (!dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), nullptr))
            return false;
        results.push_back(dc.StartDoc("limited"));
        for (int page = 0; page < nPages && results.back() > 0; ++page) {
            dc.StartPage();
            for (int i = 0; i < 40; ++i)
                dc.Ellipse(i * 40, i * 50, 2000 - i * 10, 3000 - i * 20);
            results.push_back(dc.EndPage());
        }
        // AbortDoc follows a failed StartDoc or EndPage only. When EndDoc itself fails no AbortDoc
        // is called, and the partial file must be gone all the same.
        if (results.back() > 0)
            results.push_back(dc.EndDoc());
        else
            dc.AbortDoc();
        return true;
    };
    std::vector<int> whole;
    ASSERT_TRUE(print(dir.filePath(QStringLiteral("whole.pdf")), 1, whole));
    ASSERT_GT(whole.back(), 0);
    const qint64 wholeSize = QFileInfo(dir.filePath(QStringLiteral("whole.pdf"))).size();
    ASSERT_GT(wholeSize, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("limited.pdf"));
        std::vector<int> results;
        {
            // Scoped to this block, so that the limit covers the print alone and not the checks
            // after it.
            const FileSizeLimit limit(static_cast<rlim_t>(static_cast<double>(wholeSize) * c.wholes) - c.less);
            ASSERT_TRUE(print(path, c.nPages, results));
        }
        // For the last case this means three entries: StartDoc, the one EndPage, and the EndDoc
        // that fails.
        ASSERT_EQ(results.size(), c.failsAt + 1);
        EXPECT_LE(results.back(), 0);
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(CDCPrintTest, AJobGivenUpRemovesOnlyTheFileItMade)
{
    QTemporaryDir dir;
    // The second name that some cases need: the target of a link, or the file renamed over the
    // output.
    const QString other = dir.filePath(QStringLiteral("other.pdf"));
    // What stands at the output's name when the job starts, and what the job may leave there.
    struct Case {
        const char* name;
        // An ASSERT_TRUE inside such a hook returns from the hook alone; the failure is recorded,
        // but the loop below goes on.
        std::function<void(const QString& path)> before;
        std::function<void(const QString& path)> during; // after StartDoc
        bool bRemoved;
    };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const Case cases[] = {
        {"a new file", {}, {}, true},
        {"a file it would replace", [&](const QString& path) { ASSERT_TRUE(write(path, "the user's")); }, {}, false},
        {"a link to a file",
         [&](const QString& path) { ASSERT_TRUE(write(other, "x") && QFile::link(other, path)); },
         {},
         false},
        {"a link to a device",
         [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), path)); },
         {},
         false},
        {"a file put in its place meanwhile",
         {},
         [&](const QString& path) {
             // The rename puts a different file under the same name after StartDoc. The name alone
             // therefore does not tell the job that the file is its own to remove.
             ASSERT_TRUE(write(other, "the user's") &&
                         ::rename(other.toUtf8().constData(), path.toUtf8().constData()) == 0);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No ".pdf": a file to print to is a PDF whatever its name.
        const QString path = dir.filePath(QStringLiteral("page"));
        // A case without a hook holds an empty std::function, and calling that would throw.
        if (c.before)
            c.before(path);
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), nullptr));
        ASSERT_GT(dc.StartDoc("given up"), 0);
        if (c.during)
            c.during(path);
        ASSERT_GT(dc.StartPage(), 0);
        EXPECT_GT(dc.AbortDoc(), 0);
        dc.DeleteDC();
        const QFileInfo info(path);
        // Both questions are needed: exists() follows a link and is false for a dangling one,
        // which would still be something left at the name.
        EXPECT_EQ(!info.exists() && !info.isSymLink(), c.bRemoved);
        if (!c.bRemoved) {
            EXPECT_TRUE(info.isSymLink() || ReadAll(path) == "the user's");
        }
        // Looks for names that start with a dot. QDir::System adds special files and broken links,
        // which the listing would otherwise leave out.
        EXPECT_EQ(QDir(dir.path()).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList())
            << "the job left a file of its own";
        // All cases share one folder and these two names, so each must start without them.
        // Removing a link takes away the link itself, never /dev/null behind it.
        QFile::remove(path);
        QFile::remove(other);
    }
}

namespace {

// A named pipe in the folder given with its reading end open, reading nothing until told.
struct CPipe {
    // Does not report failure directly: fd stays or becomes invalid, and the tests check Valid()
    // before they print. A capacity of 0 keeps the system's default.
    explicit CPipe(const QTemporaryDir& dir, const char* name, int nCapacity = 0)
        : path(dir.filePath(QString::fromUtf8(name)))
    {
        const QByteArray file = QFile::encodeName(path);
        // O_NONBLOCK lets the reading end open at once; without it open would wait for a writer
        // that the same test starts only later.
        if (::mkfifo(file.constData(), 0600) == 0)
            fd.Reset(::open(file.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        // The system may round the capacity up and returns what it really set. Anything but the
        // exact size counts as failure, because the test that asks for 4096 bytes depends on it.
        if (fd.Valid() && nCapacity > 0 && ::fcntl(fd.Get(), F_SETPIPE_SZ, nCapacity) != nCapacity)
            fd.Reset();
    }
    QString path;
    CFileDescriptor fd;
};

// Waits, for a hang's deadline at most, until the condition holds; whether it holds.
bool WaitUntil(const std::function<bool()>& condition)
{
    // The steady clock keeps the deadline right even if the system's time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Asked once more after the loop, so a condition that comes true just at the deadline still
    // counts. It must therefore bear being evaluated repeatedly.
    return condition();
}

} // namespace

TEST(CDCPrintTest, TheOutputsFailureNamesItsCause)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), dir.filePath(QStringLiteral("full.pdf"))));
    ASSERT_TRUE(MakeSocketFile(QFile::encodeName(dir.filePath(QStringLiteral("socket"))).toStdString()));
    // Both pipes are made with their readers before any case runs, since a writer that does not
    // wait is refused by a pipe without one.
    CPipe quitting(dir, "quitting.pdf");
    ASSERT_TRUE(quitting.fd.Valid());
    CPipe unread(dir, "unread.pdf");
    ASSERT_TRUE(unread.fd.Valid());
    struct Case {
        const char* name;
        const char* output;
        std::function<void(CDC& dc)> afterStart; // after StartDoc
        DWORD dwError;
    };
    // The hooks act between StartDoc and StartPage, when the output has been accepted. Closing the
    // only reading end makes later writes fail; the unread pipe keeps its reader, so there only
    // CancelDC ends the job.
    const Case cases[] = {
        {"a whole page", "whole.pdf", {}, 0},
        {"a folder that is gone", "gone/page.pdf", {}, ERROR_PATH_NOT_FOUND},
        {"a socket", "socket", {}, ERROR_NOT_SUPPORTED},
        {"a full disk", "full.pdf", {}, ERROR_DISK_FULL},
        {"a reader that quit", "quitting.pdf", [&](CDC&) { quitting.fd.Reset(); }, ERROR_BROKEN_PIPE},
        {"a page given up while nobody reads", "unread.pdf", [](CDC& dc) { ::CancelDC(dc.m_hDC); }, ERROR_CANCELLED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDC dc;
        ASSERT_TRUE(
            dc.CreateDC(nullptr, nullptr, dir.filePath(QString::fromUtf8(c.output)).toUtf8().constData(), nullptr));
        EXPECT_EQ(::PrinterOutputError(dc.m_hDC), 0u);
        bool bOk = dc.StartDoc("cause") > 0;
        if (bOk && c.afterStart)
            c.afterStart(dc);
        // The chain stops at the first step that fails, so the error asked for below is that
        // step's and no later call can blur it.
        bOk = bOk && dc.StartPage() > 0;
        if (bOk)
            DrawNoise(dc);
        bOk = bOk && dc.EndPage() > 0 && dc.EndDoc() > 0;
        EXPECT_EQ(bOk, c.dwError == 0);
        EXPECT_EQ(::PrinterOutputError(dc.m_hDC), c.dwError);
    }
    {
        SCOPED_TRACE("a disk that fills up");
        const QString path = dir.filePath(QStringLiteral("limited.pdf"));
        // Declared before the context, so the limit outlasts it. Exceeding a file size limit is
        // expected to be reported just like a full disk.
        const FileSizeLimit limit(2000);
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), nullptr));
        bool bOk = dc.StartDoc("limited") > 0 && dc.StartPage() > 0;
        if (bOk)
            DrawNoise(dc);
        EXPECT_FALSE(bOk && dc.EndPage() > 0 && dc.EndDoc() > 0);
        EXPECT_EQ(::PrinterOutputError(dc.m_hDC), ERROR_DISK_FULL);
    }
}

TEST(CDCPrintTest, WhatAPipesReaderHasTakenGrowsWithEachByteItReads)
{
    // A pipe of one 4 KiB page, full: the writer waits, and takes the pipe's next page only once
    // the reader has emptied it. What the output has taken follows the reader byte by byte
    // meanwhile, not the pipe's pages.
    QTemporaryDir dir;
    CPipe pipe(dir, "slow.pdf", 4096);
    ASSERT_TRUE(pipe.fd.Valid());
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, pipe.path.toUtf8().constData(), nullptr));
    ASSERT_GT(dc.StartDoc("slow"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    DrawNoise(dc);
    int nEnd = 0;
    // EndPage or EndDoc waits until the pipe is read, so they need a thread of their own: on this
    // one they would wait for reads that never come. nEnd is 1 for success and -1 for failure, and
    // is looked at only after the join.
    std::thread writer([&] { nEnd = dc.EndPage() > 0 && dc.EndDoc() > 0 ? 1 : -1; });
    const HDC hDC = dc.m_hDC;
    ASSERT_TRUE(WaitUntil([&] { return ::PrinterWaitsForOutput(hDC) != FALSE; }));
    // Taken while the writer still waits, and compared at the end with the number of bytes read,
    // so it must already cover the document to its last byte.
    const ULONGLONG nWhole = ::PrinterOutputSize(hDC);
    EXPECT_GT(nWhole, 8u * 4096u) << "the page is made whole before its reader has taken it";
    EXPECT_EQ(::PrinterOutputTaken(hDC), 0u) << "the reader has read nothing yet";
    QByteArray bytes;
    // After three reads 4,093 bytes still lie in the full pipe, and its one page is not free for
    // new data. The count must nevertheless go 1, 2, 3.
    for (int i = 1; i <= 3; ++i) {
        char c = 0;
        ASSERT_EQ(::read(pipe.fd.Get(), &c, 1), 1);
        bytes.append(c);
        EXPECT_EQ(::PrinterOutputTaken(hDC), ULONGLONG(i));
    }
    ::fcntl(pipe.fd.Get(), F_SETFL, ::fcntl(pipe.fd.Get(), F_GETFL) & ~O_NONBLOCK);
    char buffer[4096];
    ssize_t n = 0;
    // Reads now wait for data, so a pause of the writer does not end the loop; 0 comes once the
    // writing end is closed and the pipe is empty.
    while ((n = ::read(pipe.fd.Get(), buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<qsizetype>(n));
    // Only after the pipe has been drained: joining earlier would wait for a writer that is itself
    // waiting for this reader.
    writer.join();
    EXPECT_EQ(nEnd, 1);
    EXPECT_EQ(ULONGLONG(bytes.size()), nWhole);
    EXPECT_TRUE(bytes.contains("%%EOF"));
}

namespace {

// A loop device over a file of zeros while it lives (root only; else path stays empty).
class CLoopDisk {
public:
    // Gives up silently when a step fails, leaving path empty, which the test takes as a reason to
    // skip.
    explicit CLoopDisk(const QString& image)
    {
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(1024 * 1024))
            return;
        file.close();
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int backing = ::open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
        // Another program may take the free device first: then the next.
        for (int i = 0; i < 8 && control >= 0 && backing >= 0 && !m_fd.Valid(); ++i) {
            // Yields a number but reserves nothing, so another program can bind the device before
            // LOOP_SET_FD does. That call then fails, the descriptor is dropped, and the next
            // round asks anew, eight times at most. A negative number opens nothing.
            const int n = ::ioctl(control, LOOP_CTL_GET_FREE);
            const std::string device = "/dev/loop" + std::to_string(n);
            m_fd.Reset(n >= 0 ? ::open(device.c_str(), O_RDWR | O_CLOEXEC) : -1);
            if (m_fd.Valid() && ::ioctl(m_fd.Get(), LOOP_SET_FD, backing) != 0)
                m_fd.Reset();
            // Set only once the image is bound, so a path that is not empty always names a device
            // backed by it.
            if (m_fd.Valid())
                path = device;
        }
        // Neither is needed any longer: a bound loop device keeps its own hold on the backing
        // file.
        for (const int fd : {control, backing})
            if (fd >= 0)
                ::close(fd);
    }
    ~CLoopDisk()
    {
        // Runs before the member closes its descriptor, which the ioctl needs.
        if (m_fd.Valid())
            ::ioctl(m_fd.Get(), LOOP_CLR_FD, 0);
    }
    // A copy would detach the same device a second time.
    CLoopDisk(const CLoopDisk&) = delete;
    CLoopDisk& operator=(const CLoopDisk&) = delete;
    std::string path;

private:
    CFileDescriptor m_fd;
};

} // namespace

TEST(CDCPrintTest, TheWritingRefusesADiskItself)
{
    // Without the print dialog, whose check refuses a disk too: directly and through a link.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a disk to print to";
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("disk.img"));
    // Declared after dir and so destroyed before it: the device lets go of the image before the
    // folder is removed.
    const CLoopDisk disk(image);
    if (disk.path.empty())
        GTEST_SKIP() << "no loop device to be had";
    const QString link = dir.filePath(QStringLiteral("disk.pdf"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(disk.path), link));
    for (const QString& output : {QString::fromStdString(disk.path), link}) {
        SCOPED_TRACE(output.toStdString());
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, output.toUtf8().constData(), nullptr));
        // Which step refuses is left open; what counts is that the job fails, and with the same
        // error that a socket gives.
        bool bOk = dc.StartDoc("disk") > 0 && dc.StartPage() > 0;
        bOk = bOk && dc.EndPage() > 0 && dc.EndDoc() > 0;
        EXPECT_FALSE(bOk);
        EXPECT_EQ(::PrinterOutputError(dc.m_hDC), ERROR_NOT_SUPPORTED);
    }
    // The image began as 1,048,576 zero bytes, so a single other byte written through the device
    // would lower the count.
    EXPECT_EQ(ReadAll(image).count('\0'), 1024 * 1024) << "the disk was written";
}
