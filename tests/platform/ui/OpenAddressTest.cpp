// Opening an address for the user: an opener that finds no browser or mail program is told in a
// message box naming the address, later and without the window waiting for it; a mail address
// shows decoded and whole.

#include "platform/ui/OpenAddress.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/MessageBox.h"
#include "tests/common/FakeXdgOpen.h"
#include "tests/common/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kSaid[] = "No web browser or mail program could open this address:\n";

// The invitation as the program sends it: percent-encoded, one long token.
constexpr char kMail[] =
    "mailto:?subject=Kovra%20Razarevuzov%20astronomy%20software%20suggestion&body=Dear%20%3CNAME%"
    "3E%0A%0AI%20found%20this%20nice%20astronomy%20program%20and%20thought%20you%20may%20like%"
    "20it%20too.%0A%0AHere%20is%20the%20download%20link%3A%20http%3A%2F%2F127.0.0.1%0A%0APS%3A%"
    "20Please%20feel%20free%20to%20forward%20this%20email%20also%20to%20your%20best%20friend%20%21";
constexpr char kMailRead[] = "mailto:?subject=Kovra Razarevuzov astronomy software suggestion&body=Dear <NAME>\n\nI "
                             "found this nice astronomy program and thought you may like it too.\n\nHere is the "
                             "download link: http://127.0.0.1\n\nPS: Please feel free to forward this email also to "
                             "your best friend !";

// No opener on PATH while it lives.
class CNoOpener {
public:
    CNoOpener()
    {
        const char* pszPath = std::getenv("PATH");
        m_strPath = pszPath != nullptr ? pszPath : "/usr/bin:/bin";
        ::setenv("PATH", "/kp-no-such-folder", 1);
    }
    ~CNoOpener() { ::setenv("PATH", m_strPath.c_str(), 1); }
    CNoOpener(const CNoOpener&) = delete;
    CNoOpener& operator=(const CNoOpener&) = delete;

private:
    std::string m_strPath;
};

// Each test ends once its openers have ended and their watchers have told what they had to, so
// that no later test meets a box or a failure being told that it did not cause.
void WaitForOpeners()
{
    EXPECT_TRUE(QTest::qWaitFor([] { return ShellOpenWatchersRunning() == 0; }, 30000)) << "an opener outlived its test";
    QCoreApplication::processEvents();
}

class OpenAddressTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        WaitForOpeners();
        AfxSetMessageBoxHook({});
    }
};

} // namespace

TEST_F(OpenAddressTest, AnOpenerThatFindsNothingIsToldWithTheAddressOnceItEnds)
{
    CFakeXdgOpen opener;
    const auto texts = RecordMessageBoxes();
    const struct {
        const char* name;
        int nStatus;
        const char* address;
        std::string said;
    } rows[] = {
        {"opened", 0, "http://example.com/ok", ""},
        {"no browser", 3, "http://example.com/page", std::string(kSaid) + "http://example.com/page"},
        {"the mail program failed", 4, kMail, std::string(kSaid) + kMailRead},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        texts->clear();
        opener.Hold(row.nStatus);
        const std::size_t nBefore = opener.Calls().size();
        // The window goes on while the opener runs.
        EXPECT_TRUE(OpenAddressOrSay(nullptr, row.address));
        ASSERT_TRUE(opener.WaitForCalls(nBefore + 1));
        // What the opener gets is the address as given.
        EXPECT_EQ(std::string("1|") + row.address, opener.Calls()[nBefore]);
        QCoreApplication::processEvents();
        EXPECT_TRUE(texts->empty());
        opener.Release();
        if (row.said.empty()) {
            // Told of nothing: the next run's failure is the only box that comes.
            opener.Hold(3);
            OpenAddressOrSay(nullptr, "http://example.com/next");
            opener.Release();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !texts->empty(); }, 10000));
            EXPECT_EQ(std::vector<std::string>{std::string(kSaid) + "http://example.com/next"}, *texts);
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !texts->empty(); }, 10000));
            EXPECT_EQ(std::vector<std::string>{row.said}, *texts);
        }
    }
}

TEST_F(OpenAddressTest, EachClickOpensTheAddressWhileEarlierOpenersStillRun)
{
    // An opener that opened the page and lasts as long as the browser it started, as xdg-open does
    // on a desktop without an opener service of its own.
    CFakeXdgOpen opener;
    opener.Hold(0);
    const auto texts = RecordMessageBoxes();
    constexpr char kPage[] = "http://example.com/stays";
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(OpenAddressOrSay(nullptr, kPage));
        ASSERT_TRUE(opener.WaitForCalls(i));
        EXPECT_EQ(opener.Running(kPage), static_cast<std::size_t>(i));
    }
    opener.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.Running(kPage) == 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(texts->empty());
}

TEST_F(OpenAddressTest, AnAddressHasOneFailureBoxAtATime)
{
    CFakeXdgOpen opener;
    opener.Hold(3); // each run finds no program, once let go
    constexpr char kOther[] = "http://example.com/other";
    // Each opener is watched until its failure has been taken up.
    const auto watched = [&] { return ShellOpenWatchersRunning(kMail) + ShellOpenWatchersRunning(kOther); };
    std::vector<std::string> texts;
    std::vector<BOOL> clickedWhileTold;
    std::size_t nCallsWhileTold = 0;
    AfxSetMessageBoxHook([&](CWnd*, const CString& text, const CString&, UINT) {
        texts.emplace_back(text);
        if (texts.back() == std::string(kSaid) + kMailRead) {
            // Clicks while the mail's box stands start no opener and show no box; the other
            // openers of the mail fail meanwhile and are not told again.
            for (int i = 0; i < 10; ++i)
                clickedWhileTold.push_back(OpenAddressOrSay(nullptr, kMail));
            nCallsWhileTold = opener.Calls().size();
            EXPECT_TRUE(QTest::qWaitFor([&] { return watched() == 0; }, 30000));
        }
        return IDOK;
    });
    // Quick clicks while the opener is slow to fail: an opener each; another address has its own.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(OpenAddressOrSay(nullptr, kMail));
    EXPECT_TRUE(OpenAddressOrSay(nullptr, kOther));
    ASSERT_TRUE(opener.WaitForCalls(6));
    EXPECT_EQ(opener.Running(kMail), 5u);
    opener.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts.size() >= 2 && watched() == 0; }, 30000));
    QCoreApplication::processEvents();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{std::string(kSaid) + kOther, std::string(kSaid) + kMailRead}));
    EXPECT_EQ(clickedWhileTold, std::vector<BOOL>(10, FALSE));
    EXPECT_EQ(nCallsWhileTold, 6u);
    // Once its box is answered, the address opens again and its failure is told again.
    opener.Hold(3);
    EXPECT_TRUE(OpenAddressOrSay(nullptr, kMail));
    opener.Release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return texts.size() >= 3; }, 30000));
    // The hook holds this test's own records: it goes once nothing is left to be told.
    WaitForOpeners();
    AfxSetMessageBoxHook({});
}

TEST_F(OpenAddressTest, OnlyAMailIsDecodedForReading)
{
    // No opener at all: the box comes at once.
    CNoOpener none;
    const auto texts = RecordMessageBoxes();
    const struct {
        const char* name;
        const char* address;
        const char* shown;
    } rows[] = {
        {"letters beyond ASCII", "MAILTO:?subject=M%C3%BCnchen%21", "MAILTO:?subject=München!"},
        {"control characters stay escaped", "mailto:?body=a%00b%0D%0Ac%1B%7F", "mailto:?body=a%00b%0D\nc%1B%7F"},
        {"broken escapes stay", "mailto:?body=100%%20%G1%4", "mailto:?body=100% %G1%4"},
        {"a web address is shown as it is opened", "http://example.com/a%20b", "http://example.com/a%20b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        texts->clear();
        EXPECT_FALSE(OpenAddressOrSay(nullptr, row.address));
        EXPECT_EQ(std::vector<std::string>{std::string(kSaid) + row.shown}, *texts);
    }
}

TEST_F(OpenAddressTest, TheMailShowsWholeInTheBox)
{
    CNoOpener none;
    QString shown;
    bool bWhole = false;
    bool bSelectable = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        poll.stop();
        const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        if (label != nullptr) {
            shown = label->text();
            // Every word fits the label's width: no line runs past the box's edge.
            const QFontMetrics metrics(label->font());
            bWhole = true;
            for (const QString& word : shown.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                bWhole = bWhole && metrics.horizontalAdvance(word) <= label->contentsRect().width();
            bSelectable = (label->textInteractionFlags() & Qt::TextSelectableByMouse) != 0;
        }
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    EXPECT_FALSE(OpenAddressOrSay(nullptr, kMail));
    ASSERT_FALSE(poll.isActive()) << "no box";
    EXPECT_EQ(std::string(kSaid) + kMailRead, shown.toStdString());
    EXPECT_TRUE(bWhole);
    EXPECT_TRUE(bSelectable) << "the user can copy the text";
}
