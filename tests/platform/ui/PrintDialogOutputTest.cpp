// The toolkit's own print dialog, answered as a user would, printing to a file: the dialog asks
// about the very file the print then writes (a relative name counts from the home folder, "~/" is
// the home folder), looks at the output without opening, making or removing anything, asks before
// replacing a regular file and names a link's target, refuses a folder, a disk or what cannot be
// written with its cause, and asks nothing for a pipe, a character device or a socket. Each row
// then prints, and checks what stands at the name and at a link's target; a name changed while
// the question stands is not written through. The name's completer lists a folder without opening
// any file in it: one whose opening waits would hold the program.

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CPrintDialog.h"
#include "tests/common/PipeEnd.h"
#include "tests/common/SocketFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAbstractItemView>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

enum class Asked { Nothing, Replace, Warning };

// Answers the print dialog once it shows: the output's name typed in, then Print. A box the
// dialog shows meanwhile is noted and answered: a question with the row's answer, a warning with
// OK. When the dialog stays after a box, it is cancelled.
class CDialogAnswer {
public:
    CDialogAnswer(QString output, bool bReplace, std::function<void()> whileAsked = {})
        : m_output(std::move(output)), m_bReplace(bReplace), m_whileAsked(std::move(whileAsked))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(10);
    }
    std::vector<Asked> asked;
    QString texts;        // what the boxes said, as a user reads it
    bool bAllSeen = true; // every box showed the whole of its text
    bool bTyped = false;

private:
    // Whether a box's text is shown whole: no line of it runs past the label or out of the box.
    static bool ShownWhole(const QMessageBox& box)
    {
        const auto* pLabel = box.findChild<QWidget*>(QStringLiteral("kp_msgbox_text")); // its text as shown
        return pLabel != nullptr && box.rect().contains(pLabel->geometry()) &&
               pLabel->minimumSizeHint().width() <= pLabel->width() &&
               pLabel->heightForWidth(pLabel->width()) <= pLabel->height();
    }

    void Step()
    {
        QWidget* pModal = QApplication::activeModalWidget();
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
            texts += "\n  " + pBox->text();
            bAllSeen = bAllSeen && ShownWhole(*pBox);
            QAbstractButton* pYes = pBox->button(QMessageBox::Yes);
            asked.push_back(pYes != nullptr ? Asked::Replace : Asked::Warning);
            if (pYes != nullptr && m_whileAsked)
                m_whileAsked();
            QAbstractButton* pAnswer = pYes != nullptr && !m_bReplace ? pBox->button(QMessageBox::No) : pYes;
            if (pAnswer != nullptr)
                pAnswer->click();
            else
                pBox->accept();
            m_bAnswered = true;
        } else if (auto* pDialog = qobject_cast<QPrintDialog*>(pModal); pDialog != nullptr && m_bAnswered) {
            pDialog->reject(); // it stayed after the box
        } else if (pDialog != nullptr && !bTyped) {
            auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (pName == nullptr || !pName->isEnabled())
                return;
            // Typed, as a user would: the dialog tells a typed name from its own.
            pName->clear();
            QTest::keyClicks(pName, m_output);
            bTyped = true;
            auto* pButtons = pDialog->findChild<QDialogButtonBox*>();
            for (QAbstractButton* pButton : pButtons != nullptr ? pButtons->buttons() : QList<QAbstractButton*>())
                if (pButtons->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
                    QMetaObject::invokeMethod(pButton, &QAbstractButton::click, Qt::QueuedConnection);
        }
    }

    QString m_output;
    bool m_bReplace;
    std::function<void()> m_whileAsked;
    bool m_bAnswered = false;
    QTimer m_timer;
};

// Notes every file opened, made, removed or renamed in the given folders while it lives; the
// folders' own opens (a listing) do not count.
class CFolderWatch {
public:
    explicit CFolderWatch(const QStringList& folders) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ok = m_fd >= 0;
        for (const QString& folder : folders)
            ok = ok && ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                           IN_OPEN | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) >= 0;
    }
    ~CFolderWatch() { ::close(m_fd); }
    CFolderWatch(const CFolderWatch&) = delete;
    CFolderWatch& operator=(const CFolderWatch&) = delete;

    // The names touched since the watch began, one a line.
    std::string Touched() const
    {
        std::string names;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + at);
                if (!(pEvent->mask & IN_ISDIR) || !(pEvent->mask & IN_OPEN))
                    names += std::string("\n  ") + (pEvent->len > 0 ? pEvent->name : "(the folder)");
                at += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            }
        return names;
    }
    bool ok = false;

private:
    int m_fd;
};

// A named pipe's reader on a thread of its own: opened at once (without waiting) when it is to be
// there before the print, else only when the print has begun; it reads the whole document.
class CPipeReader {
public:
    CPipeReader(const QString& path, bool bOpenNow) : m_path(QFile::encodeName(path).toStdString())
    {
        if (bOpenNow)
            m_fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~CPipeReader()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CPipeReader(const CPipeReader&) = delete;
    CPipeReader& operator=(const CPipeReader&) = delete;

    /// Once the writer has the pipe open (or to open it meanwhile): reads until the writer closes.
    void Read()
    {
        m_thread = std::thread([this] {
            if (m_fd < 0)
                m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC); // waits for the writer
            ReadPipeToTheEnd(m_fd, m_bytes);
        });
    }
    QByteArray Bytes()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_bytes;
    }

private:
    std::string m_path;
    int m_fd = -1;
    std::thread m_thread;
    QByteArray m_bytes;
};

// The home folder and the working folder, each a folder of the test's own while it lives.
class CPlaces {
public:
    explicit CPlaces(const QString& root)
        : home(root + "/home"), work(root + "/work"), m_oldHome(qgetenv("HOME")), m_oldWork(QDir::currentPath())
    {
        ok = QDir().mkpath(home) && QDir().mkpath(work);
        qputenv("HOME", QFile::encodeName(home));
        ok = ok && QDir::setCurrent(work);
    }
    ~CPlaces()
    {
        QDir::setCurrent(m_oldWork);
        qputenv("HOME", m_oldHome);
    }
    CPlaces(const CPlaces&) = delete;
    CPlaces& operator=(const CPlaces&) = delete;

    const QString home;
    const QString work;
    bool ok = false;

private:
    QByteArray m_oldHome;
    QString m_oldWork;
};

enum class Printed { Refused, Whole, Fails, FailsAtOnce };

// Cancels a print that hangs: a deadline that only an output waited on for ever reaches.
class CHangWatch {
public:
    explicit CHangWatch(HDC hDC)
        : m_thread([this, hDC] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::minutes(1), [this] { return m_bEnded; }))
                  ::CancelDC(hDC);
          })
    {}
    ~CHangWatch()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_bEnded = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    CHangWatch(const CHangWatch&) = delete;
    CHangWatch& operator=(const CHangWatch&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_bEnded = false;
    std::thread m_thread;
};

// Prints a small page to the dialog's choice, as the program does (the document opened before the
// page, a pipe's reader reading once the print has begun); how it ended.
Printed Print(CPrintDialog& dlg, CPipeReader* pReader)
{
    HDC hDC = dlg.m_pd.hDC; // the context the dialog returned, the caller's to delete
    dlg.m_pd.hDC = nullptr;
    if (hDC == nullptr)
        return Printed::FailsAtOnce;
    const CHangWatch watch(hDC);
    DEVMODE quick = *dlg.GetDevMode();
    quick.dmPrintQuality = quick.dmYResolution = 72;
    DOCINFO di{};
    di.cbSize = sizeof di;
    Printed result = Printed::FailsAtOnce;
    if (::ResetDC(hDC, &quick) != nullptr && ::StartDoc(hDC, &di) > 0) {
        if (pReader != nullptr)
            pReader->Read();
        const bool bOk = ::StartPage(hDC) > 0 && ::EndPage(hDC) > 0 && ::EndDoc(hDC) > 0;
        if (!bOk)
            ::AbortDoc(hDC);
        result = bOk ? Printed::Whole : Printed::Fails;
    }
    ::DeleteDC(hDC);
    return result;
}

std::string Kind(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "nothing";
    if (S_ISLNK(st.st_mode))
        return "link to " + std::filesystem::read_symlink(QFile::encodeName(path).toStdString()).string();
    if (S_ISREG(st.st_mode)) {
        QFile file(path);
        return !file.open(QIODevice::ReadOnly) ? "a file"
               : file.read(4) == "%PDF"        ? "the page"
                                               : "a file of " + std::to_string(file.size()) + " bytes";
    }
    return S_ISDIR(st.st_mode)    ? "a folder"
           : S_ISFIFO(st.st_mode) ? "a pipe"
           : S_ISSOCK(st.st_mode) ? "a socket"
                                  : "a device";
}

void WriteFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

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

// A block device number kept for local experiments, which no driver of the machine takes: a node
// of it stands for a disk, and opening it reaches none.
constexpr unsigned kNoDisksMajor = 60;

bool BlockDriverIsThere(unsigned major)
{
    QFile devices(QStringLiteral("/proc/devices"));
    if (!devices.open(QIODevice::ReadOnly))
        return true;
    const QList<QByteArray> lines = devices.readAll().split('\n');
    const qsizetype block = lines.indexOf("Block devices:");
    for (qsizetype i = block + 1; block >= 0 && i < lines.size(); ++i)
        if (lines[i].trimmed().split(' ').value(0).toUInt() == major)
            return true;
    return false;
}

// A small file system mounted read-only at a folder while it lives (root only; else not mounted).
class CReadOnlyMount {
public:
    explicit CReadOnlyMount(const QString& folder) : m_folder(QFile::encodeName(folder).toStdString())
    {
        mounted = QDir().mkpath(folder) &&
                  ::mount("kp-test", m_folder.c_str(), "tmpfs", MS_RDONLY | MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~CReadOnlyMount()
    {
        if (mounted)
            ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    CReadOnlyMount(const CReadOnlyMount&) = delete;
    CReadOnlyMount& operator=(const CReadOnlyMount&) = delete;
    bool mounted = false;

private:
    std::string m_folder;
};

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
        std::function<void(const QString& at)> whileAsked = {}; // done while the question stands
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
    std::unique_ptr<CReadOnlyMount> readOnlyDisk;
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
        {.name = "a name changed to a link while asked",
         .typed = "out.pdf",
         .before = [&](const QString& at) { WriteFile(at + "/out.pdf", "mine"); },
         .asked = Asked::Replace,
         .bReplace = true,
         .printed = Printed::FailsAtOnce,
         .after = {{"out.pdf", toOut + "other.pdf"}, {"other.pdf", "a file of 6 bytes"}},
         .whileAsked =
             [&](const QString& at) {
                 WriteFile(at + "/other.pdf", "theirs");
                 ASSERT_TRUE(QFile::remove(at + "/out.pdf"));
                 link("other.pdf")(at);
             }},
        {.name = "a name changed to another file while asked",
         .typed = "out.pdf",
         .before = [&](const QString& at) { WriteFile(at + "/out.pdf", "mine"); },
         .asked = Asked::Replace,
         .bReplace = true,
         .printed = Printed::FailsAtOnce,
         .after = {{"out.pdf", "a file of 6 bytes"}},
         .whileAsked =
             [&](const QString& at) {
                 WriteFile(at + "/other.pdf", "theirs");
                 ASSERT_EQ(::rename(QFile::encodeName(at + "/other.pdf").constData(),
                                    QFile::encodeName(at + "/out.pdf").constData()),
                           0);
             }},
        {.name = "a disk",
         .typed = bRoot ? QStringLiteral("disk") : someDisk,
         .before =
             [&](const QString& at) {
                 if (bRoot) {
                     ASSERT_FALSE(BlockDriverIsThere(kNoDisksMajor));
                     ASSERT_EQ(::mknod(QFile::encodeName(at + "/disk").constData(), S_IFBLK | 0600,
                                       ::makedev(kNoDisksMajor, 0)),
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
                 readOnlyDisk = std::make_unique<CReadOnlyMount>(at + "/rodisk");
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
        {"/dev/full", "/dev/full", [](const QString&) {}, Asked::Nothing, false, Printed::Fails, {}},
        {"a socket",
         "socket",
         [](const QString& at) { ASSERT_TRUE(MakeSocketFile(QFile::encodeName(at + "/socket").toStdString())); },
         Asked::Nothing,
         false,
         Printed::FailsAtOnce,
         {{"socket", "a socket"}}},
    };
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
        const CFolderWatch* pWatch = nullptr;
        CPrintDialog dlg(FALSE,
                         PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
        CDialogAnswer answer(row.typed, row.bReplace, [&] {
            if (row.whileAsked) {
                touched += pWatch->Touched(); // the dialog's, so far
                row.whileAsked(places.home);
                pWatch->Touched(); // the row's own
            }
        });
        {
            const CFolderWatch watch(watched);
            ASSERT_TRUE(watch.ok);
            pWatch = &watch;
            result = dlg.DoModal();
            touched += watch.Touched();
        }
        EXPECT_TRUE(answer.bTyped);
        EXPECT_EQ(touched, "") << "the dialog opened, made or removed these";
        EXPECT_EQ(answer.asked, row.asked == Asked::Nothing ? std::vector<Asked>{} : std::vector<Asked>{row.asked})
            << "boxes:" << answer.texts.toStdString();
        for (QString said : row.said)
            EXPECT_TRUE(answer.texts.contains(said.replace("%h", places.home)))
                << "not said: " << said.toStdString() << "\nboxes:" << answer.texts.toStdString();
        EXPECT_TRUE(answer.bAllSeen) << "a box's text runs past its edge:" << answer.texts.toStdString();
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
        QFile::setPermissions(places.home + "/ro", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        readOnlyDisk.reset();
    }
    EXPECT_EQ(Kind(QStringLiteral("/dev/full")), "a device");
}

namespace {

// A file whose opening waits, as on a mount that stopped answering: it holds a write lease, so
// that an open by anyone else waits for the lease to be given up. A thread of its own sees such an
// open at once, notes it and gives the lease up, so that the opener goes on.
class CStalledFile {
public:
    explicit CStalledFile(const QString& file) : m_file(QFile::encodeName(file).toStdString())
    {
        WriteFile(file, "mine");
        m_fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
        // Its break is told by a signal that is ignored unless handled; the thread asks instead.
        ok = m_fd >= 0 && ::fcntl(m_fd, F_SETSIG, SIGURG) == 0 && ::fcntl(m_fd, F_SETLEASE, F_WRLCK) == 0;
        m_thread = std::thread([this] { Watch(); });
    }
    ~CStalledFile()
    {
        m_bEnd = true;
        m_thread.join();
        ::close(m_fd);
    }
    CStalledFile(const CStalledFile&) = delete;
    CStalledFile& operator=(const CStalledFile&) = delete;

    bool ok = false;
    std::atomic<bool> bOpened{false};

private:
    void Watch()
    {
        while (!m_bEnd && !bOpened) {
            if (::fcntl(m_fd, F_GETLEASE) != F_WRLCK) {
                bOpened = true;
                ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string m_file;
    int m_fd = -1;
    std::atomic<bool> m_bEnd{false};
    std::thread m_thread;
};

} // namespace

TEST(PrintDialogOutputTest, TheNamesCompleterListsAFolderWithoutReadingItsFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    const QString listed = places.home + "/listed";
    ASSERT_TRUE(QDir().mkpath(listed));
    WriteFile(listed + "/page", "mine");
    CStalledFile stalled(listed + "/stalled");
    ASSERT_TRUE(stalled.ok);

    // The folder's name typed, then the dialog stays until its completer lists both files,
    // and is cancelled. The deadline is only for a completer that never lists them.
    bool bTyped = false;
    bool bListed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* pDialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        auto* pName = pDialog != nullptr ? pDialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
        if (pName == nullptr || !pName->isEnabled() || pName->completer() == nullptr)
            return;
        if (!bTyped) {
            pName->clear();
            QTest::keyClicks(pName, listed + "/");
            bTyped = true;
            return;
        }
        bListed = pName->completer()->popup()->isVisible() && pName->completer()->completionCount() == 2;
        if (bListed || std::chrono::steady_clock::now() > deadline)
            pDialog->reject();
    });
    timer.start(10);
    std::string touched;
    {
        const CFolderWatch watch({listed});
        ASSERT_TRUE(watch.ok);
        CPrintDialog dlg(FALSE);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        touched = watch.Touched();
    }
    EXPECT_TRUE(bListed) << "the completer did not list the folder";
    EXPECT_FALSE(stalled.bOpened) << "a file whose opening waits was opened";
    EXPECT_EQ(touched, "") << "the completer opened these";
}
