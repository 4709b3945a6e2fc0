// A regular file that a print replaces keeps its content until the page is whole; the page then
// takes its place in one step, with its mode and owner, through a link into the link's target. A
// failure or a stop leaves the old file as it was, and no file of the print's own behind.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiPrintTestSeam.h"
#include "tests/common/SmallDisk.h"
#include "tests/platform/gdi/PrintTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder that takes no new file while it lives, though its files may be written: closed to
// this user, or for root (whom permissions do not stop) made immutable.
class CClosedFolder {
public:
    explicit CClosedFolder(const QString& folder) : m_folder(folder)
    {
        ok = ::geteuid() == 0 ? SetImmutable(folder, true) : ::chmod(QFile::encodeName(folder).constData(), 0500) == 0;
    }
    ~CClosedFolder()
    {
        if (::geteuid() == 0)
            SetImmutable(m_folder, false);
        ::chmod(QFile::encodeName(m_folder).constData(), 0700);
    }
    CClosedFolder(const CClosedFolder&) = delete;
    CClosedFolder& operator=(const CClosedFolder&) = delete;
    bool ok = false;

private:
    QString m_folder;
};

struct stat Stat(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

TEST(CDCPrintTest, AReplacedFileKeepsItsContentUntilThePageIsWhole)
{
    enum class End { Whole, DiskFull, Stopped };
    struct Case {
        const char* name;
        const char* output; // in the test's folder
        const char* target; // the file it leads to
        End end;
        bool bClosedFolder = false; // the target's folder takes no new file: written in place
    };
    const Case cases[] = {
        {"whole", "page.pdf", "page.pdf", End::Whole},
        {"the disk fills up", "page.pdf", "page.pdf", End::DiskFull},
        {"stopped", "page.pdf", "page.pdf", End::Stopped},
        {"through a link, whole", "link.pdf", "aside/page.pdf", End::Whole},
        {"through a link, the disk fills up", "link.pdf", "aside/page.pdf", End::DiskFull},
        {"through a link, stopped", "link.pdf", "aside/page.pdf", End::Stopped},
        {"in a folder that takes no new file", "aside/page.pdf", "aside/page.pdf", End::Whole, true},
    };
    // Another user's file, where root may keep its owner.
    const bool bRoot = ::geteuid() == 0;
    const uid_t owner = bRoot ? 65534 : ::geteuid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid() && QDir(dir.path()).mkdir(QStringLiteral("aside")));
        const QString output = dir.filePath(QString::fromUtf8(c.output));
        const QString target = dir.filePath(QString::fromUtf8(c.target));
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old page") == 8);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), owner, static_cast<gid_t>(-1)), 0);
        if (output != target) {
            ASSERT_TRUE(QFile::link(QStringLiteral("aside/page.pdf"), output));
        }
        std::unique_ptr<CClosedFolder> pClosed;
        if (c.bClosedFolder) {
            pClosed = std::make_unique<CClosedFolder>(dir.filePath(QStringLiteral("aside")));
            ASSERT_TRUE(pClosed->ok);
        }

        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, output.toUtf8().constData(), nullptr));
        ASSERT_GT(dc.StartDoc("replacing"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        DrawNoise(dc);
        if (!c.bClosedFolder) {
            EXPECT_EQ(ReadAll(target), "old page") << "emptied before the page is whole";
        }
        bool bOk = false;
        if (c.end == End::DiskFull) {
            const FileSizeLimit limit(2000);
            bOk = dc.EndPage() > 0 && dc.EndDoc() > 0;
            EXPECT_EQ(::PrinterOutputError(dc.m_hDC), ERROR_DISK_FULL);
        } else {
            if (c.end == End::Stopped)
                ::CancelDC(dc.m_hDC);
            bOk = dc.EndPage() > 0 && dc.EndDoc() > 0;
        }
        if (!bOk)
            dc.AbortDoc();
        dc.DeleteDC();
        pClosed.reset();

        EXPECT_EQ(bOk, c.end == End::Whole);
        const QByteArray now = ReadAll(target);
        if (c.end == End::Whole)
            EXPECT_TRUE(now.startsWith("%PDF") && now.contains("%%EOF")) << now.left(20).constData();
        else
            EXPECT_EQ(now, "old page");
        EXPECT_EQ(Stat(target).st_mode & 07777, 0640u);
        EXPECT_EQ(Stat(target).st_uid, owner);
        EXPECT_EQ(QFileInfo(output).isSymLink(), output != target);
        for (const char* folder : {".", "aside"})
            EXPECT_EQ(QDir(dir.filePath(QString::fromUtf8(folder))).entryList({".*"}, QDir::Files | QDir::Hidden),
                      QStringList())
                << "a file of the print's own is left in " << folder;
    }
}

TEST(CDCPrintTest, AReplacedFileOnAFullDiskStaysWhole)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may mount a small disk and make a folder immutable";
    struct Case {
        const char* name;
        bool bClosedFolder; // the folder takes no new file: written in place, the old content kept
    };
    for (const Case c : {Case{"a page beside it", false}, Case{"written in place", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // A disk of 64 KiB, with the old file on it: the page (pixels that do not compress) is larger.
        const CSmallDisk disk(dir.path());
        ASSERT_TRUE(disk.mounted);
        const QString path = dir.filePath(QStringLiteral("page.pdf"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old page") == 8);
        }
        ASSERT_TRUE(!c.bClosedFolder || SetImmutable(dir.path(), true));
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), nullptr));
        bool bOk = dc.StartDoc("full") > 0 && dc.StartPage() > 0;
        if (bOk)
            DrawNoise(dc);
        bOk = bOk && dc.EndPage() > 0 && dc.EndDoc() > 0;
        if (!bOk)
            dc.AbortDoc();
        SetImmutable(dir.path(), false);
        EXPECT_FALSE(bOk);
        EXPECT_EQ(::PrinterOutputError(dc.m_hDC), ERROR_DISK_FULL);
        dc.DeleteDC();
        EXPECT_EQ(ReadAll(path), "old page");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.pdf")});
    }
}

TEST(CDCPrintTest, AStopWhileTheDocumentStartsLeavesNothingOnceStartDocReturns)
{
    // The window's stop only asks (it never waits for a share): a stop that comes while the output
    // is being made finds it made, and StartDoc, which made it, gives it up before it returns.
    struct Case {
        const char* output;
        const char* step;
    };
    const Case cases[] = {{"new.pdf", "opening output"}, {"old.pdf", "opening output"}, {"old.pdf", "page made"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " stopped at " + c.step);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        {
            QFile old(dir.filePath(QStringLiteral("old.pdf")));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old page") == 8);
        }
        CDC dc;
        ASSERT_TRUE(
            dc.CreateDC(nullptr, nullptr, dir.filePath(QString::fromUtf8(c.output)).toUtf8().constData(), nullptr));
        KpPrintSwapSeam seam;
        seam.fnStep = [&](const char* pszStep) {
            if (std::string_view(pszStep) == c.step)
                ::CancelDC(dc.m_hDC);
        };
        KpSetPrintSwapSeam(seam);
        EXPECT_LE(dc.StartDoc("stopped"), 0);
        KpSetPrintSwapSeam({});
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.pdf")});
        EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("old.pdf"))), "old page");
        dc.AbortDoc();
        dc.DeleteDC();
    }
}
