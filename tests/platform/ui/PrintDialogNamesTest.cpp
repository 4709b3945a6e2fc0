// The "..." button's file dialog lists a folder without opening any of its files and goes on
// answering meanwhile.

#include "platform/ui/CPrintDialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

QPrintDialog* ShownPrintDialog()
{
    auto* pDialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    auto* pName = pDialog != nullptr ? pDialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
    return pName != nullptr && pName->isEnabled() ? pDialog : nullptr;
}

// Runs the print dialog with `step` called every 10 ms while it shows; `step` ends it.
void RunPrintDialog(const std::function<void()>& step)
{
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, step);
    timer.start(10);
    CPrintDialog dlg(FALSE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

} // namespace

namespace {

// A file on which this test holds a write lease, as another program may: an open of it by anyone
// waits until the lease is given up. Its holder gives it up only once the user interface thread
// has answered a ping sent when the open began, or after a deadline only a thread held in that
// open reaches: the open is noted, and whether the window went on answering meanwhile.
class CLeasedFile {
public:
    explicit CLeasedFile(const QString& file) : m_file(QFile::encodeName(file).toStdString())
    {
        QFile made(file);
        ok = made.open(QIODevice::WriteOnly) && made.write("mine") == 4;
        made.close();
        m_fd = ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
        // Its break is told by a signal that is ignored unless handled; the holder asks instead.
        ok = ok && m_fd >= 0 && ::fcntl(m_fd, F_SETSIG, SIGURG) == 0 && ::fcntl(m_fd, F_SETLEASE, F_WRLCK) == 0;
        m_thread = std::thread([this] { Hold(); });
    }
    ~CLeasedFile()
    {
        *m_pAlive = false;
        {
            const std::lock_guard lock(m_mutex);
            m_bEnd = true;
        }
        m_changed.notify_all();
        m_thread.join();
        ::close(m_fd);
    }
    CLeasedFile(const CLeasedFile&) = delete;
    CLeasedFile& operator=(const CLeasedFile&) = delete;

    bool ok = false;
    std::atomic<bool> bOpened{false};
    std::atomic<bool> bAnsweredMeanwhile{false};

private:
    void Hold()
    {
        std::unique_lock lock(m_mutex);
        while (!m_bEnd && ::fcntl(m_fd, F_GETLEASE) == F_WRLCK)
            m_changed.wait_for(lock, std::chrono::milliseconds(2));
        if (m_bEnd)
            return;
        bOpened = true;
        // The ping may be answered after this object is gone: it holds what it sets.
        const auto pAnswered = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            qApp,
            [this, pAnswered, pAlive = m_pAlive] {
                *pAnswered = true;
                if (*pAlive)
                    m_changed.notify_all();
            },
            Qt::QueuedConnection);
        m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return *pAnswered || m_bEnd; });
        bAnsweredMeanwhile = pAnswered->load();
        ::fcntl(m_fd, F_SETLEASE, F_UNLCK);
    }

    std::string m_file;
    int m_fd = -1;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bEnd = false;
    std::shared_ptr<std::atomic<bool>> m_pAlive = std::make_shared<std::atomic<bool>>(true);
    std::thread m_thread;
};

// The names of files opened in a folder while it lives (the folder's own listing does not count).
class COpenWatch {
public:
    explicit COpenWatch(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ok = m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN) >= 0;
    }
    ~COpenWatch() { ::close(m_fd); }
    COpenWatch(const COpenWatch&) = delete;
    COpenWatch& operator=(const COpenWatch&) = delete;

    std::string Opened() const
    {
        std::string names;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + at);
                if (!(pEvent->mask & IN_ISDIR))
                    names += std::string(" ") + pEvent->name;
                at += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            }
        return names;
    }
    bool ok = false;

private:
    int m_fd;
};

} // namespace

TEST(PrintDialogNamesTest, TheFileDialogListsAFolderWithoutOpeningItsFilesAndTheChoiceIsTheOutput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("listed");
    ASSERT_TRUE(QDir().mkpath(folder));
    std::string opened;
    bool bListed = false;
    QString chosen;
    {
        CLeasedFile leased(folder + "/leased");
        ASSERT_TRUE(leased.ok);
        const COpenWatch watch(folder);
        ASSERT_TRUE(watch.ok);

        // The folder's name in the name field, then "...": its file dialog stays until its list
        // has the leased file (the deadline is only for a list that never comes), a name is chosen
        // there, and the print dialog is cancelled once the choice is in its name field.
        enum class Stage { Type, Browse, Chose };
        Stage stage = Stage::Type;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        RunPrintDialog([&] {
            QWidget* pModal = QApplication::activeModalWidget();
            if (auto* pFiles = qobject_cast<QFileDialog*>(pModal)) {
                auto* pModel = pFiles->findChild<QFileSystemModel*>();
                const QModelIndex at = pModel != nullptr ? pModel->index(folder + "/leased") : QModelIndex();
                bListed = at.isValid() && !pModel->type(at).isEmpty();
                if (!bListed && std::chrono::steady_clock::now() < deadline)
                    return;
                pFiles->selectFile(folder + "/chosen.pdf");
                static_cast<QDialog*>(pFiles)->accept(); // as its Save button does
                stage = Stage::Chose;
            } else if (QPrintDialog* pDialog = ShownPrintDialog()) {
                auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                if (stage == Stage::Type) {
                    pName->setText(folder + "/");
                    stage = Stage::Browse;
                    QMetaObject::invokeMethod(pDialog->findChild<QToolButton*>(QStringLiteral("fileBrowser")),
                                              &QAbstractButton::click, Qt::QueuedConnection);
                } else if (stage == Stage::Chose) {
                    chosen = pName->text();
                    pDialog->reject();
                }
            }
        });
        opened = watch.Opened();
        EXPECT_FALSE(leased.bOpened && !leased.bAnsweredMeanwhile)
            << "the window stopped answering while a file of the folder was opened";
    }
    EXPECT_TRUE(bListed) << "the file dialog did not list the folder";
    EXPECT_EQ(opened, "") << "the file dialog opened these";
    EXPECT_EQ(chosen, folder + "/chosen.pdf");
}
