// The toolkit's own print dialog, answered as a user would, printing to a file: a named pipe or a
// device is neither opened on the user interface thread nor taken for a file to overwrite, and a
// PDF file's page is made at 600 dots per inch.

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CPrintDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Answers the print dialog once it shows: the output's name typed in, then Print. A question the
// dialog asks meanwhile is noted and answered Yes.
class CDialogAnswer {
public:
    explicit CDialogAnswer(QString output) : m_output(std::move(output))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(10);
    }
    std::vector<std::string> questions;
    bool bTyped = false;

private:
    void Step()
    {
        QWidget* pModal = QApplication::activeModalWidget();
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
            questions.push_back(pBox->text().toStdString());
            QAbstractButton* pYes = pBox->button(QMessageBox::Yes);
            if (pYes != nullptr)
                pYes->click();
            else
                pBox->reject();
        } else if (auto* pDialog = qobject_cast<QPrintDialog*>(pModal); pDialog != nullptr && !bTyped) {
            auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (pName == nullptr || !pName->isEnabled())
                return;
            // Typed, as a user would: the dialog tells a typed name from its own.
            pName->clear();
            QTest::keyClicks(pName, m_output);
            bTyped = true;
            // Its Print button, which runs the dialog's own check first.
            auto* pButtons = pDialog->findChild<QDialogButtonBox*>();
            for (QAbstractButton* pButton : pButtons != nullptr ? pButtons->buttons() : QList<QAbstractButton*>())
                if (pButtons->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
                    QMetaObject::invokeMethod(pButton, &QAbstractButton::click, Qt::QueuedConnection);
        }
    }

    QString m_output;
    QTimer m_timer;
};

// Notes every open of a file by anyone while it lives.
class COpenWatch {
public:
    explicit COpenWatch(const QString& path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ok = m_fd >= 0 && ::inotify_add_watch(m_fd, path.toUtf8().constData(), IN_OPEN) >= 0;
    }
    ~COpenWatch() { ::close(m_fd); }
    COpenWatch(const COpenWatch&) = delete;
    COpenWatch& operator=(const COpenWatch&) = delete;

    bool Opened() const
    {
        alignas(inotify_event) char buffer[4096];
        return ::read(m_fd, buffer, sizeof buffer) > 0;
    }
    bool ok = false;

private:
    int m_fd;
};

} // namespace

TEST(PrintDialogOutputTest, APipeOrADeviceIsNotAFileToOverwriteNorOpenedByTheDialog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe.pdf"));
    ASSERT_EQ(::mkfifo(pipe.toUtf8().constData(), 0600), 0);
    // A reader waits already, as `cat pipe > copy` would: it must get the whole page later, from
    // the printing, not an empty document from the dialog's check.
    const int reader = ::open(pipe.toUtf8().constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const QString device = dir.filePath(QStringLiteral("device.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    const QString file = dir.filePath(QStringLiteral("page.pdf"));

    struct Case {
        const char* name;
        QString output;
        bool bPipe; // whose opening the test sees (a device is opened by others too)
        bool bQuestion;
    };
    const Case cases[] = {{"a named pipe with a reader", pipe, true, false},
                          {"a link to a device", device, false, false},
                          {"a new file", file, false, false},
                          {"a file that is there", file, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bQuestion) {
            QFile there(c.output);
            ASSERT_TRUE(there.open(QIODevice::WriteOnly));
        }
        const COpenWatch watch(c.output);
        ASSERT_TRUE(watch.ok || !c.bPipe);
        CDialogAnswer answer(c.output);
        CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                    PD_NOSELECTION | PD_RETURNDC);
        dlg.m_pd.Flags &= ~PD_RETURNDC; // the context would open the output
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(answer.bTyped);
        EXPECT_EQ(std::string(static_cast<LPCTSTR>(dlg.m_strOutput)), c.output.toStdString());
        std::string asked;
        for (const std::string& question : answer.questions)
            asked += "\n  " + question;
        EXPECT_EQ(answer.questions.size(), c.bQuestion ? 1u : 0u) << "questions:" << asked;
        if (c.bPipe) {
            EXPECT_FALSE(watch.Opened()) << "the dialog opened the output";
        }

        // A PDF file's page is made at 600 dots per inch.
        EXPECT_EQ(dlg.GetDevMode()->dmPrintQuality, 600);
        HDC hDC = dlg.CreatePrinterDC();
        ASSERT_NE(hDC, nullptr);
        EXPECT_EQ(::GetDeviceCaps(hDC, LOGPIXELSX), 600);
        ::DeleteDC(hDC);
    }
    ::close(reader);
}
