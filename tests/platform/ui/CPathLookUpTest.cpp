// A look-up on a thread of its own gives its result, gives nothing when its work throws, and is
// never given up by a clock. A dialog's action pending on one leaves the dialog live: a line says
// what it waits for once it takes a while, in room kept for it, so that no control moves; what
// the user types goes where it is aimed at once; a box over the dialog answers at once, and the
// answer is acted on once the box is gone; Cancel, Escape and the close end the dialog and drop
// the answer. A path asked for again while its look-up runs starts no other thread; and look-ups
// left behind never cost another its turn.

#include "platform/ui/CPathLookUp.h"
#include "platform/ui/CPathLookUpPending.h"
#include "tests/common/WaitFor.h"
#include "tests/platform/ui/PathLookUpFixture.h"
#include "tests/platform/ui/WindowManagerClose.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace path_lookup_test;

namespace {

// A dialog whose action may be pending on a look-up: a name field, a list, OK and Cancel.
struct CWaitingDialog {
    CWaitingDialog()
    {
        auto* pLayout = new QVBoxLayout(&dlg);
        pField = new QLineEdit(&dlg);
        pList = new QListWidget(&dlg);
        pList->addItems({"one", "two", "three"});
        pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        QObject::connect(pButtons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        pLayout->addWidget(pField);
        pLayout->addWidget(pList);
        pLayout->addWidget(pButtons);
        pPending = std::make_unique<CPathLookUpPending>(&dlg);
        dlg.show();
        dlg.activateWindow();
        pField->setFocus();
    }
    QLabel* Line() const { return dlg.findChild<QLabel*>(QStringLiteral("kp_lookup_wait")); }
    // Where each control stands.
    std::vector<QRect> Places() const
    {
        QApplication::processEvents();
        // The dialog's top and width: it grows at its foot alone while the line shows.
        return {pField->geometry(), pList->geometry(), pButtons->geometry(),
                QRect(dlg.geometry().topLeft(), QSize(dlg.width(), 0))};
    }

    QDialog dlg;
    QLineEdit* pField;
    QListWidget* pList;
    QDialogButtonBox* pButtons;
    std::unique_ptr<CPathLookUpPending> pPending;
};

// What the user does once a look-up is held at its step, done from the test's event loop; held
// look-ups are released should it fail on the way.
class COnceHeld {
public:
    COnceHeld(CHeldLookUps& held, std::function<void()> fnUser)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &held, fnUser = std::move(fnUser)] {
            if (held.Held() == 0)
                return;
            m_timer.stop();
            const CHeldLookUps::CReleasedOnFailure guard(held);
            fnUser();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
};

} // namespace

TEST(CPathLookUpTest, ALookUpAnswersWithItsResultOrNothing)
{
    CWaitingDialog waiting;
    struct Row {
        const char* name;
        std::function<int()> fnWork;
        std::optional<int> expected;
    };
    const Row rows[] = {
        {"a result", [] { return 7; }, 7},
        // A work that throws has answered nothing, and the program goes on.
        {"a throw", []() -> int { throw std::runtime_error("no such user"); }, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::optional<std::optional<int>> answer;
        AfxLookUpPending<int>(*waiting.pPending, row.fnWork, "", "",
                              [&](std::optional<int> result) { answer = result; });
        ASSERT_TRUE(WaitFor([&] { return answer.has_value(); })) << "never acted on";
        EXPECT_EQ(*answer, row.expected);
        EXPECT_FALSE(waiting.pPending->IsPending());
    }
}

TEST(CPathLookUpTest, APendingLookUpShowsWhatItWaitsForAtAFootThatGrowsMovingNoControl)
{
    // The look-up held past any time the clock could give it, as on a share that answers late.
    CSteppedClock clock;
    CHeldLookUps held("/mnt/slow/");
    CWaitingDialog waiting;
    // As wide as the print dialog, at its least height, where a line that takes its room as it
    // comes would move the rest.
    waiting.dlg.resize(QSize(340, waiting.dlg.minimumSizeHint().height()));
    const std::vector<QRect> before = waiting.Places();
    const int nHeight = waiting.dlg.height();
    const QString folder = "/mnt/slow/" + QString("a-long-folder-name/").repeated(12) + "docs";
    bool bAnswered = false;
    waiting.pPending->Start([] {}, "/mnt/slow/out.pdf", folder.toStdString(), [&](bool) { bAnswered = true; });
    ASSERT_TRUE(WaitFor([&] { return held.Held() == 1; }));
    QApplication::processEvents();
    ASSERT_NE(waiting.Line(), nullptr);
    EXPECT_EQ(waiting.Line()->text(), "") << "shown before it took a while";
    clock.Step(kAfxLookUpShown);
    ASSERT_TRUE(WaitFor([&] { return !waiting.Line()->text().isEmpty(); })) << "the wait never showed";
    const QString shown = waiting.Line()->text();
    EXPECT_TRUE(shown.startsWith("Waiting for /mnt/slow/")) << "shown: " << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("docs to answer. Cancel or Esc closes this dialog.")) << shown.toStdString();
    EXPECT_EQ(waiting.Line()->toolTip(), folder) << "the tooltip does not hold the folder whole";
    // Shortened so that the sentence fits the line's room.
    const QFontMetrics metrics = waiting.Line()->fontMetrics();
    EXPECT_LE(metrics.boundingRect(waiting.Line()->contentsRect(), Qt::TextWordWrap, shown).height(),
              waiting.Line()->contentsRect().height())
        << "the sentence is taller than its room";
    EXPECT_EQ(waiting.Places(), before) << "a control moved as the line came";
    EXPECT_GT(waiting.dlg.height(), nHeight) << "the dialog did not grow for the line";
    EXPECT_TRUE(waiting.pPending->IsPending());
    held.Release();
    ASSERT_TRUE(WaitFor([&] { return bAnswered; })) << "never acted on";
    EXPECT_EQ(waiting.Line()->text(), "") << "the line stayed after the answer";
    EXPECT_EQ(waiting.Places(), before) << "a control moved as the line went";
    EXPECT_EQ(waiting.dlg.height(), nHeight) << "the dialog did not shrink back as the line went";
}

TEST(CPathLookUpTest, CancelEscapeAndTheCloseEndTheDialogAndDropTheAnswer)
{
    enum class By { Cancel, Escape, Close };
    struct Row {
        const char* name;
        By by;
    };
    const Row rows[] = {{"the dialog's Cancel", By::Cancel}, {"Escape", By::Escape}, {"its close", By::Close}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CSteppedClock clock; // never stepped: only the user ends the wait
        CHeldLookUps held("/mnt/dead/");
        CWaitingDialog waiting;
        bool bAnswered = false;
        waiting.pPending->Start([] {}, "/mnt/dead/out.pdf", "/mnt/dead", [&](bool) { bAnswered = true; });
        ASSERT_TRUE(WaitFor([&] { return held.Held() == 1; }));
        switch (row.by) {
        case By::Cancel:
            QTest::mouseClick(waiting.pButtons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            break;
        case By::Escape:
            QTest::keyClick(waiting.pField, Qt::Key_Escape);
            break;
        case By::Close:
            if (!CloseAsTheWindowManagerDoes(waiting.dlg))
                waiting.dlg.close();
            break;
        }
        EXPECT_FALSE(waiting.dlg.isVisible());
        EXPECT_EQ(waiting.dlg.result(), QDialog::Rejected);
        // The share answers later: nothing is acted on, and nothing is pending once it is looked
        // at again.
        held.Release();
        ASSERT_TRUE(WaitFor([&] { return !waiting.pPending->IsPending(); })) << "still pending";
        EXPECT_FALSE(bAnswered) << "acted on after the dialog ended";
    }
}

TEST(CPathLookUpTest, WhilePendingKeysAndClicksActAtOnceAndABoxOverTheDialogAnswersFirst)
{
    enum class By { Enter, Click };
    for (const By by : {By::Enter, By::Click}) {
        SCOPED_TRACE(by == By::Enter ? "the box answered by Enter" : "the box answered by a click");
        CHeldLookUps held("/mnt/slow/");
        CWaitingDialog waiting;
        waiting.pList->setCurrentRow(0);
        auto pReturned = std::make_shared<std::atomic<bool>>(false);
        bool bAnswered = false;
        bool bBoxGoneFirst = false;
        int nBoxResult = -1;
        QPointer<QMessageBox> pBox;
        waiting.pPending->Start([pReturned] { *pReturned = true; }, "/mnt/slow/sub", "/mnt/slow", [&](bool) {
            bAnswered = true;
            bBoxGoneFirst = pBox.isNull() || !pBox->isVisible();
        });
        const COnceHeld user(held, [&] {
            // Keys and a click go where they are aimed, at once.
            QTest::keyClicks(waiting.pField, "page.pdf");
            EXPECT_EQ(waiting.pField->text(), "page.pdf");
            const QRect third = waiting.pList->visualItemRect(waiting.pList->item(2));
            QTest::mouseClick(waiting.pList->viewport(), Qt::LeftButton, {}, third.center());
            EXPECT_EQ(waiting.pList->currentRow(), 2) << "a click in the list was held";
            // A box posted over the dialog (a print's failure, the start's mending).
            QTimer::singleShot(0, [&] {
                pBox = new QMessageBox(QMessageBox::Warning, "box", "A print failed.", QMessageBox::Ok, &waiting.dlg);
                pBox->setAttribute(Qt::WA_DeleteOnClose);
                nBoxResult = pBox->exec();
            });
        });
        // Once the box stands: the answer comes, and waits for the box; the box answers its key
        // or click at once, the look-up's answer in.
        QTimer boxUser;
        bool bReleased = false;
        int nTicksAnswered = 0;
        QObject::connect(&boxUser, &QTimer::timeout, [&] {
            if (pBox.isNull() || !pBox->isVisible())
                return;
            const CHeldLookUps::CReleasedOnFailure guard(held);
            if (!std::exchange(bReleased, true))
                held.Release();
            if (!pReturned->load() || ++nTicksAnswered < 5)
                return; // a few turns of the loop with the answer in
            boxUser.stop();
            EXPECT_FALSE(bAnswered) << "acted on while the box stood";
            if (by == By::Enter)
                QTest::keyClick(pBox, Qt::Key_Return);
            else
                QTest::mouseClick(pBox->button(QMessageBox::Ok), Qt::LeftButton);
        });
        boxUser.start(10);
        ASSERT_TRUE(WaitFor([&] { return bAnswered; })) << "never acted on";
        EXPECT_EQ(nBoxResult, QMessageBox::Ok) << "the box was not answered";
        EXPECT_TRUE(bBoxGoneFirst) << "acted on while the box stood";
    }
}

TEST(CPathLookUpTest, APathAskedAgainWhileItsLookUpRunsWaitsForItWithoutAnotherThread)
{
    // The first look-up of a path held, as one on a mount that stopped answering is.
    auto pRelease = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = pRelease->get_future().share();
    // Those of the tests before have returned (the deadline is only for one that never does).
    ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "a look-up never returned";
    auto pFirst = std::make_unique<CPathLookUp>([released] { released.wait(); }, "/mnt/share/folder");
    ASSERT_EQ(CPathLookUp::Running(), 1);

    struct Row {
        const char* name;
        const char* key;
        bool bStartsAtOnce;
    };
    const Row rows[] = {
        {"another path", "/mnt/share/other", true},
        {"no path named", "", true},
        {"the same path", "/mnt/share/folder", false},
    };
    std::vector<std::unique_ptr<CPathLookUp>> again;
    auto pSameRan = std::make_shared<std::atomic<bool>>(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto pRan = row.bStartsAtOnce ? std::make_shared<std::atomic<bool>>(false) : pSameRan;
        again.push_back(std::make_unique<CPathLookUp>([pRan] { *pRan = true; }, row.key));
        if (row.bStartsAtOnce) {
            EXPECT_TRUE(WaitFor([&] { return again.back()->IsAnswered(); }));
            EXPECT_TRUE(pRan->load());
        }
    }
    // Its asker gone on, the first still holds its path: the same path waits, not refused.
    pFirst.reset();
    EXPECT_FALSE(again.back()->IsOverdue()) << "refused while its path's look-up ran";
    EXPECT_EQ(CPathLookUp::Running(), 1) << "the same path started another thread";
    EXPECT_FALSE(pSameRan->load());

    // Once the first has returned, the path is looked up again.
    pRelease->set_value();
    EXPECT_TRUE(WaitFor([&] { return again.back()->IsAnswered(); }));
    EXPECT_TRUE(pSameRan->load());
}

TEST(CPathLookUpTest, LookUpsLeftBehindNeverCostAHealthyOneItsTurn)
{
    ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "a look-up never returned";
    enum class Left { AskerGone, ToldOverdue, StillWaitedFor };
    struct Row {
        const char* name;
        int nHeld; // look-ups held, as on a mount that stopped answering
        Left left;
    };
    const Row rows[] = {
        {"40 whose askers went on", 40, Left::AskerGone},
        {"40 whose askers were told they are overdue", 40, Left::ToldOverdue},
        {"as many as run at once, still waited for", kAfxLookUpsAtOnce, Left::StillWaitedFor},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSteppedClock clock;
        CHeldLookUps held("/mnt/dead/");
        std::vector<std::unique_ptr<CPathLookUp>> stuck;
        for (int i = 0; i < row.nHeld; ++i) {
            stuck.push_back(std::make_unique<CPathLookUp>([] {}, "/mnt/dead/" + std::to_string(i)));
            if (row.left == Left::ToldOverdue) {
                clock.Step(2 * kAfxLookUpAnswer);
                EXPECT_TRUE(stuck.back()->IsOverdue());
            }
        }
        if (row.left == Left::AskerGone)
            stuck.clear();
        ASSERT_TRUE(WaitFor([&] { return held.Held() == row.nHeld; })) << "a held look-up did not start";

        auto pRan = std::make_shared<std::atomic<bool>>(false);
        const CPathLookUp healthy([pRan] { *pRan = true; }, "/home/user/ok.pdf");
        if (row.left == Left::StillWaitedFor) {
            // Its turn comes once an asker goes on; until then it waits, not refused, whatever
            // the clock says.
            clock.Step(100 * kAfxLookUpAnswer);
            EXPECT_FALSE(healthy.IsAnswered()) << "more ran at once than may";
            EXPECT_FALSE(pRan->load());
            stuck.pop_back();
        }
        EXPECT_TRUE(WaitFor([&] { return healthy.IsAnswered(); })) << "a healthy path was not looked up";
        EXPECT_TRUE(pRan->load());
        stuck.clear();
        held.Release();
        ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "a look-up never returned";
    }
}
