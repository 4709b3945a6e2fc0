// A name that changes after the print dialog looked at it (while its question stands, or between
// the dialog and the print) is kept as the other program left it: the print fails, opens nothing
// there, not even for a moment, and says that the name changed since the user was asked. A new
// object made at the name after the old one's removal usually gets the old one's inode number: it
// still is not the object the user agreed to.

#include "tests/common/SmallDisk.h"
#include "tests/platform/ui/PrintDialogOutputFixture.h"

#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include <sys/sysmacros.h>

using namespace print_dialog_test;

namespace {

// Hands back a temporary, so constData() on it is good only within the same full expression: use
// it straight in the system call and don't keep the pointer.
QByteArray Path(const QString& at, const char* name) { return QFile::encodeName(at + "/" + name); }

} // namespace

// Each row gets a folder of its own, holding a file, a pipe or nothing at the typed name. The
// dialog is answered, the row's change is made at the moment its When names, and the print must
// then fail with one and the same error. What stands at the names afterwards is compared with the
// row's list.
TEST(PrintDialogOutputTest, ANameChangedAfterTheDialogLookedIsKeptAndTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const bool bRoot = ::geteuid() == 0;
    enum class When { WhileAsked, BeforeThePrint, WhileThePrintWaitsForItsReader };
    struct Row {
        // Also names the row's folder, so two rows must not share one.
        const char* name;
        When when;
        std::function<void(const QString& at)> change;
        Printed printed;
        std::vector<std::pair<QString, std::string>> after; // what stands there afterwards
        // Taken relative to the row's home. The rows fill these members by position, so one that
        // sets a later flag has to spell out the ones before it.
        const char* typed = "out.pdf";
        bool bRootOnly = false;
        bool bOpensNothing = true; // the print opens, makes and removes nothing at all
    };
    const auto theirs = [](const QString& at, const char* name = "out.pdf") { WriteFile(at + "/" + name, "theirs"); };
    // A failed ASSERT in these lambdas leaves only the lambda; the row itself goes on.
    const auto remove = [](const QString& at) { ASSERT_EQ(::unlink(Path(at, "out.pdf").constData()), 0); };
    std::vector<int> readers; // the reading ends of pipes another program made
    const auto pipeWithReader = [&](const QString& at) {
        ASSERT_EQ(::mkfifo(Path(at, "out.pdf").constData(), 0600), 0);
        // O_NONBLOCK lets the open return although nobody writes yet. The descriptor stays open to
        // the end of the test, so that a print that did open this pipe would find a reader and its
        // bytes could be seen.
        readers.push_back(::open(Path(at, "out.pdf").constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_GE(readers.back(), 0);
    };
    // The size tells whose file it is: "theirs" has 6 bytes, "mine" has 4.
    const std::string theirFile = "a file of 6 bytes";
    const std::vector<Row> rows = {
        {"removed", When::WhileAsked, remove, Printed::FailsAtOnce, {{"out.pdf", "nothing"}}},
        {"replaced by a folder",
         When::WhileAsked,
         [&](const QString& at) {
             remove(at);
             ASSERT_TRUE(QDir(at).mkdir("out.pdf"));
         },
         Printed::FailsAtOnce,
         {{"out.pdf", "a folder"}}},
        {"removed and a new file made there",
         When::WhileAsked,
         [&](const QString& at) {
             remove(at);
             theirs(at);
         },
         Printed::FailsAtOnce,
         {{"out.pdf", theirFile}}},
        {"replaced by another file",
         When::WhileAsked,
         [&](const QString& at) {
             // Made while the first file still exists, so the two cannot share an inode number;
             // the rename then swaps it in with no moment at which the name is missing.
             theirs(at, "other.pdf");
             ASSERT_EQ(::rename(Path(at, "other.pdf").constData(), Path(at, "out.pdf").constData()), 0);
         },
         Printed::FailsAtOnce,
         {{"out.pdf", theirFile}}},
        {"removed and a pipe made there, with its reader",
         When::WhileAsked,
         [&](const QString& at) {
             remove(at);
             pipeWithReader(at);
         },
         Printed::FailsAtOnce,
         {{"out.pdf", "a pipe"}}},
        {"removed and a disk made there",
         When::WhileAsked,
         [&](const QString& at) {
             remove(at);
             ASSERT_EQ(::mknod(Path(at, "out.pdf").constData(), S_IFBLK | 0600, ::makedev(kNoDriverMajor, 0)), 0);
         },
         Printed::FailsAtOnce,
         {{"out.pdf", "a device"}},
         "out.pdf",
         true},
        {"replaced by a link",
         When::WhileAsked,
         [&](const QString& at) {
             theirs(at, "other.pdf");
             // The name must be free first, as a link is not made over an existing file. The same
             // holds for the hard link below.
             remove(at);
             ASSERT_TRUE(QFile::link("other.pdf", at + "/out.pdf"));
         },
         Printed::FailsAtOnce,
         {{"out.pdf", "link to other.pdf"}, {"other.pdf", theirFile}}},
        {"replaced by a hard link to another file",
         When::WhileAsked,
         [&](const QString& at) {
             theirs(at, "other.pdf");
             remove(at);
             ASSERT_EQ(::link(Path(at, "other.pdf").constData(), Path(at, "out.pdf").constData()), 0);
         },
         Printed::FailsAtOnce,
         {{"out.pdf", theirFile}, {"other.pdf", theirFile}}},
        {"its folder renamed, and another put in its place",
         When::WhileAsked,
         [&](const QString& at) {
             ASSERT_TRUE(QDir(at).mkdir("next"));
             theirs(at, "next/out.pdf");
             // The old folder has to move away first: a rename does not replace a folder that
             // still holds a file. The user's 4 bytes go along to "old".
             ASSERT_EQ(::rename(Path(at, "sub").constData(), Path(at, "old").constData()), 0);
             ASSERT_EQ(::rename(Path(at, "next").constData(), Path(at, "sub").constData()), 0);
         },
         Printed::FailsAtOnce,
         {{"sub/out.pdf", theirFile}, {"old/out.pdf", "a file of 4 bytes"}},
         "sub/out.pdf"},
        // The page is made beside it and refused its place at the end.
        {"made immutable",
         When::WhileAsked,
         [](const QString& at) { ASSERT_TRUE(SetImmutable(at + "/out.pdf", true)); },
         Printed::Fails,
         {{"out.pdf", "a file of 4 bytes"}},
         "out.pdf",
         true,
         false},
        {"a new name made by another program",
         When::BeforeThePrint,
         [&](const QString& at) { theirs(at, "new.pdf"); },
         Printed::FailsAtOnce,
         {{"new.pdf", theirFile}},
         "new.pdf"},
        {"a pipe replaced while the print waits for its reader",
         When::WhileThePrintWaitsForItsReader,
         [&](const QString& at) {
             remove(at);
             pipeWithReader(at);
         },
         Printed::Fails,
         {{"out.pdf", "a pipe"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.bRootOnly && !bRoot) {
            std::printf("  (row \"%s\" needs root)\n", row.name);
            continue;
        }
        CPlaces places(dir.filePath(QString::fromUtf8(row.name).replace('/', '_')));
        ASSERT_TRUE(places.ok);
        const QString& home = places.home;
        const bool bNew = row.when == When::BeforeThePrint;
        const bool bPipe = row.when == When::WhileThePrintWaitsForItsReader;
        ASSERT_TRUE(QDir(home).mkdir("sub"));
        if (bPipe) {
            // Made without a reader, which is what the print then waits for.
            ASSERT_EQ(::mkfifo(Path(home, "out.pdf").constData(), 0600), 0);
        } else if (!bNew) {
            WriteFile(home + "/" + row.typed, "mine");
        }

        CPrintDialog dlg(FALSE,
                         PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
        CDialogAnswer answer(row.typed, true, [&] {
            if (row.when == When::WhileAsked)
                row.change(home);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // Only a file that already stood there brings up the question; a name not yet taken and a
        // pipe do not.
        EXPECT_EQ(answer.asked, bNew || bPipe ? std::vector<Asked>{} : std::vector<Asked>{Asked::Replace});
        if (bNew)
            row.change(home);
        DWORD dwError = 0;
        std::string touched;
        {
            // Watching starts after any change made during or after the dialog and ends before the
            // checks below look into the folders, so neither is counted as the print's doing.
            const CFolderWatch watch({home, home + "/sub"});
            ASSERT_TRUE(watch.ok);
            const Printed printed = Print(dlg, nullptr, &dwError, [&] {
                if (bPipe) {
                    // Here the change falls inside the watch. What the print did so far is kept
                    // first, then the events of the change itself are read and dropped.
                    touched += watch.Touched();
                    row.change(home);
                    watch.Touched(); // the row's own
                }
            });
            touched += watch.Touched();
            EXPECT_EQ(static_cast<int>(printed), static_cast<int>(row.printed));
        }
        EXPECT_EQ(dwError, ERROR_FILE_INVALID);
        if (row.bOpensNothing) {
            EXPECT_EQ(touched, "") << "the print opened, made or removed these";
        }
        for (const auto& [name, what] : row.after)
            EXPECT_EQ(Kind(home + "/" + name), what) << name.toStdString();
        // Looks for names with a leading dot, in home but not in "sub"; without the Hidden flag
        // they would not be listed.
        EXPECT_EQ(QDir(home).entryList({".*"}, QDir::Files | QDir::Hidden | QDir::System), QStringList())
            << "the print left a file of its own";
        // An immutable file could not be deleted with the temporary folder.
        if (bRoot && Kind(home + "/out.pdf").starts_with("a file"))
            SetImmutable(home + "/out.pdf", false);
    }
    for (const int fd : readers) {
        char c = 0;
        // Reading an empty pipe gives 0 only when no writer has it open. A written byte would give
        // 1, and a writer still holding it would give -1, as the descriptor does not block.
        EXPECT_EQ(::read(fd, &c, 1), 0) << "a pipe another program made was written";
        ::close(fd);
    }
}
