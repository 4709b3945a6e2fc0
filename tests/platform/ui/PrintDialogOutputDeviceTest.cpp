// What the print dialog makes of a character device to print to, by its number: /dev/null, a
// terminal and a printer's device take the page with no question; any other may hold data (a
// tape, flash, memory) and is asked about. Root makes a node of each number (looked at only:
// nothing is opened); another user looks at the machine's own where it has them.

#include "platform/ui/CPrintDialogOutput.h"
#include "tests/platform/ui/PrintDialogOutputFixture.h"

#include <QTemporaryDir>

#include <sys/sysmacros.h>

using namespace print_dialog_test;

TEST(PrintDialogOutputTest, ACharacterDeviceThatMayHoldDataIsAskedAbout)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const bool bRoot = ::geteuid() == 0;
    struct Row {
        const char* name;
        unsigned major;
        unsigned minor;
        const char* machines; // the machine's own node, for a user who may not make one
        OutputVerdict verdict;
    };
    const Row rows[] = {
        {"/dev/null", 1, 3, "/dev/null", OutputVerdict::Write},
        {"a console", 4, 1, nullptr, OutputVerdict::Write},
        {"a serial line", 4, 64, nullptr, OutputVerdict::Write},
        {"the terminal", 5, 0, "/dev/tty", OutputVerdict::Write},
        {"a pseudo-terminal", 136, 3, nullptr, OutputVerdict::Write},
        {"a USB serial line", 188, 0, nullptr, OutputVerdict::Write},
        {"a parallel printer", 6, 0, nullptr, OutputVerdict::Write},
        {"a USB printer", 180, 0, nullptr, OutputVerdict::Write},
        {"memory", 1, 1, nullptr, OutputVerdict::Device},
        {"/dev/zero", 1, 5, "/dev/zero", OutputVerdict::Device},
        {"/dev/full", 1, 7, "/dev/full", OutputVerdict::Device},
        {"I/O ports", 1, 4, nullptr, OutputVerdict::Device},
        {"the pseudo-terminal master", 5, 2, nullptr, OutputVerdict::Device},
        {"a tape", 9, 0, nullptr, OutputVerdict::Device},
        {"flash", 90, 0, nullptr, OutputVerdict::Device},
        {"a USB device that is no printer", 180, 96, nullptr, OutputVerdict::Device},
        {"a device without a driver", kNoDriverMajor, 0, nullptr, OutputVerdict::Device},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string node = row.machines != nullptr ? row.machines : "";
        if (bRoot) {
            node = QFile::encodeName(dir.filePath(QString::fromUtf8(row.name).replace('/', '_'))).toStdString();
            ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0600, ::makedev(row.major, row.minor)), 0);
        }
        struct stat st {};
        if (node.empty() || ::stat(node.c_str(), &st) != 0 || ::access(node.c_str(), W_OK) != 0)
            continue; // this user can have no such node to look at
        const COutputCheck check = CheckPrintOutput(node);
        EXPECT_EQ(static_cast<int>(check.m_verdict), static_cast<int>(row.verdict));
        EXPECT_EQ(check.m_strConcerned, node);
    }
}
