// The toolkit's own print dialog, answered as a user would, printing to a file: the dialog asks
// about the very file the print then writes (a relative name counts from the home folder, "~/" is
// the home folder), looks at the output without opening, making or removing anything, asks before
// replacing a regular file or writing a device that may hold data and names a link's target,
// refuses a folder, a disk or what cannot be written with its cause, and asks nothing for a pipe,
// /dev/null or a socket. Each row then prints, and checks what stands at the name and at a link's
// target.

#include "tests/common/SmallDisk.h"
#include "tests/common/SocketFile.h"
#include "tests/platform/ui/PrintDialogOutputFixture.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include <dirent.h>
#include <sys/sysmacros.h>

using namespace print_dialog_test;

namespace {

// A block device that this user may not write, looked at only: for a user who may not make one.
QString UnwritableBlockDevice()
{
    std::unique_ptr<DIR, int (*)(DIR*)> dev(::opendir("/dev"), ::closedir);
    while (dirent* pEntry = dev != nullptr ? ::readdir(dev.get()) : nullptr) {
        const std::string name = std::string("/dev/") + pEntry->d_name;
        struct stat st {};
        if (::lstat(name.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && ::access(name.c_str(), W_OK) != 0)
            return QString::fromStdString(name);
    }
    return {};
}

} // namespace

TEST(PrintDialogOutputTest, TheDialogAsksAboutTheFileThePrintWritesAndOpensNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Root may write a read-only file, and into a read-only folder: it is asked to replace it.
    const bool bRoot = ::geteuid() == 0;
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadUser;
    const QFile::Permissions readOnlyFolder = readOnly | QFile::ExeOwner | QFile::ExeUser;
    const QString home = dir.filePath("home");
    const QString work = dir.filePath("work");
    const QString kept = QStringLiteral("a file of 4 bytes");

    // What stands at the names before: set up in the row's folder `at` (the home folder for a
    // relative name); afterwards each named path must hold what is said.
    struct Row {
        const char* name;
        QString typed;
        std::function<void(const QString& at)> before;
        Asked asked;
        bool bReplace; // the answer to a question
        Printed printed;
        std::vector<std::pair<QString, std::string>> after;
        bool bPipe = false;        // the output is a pipe whose reader reads once the print began
        bool bReaderFirst = false; // ... opened before the dialog
        bool bInWork = true;       // a file of the same name stands in the working folder
        // What the boxes must say ("%h" the home folder), whatever else they say.
        std::vector<QString> said = {};
        QString whole = {}; // the output's whole name, when not the typed one in the home folder
        bool bSkip = false; // what the row needs cannot be had by this user
    };
    const auto file = [](const QString& at) { WriteFile(at + "/out.pdf", "mine"); };
    const auto link = [](const char* target) {
        return [target](const QString& at) { ASSERT_TRUE(QFile::link(QString::fromUtf8(target), at + "/out.pdf")); };
    };
    const auto pipe = [](const QString& at) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(at + "/fifo").constData(), 0600), 0);
    };
    const std::string toOut = "link to ";
    const auto none = [](const QString&) {};
    const auto makeFolder = [](const char* folder, QFile::Permissions permissions = {}) {
        return [folder, permissions](const QString& at) {
            ASSERT_TRUE(QDir(at).mkpath(QString::fromUtf8(folder)));
            if (permissions)
                QFile::setPermissions(at + "/" + folder, permissions);
        };
    };
    // A disk: root makes a block device of its own, of a number no driver has (nothing could be
    // written); another user looks at one of the machine's, which they may not write anyway.
    const QString someDisk = bRoot ? QString() : UnwritableBlockDevice();
    const QString longPart = QString(120, 'n') + ".pdf";
    std::unique_ptr<CSmallDisk> readOnlyDisk;
    std::unique_ptr<CSmallDisk> cacheDisk;
    const std::vector<Row> rows = {
        {"nothing", "out.pdf", [](const QString&) {}, Asked::Nothing, false, Printed::Whole, {{"out.pdf", "the page"}}},
        {"a file, replaced", "out.pdf", file, Asked::Replace, true, Printed::Whole, {{"out.pdf", "the page"}}},
        {"a file at home only",
         "out.pdf",
         file,
         Asked::Replace,
         true,
         Printed::Whole,
         {{"out.pdf", "the page"}},
         false,
         false,
         false},
        {"a file, kept", "out.pdf", file, Asked::Replace, false, Printed::Refused, {{"out.pdf", kept.toStdString()}}},
        {"a folder",
         "out.pdf",
         [](const QString& at) { ASSERT_TRUE(QDir(at).mkdir("out.pdf")); },
         Asked::Warning,
         false,
         Printed::Refused,
         {{"out.pdf", "a folder"}},
         false,
         false,
         true,
         {"%h/out.pdf is a folder."}},
        {"a read-only file",
         "out.pdf",
         [&](const QString& at) { WriteFile(at + "/out.pdf", "mine", readOnly); },
         bRoot ? Asked::Replace : Asked::Warning,
         false,
         Printed::Refused,
         {{"out.pdf", kept.toStdString()}},
         false,
         false,
         true,
         {bRoot ? QStringLiteral("%h/out.pdf already exists.") : QStringLiteral("%h/out.pdf is read-only.")}},
        {"a file in a read-only folder",
         "ro/out.pdf",
         [&](const QString& at) {
             ASSERT_TRUE(QDir(at).mkdir("ro"));
             WriteFile(at + "/ro/out.pdf", "mine");
             QFile::setPermissions(at + "/ro", readOnlyFolder);
         },
         Asked::Replace,
         true,
         Printed::Whole,
         {{"ro/out.pdf", "the page"}}},
        {"a new file in a read-only folder",
         "ro/out.pdf",
         [&](const QString& at) {
             ASSERT_TRUE(QDir(at).mkdir("ro"));
             QFile::setPermissions(at + "/ro", readOnlyFolder);
         },
         bRoot ? Asked::Nothing : Asked::Warning,
         false,
         bRoot ? Printed::Whole : Printed::Refused,
         {{"ro/out.pdf", bRoot ? "the page" : "nothing"}},
         false,
         false,
         true,
         {bRoot ? QString() : QStringLiteral("You may not add files to the folder %h/ro.")}},
        {.name = "a link to a file",
         .typed = "out.pdf",
         .before =
             [&](const QString& at) {
                 ASSERT_TRUE(QDir(at).mkdir("aside"));
                 WriteFile(at + "/aside/ro.pdf", "mine");
                 link("aside/ro.pdf")(at);
             },
         .asked = Asked::Replace,
         .bReplace = true,
         .printed = Printed::Whole,
         .after = {{"out.pdf", toOut + "aside/ro.pdf"}, {"aside/ro.pdf", "the page"}},
         .said = {"%h/out.pdf is a link to %h/aside/ro.pdf, which already exists",
                  "Do you want to replace %h/aside/ro.pdf?"}},
        {.name = "a disk",
         .typed = bRoot ? QStringLiteral("disk") : someDisk,
         .before =
             [&](const QString& at) {
                 if (bRoot) {
                     ASSERT_FALSE(DriverIsThere("Block devices:", kNoDriverMajor));
                     ASSERT_EQ(::mknod(QFile::encodeName(at + "/disk").constData(), S_IFBLK | 0600,
                                       ::makedev(kNoDriverMajor, 0)),
                               0);
                 }
             },
         .asked = Asked::Warning,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{"disk", bRoot ? "a device" : "nothing"}},
         .said = {(bRoot ? QStringLiteral("%h/disk") : someDisk) + " is a disk."},
         .bSkip = !bRoot && someDisk.isEmpty()},
        {.name = "a missing folder",
         .typed = "nowhere/out.pdf",
         .before = none,
         .asked = Asked::Warning,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{"nowhere", "nothing"}},
         .said = {"The folder %h/nowhere does not exist."}},
        {.name = "a path through a file",
         .typed = "plain/out.pdf",
         .before = [&](const QString& at) { WriteFile(at + "/plain", "mine"); },
         .asked = Asked::Warning,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{"plain", kept.toStdString()}},
         .said = {"%h/plain is a file, not a folder."}},
        {.name = "a trailing slash",
         .typed = "out.pdf/",
         .before = none,
         .asked = Asked::Warning,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{"out.pdf", "nothing"}},
         .said = {"%h/out.pdf/ ends with a slash"}},
        {.name = "the home folder as ~/",
         .typed = "~/out.pdf",
         .before = none,
         .asked = Asked::Nothing,
         .bReplace = false,
         .printed = Printed::Whole,
         .after = {{"out.pdf", "the page"}, {"~", "nothing"}},
         .whole = "%h/out.pdf"},
        {.name = "$HOME typed",
         .typed = "$HOME/out.pdf",
         .before = none,
         .asked = Asked::Warning,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{"$HOME", "nothing"}},
         .said = {"The folder %h/$HOME does not exist.", "only a leading ~/ stands for your home folder"}},
        {.name = "a read-only disk",
         .typed = "rodisk/out.pdf",
         .before =
             [&](const QString& at) {
                 readOnlyDisk = std::make_unique<CSmallDisk>(at + "/rodisk", true);
                 ASSERT_TRUE(readOnlyDisk->mounted);
             },
         .asked = Asked::Warning,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{"rodisk/out.pdf", "nothing"}},
         .said = {"%h/rodisk is on a disk that can only be read."},
         .bSkip = !bRoot}, // only root may mount one
        {.name = "another user's file",
         .typed = bRoot ? QStringLiteral("theirs.pdf") : QStringLiteral("/etc/passwd"),
         .before =
             [&](const QString& at) {
                 WriteFile(at + "/theirs.pdf", "mine");
                 if (bRoot) { // root may write it, and is asked
                     ASSERT_EQ(::chown(QFile::encodeName(at + "/theirs.pdf").constData(), 65534, 65534), 0);
                 }
             },
         .asked = bRoot ? Asked::Replace : Asked::Warning,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{"theirs.pdf", kept.toStdString()}},
         .said = {bRoot ? QStringLiteral("%h/theirs.pdf already exists.")
                        : QStringLiteral("/etc/passwd belongs to another user, and you may not change it.")}},
        {.name = "a chain of links into a missing folder",
         .typed = "out.pdf",
         .before =
             [&](const QString& at) {
                 link("second.pdf")(at);
                 ASSERT_TRUE(QFile::link("nowhere/x.pdf", at + "/second.pdf"));
             },
         .asked = Asked::Warning,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{"out.pdf", toOut + "second.pdf"}, {"nowhere", "nothing"}},
         .said = {"%h/out.pdf is a link to %h/nowhere/x.pdf.", "The folder %h/nowhere does not exist."}},
        {.name = "a dangling link into a read-only folder",
         .typed = "out.pdf",
         .before =
             [&](const QString& at) {
                 makeFolder("ro", readOnlyFolder)(at);
                 link("ro/target.pdf")(at);
             },
         .asked = bRoot ? Asked::Nothing : Asked::Warning,
         .bReplace = false,
         .printed = bRoot ? Printed::Whole : Printed::Refused,
         .after = {{"out.pdf", toOut + "ro/target.pdf"}, {"ro/target.pdf", bRoot ? "the page" : "nothing"}},
         .said = {bRoot ? QString() : QStringLiteral("You may not add files to the folder %h/ro.")}},
        {.name = "a long name",
         .typed = longPart,
         .before = [&](const QString& at) { WriteFile(at + "/" + longPart, "mine"); },
         .asked = Asked::Replace,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{longPart, kept.toStdString()}},
         .said = {"%h/" + longPart + " already exists."}},
        {"a dangling link",
         "out.pdf",
         link("missing.pdf"),
         Asked::Nothing,
         false,
         Printed::Whole,
         {{"out.pdf", toOut + "missing.pdf"}, {"missing.pdf", "the page"}}},
        {"a loop of links",
         "out.pdf",
         [&](const QString& at) {
             link("loop.pdf")(at);
             ASSERT_TRUE(QFile::link("out.pdf", at + "/loop.pdf"));
         },
         Asked::Warning,
         false,
         Printed::Refused,
         {{"out.pdf", toOut + "loop.pdf"}, {"loop.pdf", toOut + "out.pdf"}},
         false,
         false,
         true,
         {"The links at %h/out.pdf go round in a circle."}},
        {"a link to a pipe",
         "out.pdf",
         [&](const QString& at) {
             pipe(at);
             link("fifo")(at);
         },
         Asked::Nothing,
         false,
         Printed::Whole,
         {{"out.pdf", toOut + "fifo"}, {"fifo", "a pipe"}},
         true,
         true},
        {"a pipe with a reader", "fifo", pipe, Asked::Nothing, false, Printed::Whole, {{"fifo", "a pipe"}}, true, true},
        {"a pipe whose reader comes later",
         "fifo",
         pipe,
         Asked::Nothing,
         false,
         Printed::Whole,
         {{"fifo", "a pipe"}},
         true,
         false},
        {"/dev/null", "/dev/null", [](const QString&) {}, Asked::Nothing, false, Printed::Whole, {}},
        {.name = "/dev/full, a device that may hold data",
         .typed = "/dev/full",
         .before = none,
         .asked = Asked::Replace,
         .bReplace = true,
         .printed = Printed::Fails,
         .after = {},
         .said = {"/dev/full is a device, and what it holds may be lost."}},
        {.name = "a device without a driver, kept",
         .typed = "tape",
         .before =
             [&](const QString& at) {
                 ASSERT_FALSE(DriverIsThere("Character devices:", kNoDriverMajor));
                 ASSERT_EQ(::mknod(QFile::encodeName(at + "/tape").constData(), S_IFCHR | 0600,
                                   ::makedev(kNoDriverMajor, 0)),
                           0);
             },
         .asked = Asked::Replace,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{"tape", "a device"}},
         .said = {"%h/tape is a device, and what it holds may be lost."},
         .bSkip = !bRoot}, // only root may make one
        {.name = "an append-only file",
         .typed = "out.pdf",
         .before =
             [&](const QString& at) {
                 file(at);
                 ASSERT_TRUE(SetFileFlag(at + "/out.pdf", FS_APPEND_FL, true));
             },
         .asked = Asked::Warning,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {{"out.pdf", kept.toStdString()}},
         .said = {"%h/out.pdf may only be added to, so a print can neither replace nor empty it."},
         .bSkip = !bRoot}, // only root may make one
        // Written in place (its folder takes no new file), and its old content cannot be kept
        // aside meanwhile: root's is larger than memory keeps and than the cache's disk holds,
        // another user's cannot be read.
        {.name = "a file written in place whose old content cannot be kept",
         .typed = "ro/out.pdf",
         .before =
             [&](const QString& at) {
                 ASSERT_TRUE(QDir(at).mkdir("ro"));
                 WriteFile(at + "/ro/out.pdf", "mine");
                 if (bRoot) {
                     ASSERT_TRUE(QFile(at + "/ro/out.pdf").resize(qint64(65) * 1024 * 1024));
                     cacheDisk = std::make_unique<CSmallDisk>(at + "/cache");
                     ASSERT_TRUE(cacheDisk->mounted);
                     ::setenv("XDG_STATE_HOME", QFile::encodeName(at + "/cache").constData(), 1);
                     ASSERT_TRUE(SetImmutable(at + "/ro", true));
                 } else {
                     ASSERT_TRUE(QFile::setPermissions(at + "/ro/out.pdf", QFile::WriteOwner));
                     ASSERT_TRUE(QFile::setPermissions(at + "/ro", readOnlyFolder));
                 }
             },
         .asked = Asked::Replace,
         .bReplace = false,
         .printed = Printed::Refused,
         .after = {},
         // Root's folder for copies is a small disk in memory, and the question says so.
         .said = {bRoot ? "It can only be overwritten in place, and no copy of its old content can be kept: the "
                          "folder for such copies is in memory and is emptied whenever the computer restarts. If "
                          "the print fails, the old content is lost."
                        : "It can only be overwritten in place, and no copy of its old content can be kept. If the "
                          "print fails, the old content is lost."}},
        {"a socket",
         "socket",
         [](const QString& at) { ASSERT_TRUE(MakeSocketFile(QFile::encodeName(at + "/socket").toStdString())); },
         Asked::Nothing,
         false,
         Printed::FailsAtOnce,
         {{"socket", "a socket"}}},
    };
    // The forecast of a print written in place takes room in the cache folder: one outside the
    // folders watched.
    const QByteArray defaultCache = QFile::encodeName(dir.filePath("cache"));
    ::setenv("XDG_STATE_HOME", defaultCache.constData(), 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.bSkip) {
            std::printf("  (row \"%s\" needs what this user cannot have)\n", row.name);
            continue;
        }
        // Each row in folders of its own; the name typed is relative, and the print writes it in
        // the home folder, not in the working folder.
        const QString root = dir.filePath(QString::fromUtf8(row.name).replace('/', '_'));
        CPlaces places(root);
        ASSERT_TRUE(places.ok);
        row.before(places.home);
        std::unique_ptr<CPipeReader> pReader;
        if (row.bPipe)
            pReader = std::make_unique<CPipeReader>(places.home + "/fifo", row.bReaderFirst);
        // The same name in the working folder must be neither asked about nor touched.
        if (row.bInWork)
            WriteFile(places.work + "/out.pdf", "work");
        QStringList watched{places.home, places.work};
        if (QFileInfo(places.home + "/ro").isDir())
            watched << places.home + "/ro";

        INT_PTR result = IDCANCEL;
        std::string touched;
        CPrintDialog dlg(FALSE,
                         PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
        CDialogAnswer answer(row.typed, row.bReplace);
        {
            const CFolderWatch watch(watched);
            ASSERT_TRUE(watch.ok);
            result = dlg.DoModal();
            touched = watch.Touched();
        }
        EXPECT_TRUE(answer.bTyped);
        EXPECT_EQ(touched, "") << "the dialog opened, made or removed these";
        EXPECT_EQ(answer.asked, row.asked == Asked::Nothing ? std::vector<Asked>{} : std::vector<Asked>{row.asked})
            << "boxes:" << answer.texts.toStdString();
        for (QString said : row.said)
            EXPECT_TRUE(answer.texts.contains(said.replace("%h", places.home)))
                << "not said: " << said.toStdString() << "\nboxes:" << answer.texts.toStdString();
        EXPECT_TRUE(answer.bAllSeen) << "a box's text runs past its edge:" << answer.texts.toStdString();
        EXPECT_TRUE(answer.bNoByDefault) << "a question's default is not No:" << answer.texts.toStdString();
        EXPECT_EQ(result, row.printed == Printed::Refused ? IDCANCEL : IDOK);
        if (result == IDOK) {
            const QString whole = !row.whole.isEmpty()        ? QString(row.whole).replace("%h", places.home)
                                  : row.typed.startsWith('/') ? row.typed
                                                              : places.home + "/" + row.typed;
            EXPECT_EQ(std::string(static_cast<LPCTSTR>(dlg.m_strOutput)), whole.toStdString());
            EXPECT_EQ(dlg.GetDevMode()->dmPrintQuality, 600); // a file's page is made at 600 dpi
            const Printed printed = Print(dlg, pReader.get());
            EXPECT_EQ(static_cast<int>(printed), static_cast<int>(row.printed));
            if (pReader != nullptr) {
                EXPECT_TRUE(pReader->Bytes().startsWith("%PDF"));
                EXPECT_TRUE(pReader->Bytes().contains("%%EOF"));
            }
        }
        for (const auto& [name, what] : row.after)
            EXPECT_EQ(Kind(places.home + "/" + name), what) << name.toStdString();
        EXPECT_EQ(Kind(places.work + "/out.pdf"), row.bInWork ? "a file of 4 bytes" : "nothing");
        if (bRoot) {
            SetImmutable(places.home + "/ro", false);
            SetFileFlag(places.home + "/out.pdf", FS_APPEND_FL, false);
        }
        QFile::setPermissions(places.home + "/ro", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        readOnlyDisk.reset();
        cacheDisk.reset();
        ::setenv("XDG_STATE_HOME", defaultCache.constData(), 1);
    }
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(Kind(QStringLiteral("/dev/full")), "a device");
}
