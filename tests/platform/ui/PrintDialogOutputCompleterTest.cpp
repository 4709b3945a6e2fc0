// The name's completer in the print dialog lists a folder without opening any file in it: one
// whose opening waits would hold the program.

#include "platform/core/CFileDescriptor.h"
#include "tests/platform/ui/NameListFixture.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>

using namespace name_list_test;
using namespace print_dialog_test;

namespace {

// A file whose opening waits, as on a mount that stopped answering: it holds a write lease, so
// that an open by anyone else waits for the lease to be given up. A thread of its own sees such an
// open at once, notes it and gives the lease up, so that the opener goes on.
class CStalledFile {
public:
    explicit CStalledFile(const QString& file) : m_file(QFile::encodeName(file).toStdString())
    {
        WriteFile(file, "mine");
        m_fd.Reset(::open(m_file.c_str(), O_RDONLY | O_CLOEXEC));
        // Its break is told by a signal that is ignored unless handled; the thread asks instead.
        ok = m_fd.Valid() && ::fcntl(m_fd.Get(), F_SETSIG, SIGURG) == 0 &&
             ::fcntl(m_fd.Get(), F_SETLEASE, F_WRLCK) == 0;
        m_thread = std::thread([this] { Watch(); });
    }
    ~CStalledFile()
    {
        m_bEnd = true;
        m_thread.join();
    }
    CStalledFile(const CStalledFile&) = delete;
    CStalledFile& operator=(const CStalledFile&) = delete;

    bool ok = false;
    std::atomic<bool> bOpened{false};

private:
    void Watch()
    {
        while (!m_bEnd && !bOpened) {
            if (::fcntl(m_fd.Get(), F_GETLEASE) != F_WRLCK) {
                bOpened = true;
                ::fcntl(m_fd.Get(), F_SETLEASE, F_UNLCK);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string m_file;
    CFileDescriptor m_fd;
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

    // The folder's name typed, then the dialog stays until its completer lists both files.
    bool bListed = false;
    std::string touched;
    {
        const CFolderWatch watch({listed});
        ASSERT_TRUE(watch.ok);
        WithTheList(listed + "/", [&](QWidget&, QLineEdit& field, QAbstractItemView&) {
            bListed = field.completer()->completionCount() == 2;
        });
        touched = watch.Touched();
    }
    EXPECT_TRUE(bListed) << "the completer did not list the folder";
    EXPECT_FALSE(stalled.bOpened) << "a file whose opening waits was opened";
    EXPECT_EQ(touched, "") << "the completer opened these";
}
