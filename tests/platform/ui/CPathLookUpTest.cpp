// A look-up on a thread of its own gives its result, gives nothing when its work throws, and is
// waited for however long it takes: no clock gives it up; the user ends the wait with the
// dialog's Cancel, Escape or its close, and what the user types meanwhile reaches the field it was
// typed into once the answer has been acted on. A path asked for again while its look-up runs
// starts no other thread; and look-ups left behind never cost another its turn.

#include "platform/ui/CPathLookUp.h"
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
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace path_lookup_test;

namespace {

// A dialog that waits for a look-up: a name field, a list and Cancel.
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
        dlg.show();
        dlg.activateWindow();
        pField->setFocus();
    }
    QLabel* Line() const { return dlg.findChild<QLabel*>(QStringLiteral("kp_lookup_wait")); }

    QDialog dlg;
    QLineEdit* pField;
    QListWidget* pList;
    QDialogButtonBox* pButtons;
};

// What the user does once a look-up is held at its step, done from the wait's own event loop.
class COnceHeld {
public:
    COnceHeld(const CHeldLookUps& held, std::function<void()> fnUser)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &held, fnUser = std::move(fnUser)] {
            if (held.Held() == 0)
                return;
            m_timer.stop();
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
    EXPECT_EQ(AfxLookUp<int>([] { return 7; }), 7);

    // A work that throws has answered nothing, and the program goes on.
    EXPECT_EQ(AfxLookUp<int>([]() -> int { throw std::runtime_error("no such user"); }), std::nullopt);
}

TEST(CPathLookUpTest, ALookUpIsWaitedForHoweverLongItTakesShowingWhatItWaitsFor)
{
    // The look-up held past any time the clock could give it, as on a share that answers late.
    CSteppedClock clock;
    CHeldLookUps held("/mnt/slow/");
    CWaitingDialog waiting;
    // At its least height, the line makes the dialog taller while it shows.
    waiting.dlg.resize(waiting.dlg.minimumSizeHint());
    QApplication::processEvents();
    const QSize before = waiting.dlg.size();
    QSize whileShown;
    bool bShownBefore = false;
    QString shown;
    const COnceHeld step(held, [&] {
        QApplication::processEvents();
        bShownBefore = waiting.Line() != nullptr;
        clock.Step(100 * kAfxLookUpAnswer);
        ASSERT_TRUE(WaitFor([&] { return waiting.Line() != nullptr && waiting.Line()->isVisible(); }))
            << "the wait never showed";
        shown = waiting.Line()->text();
        whileShown = waiting.dlg.size();
        held.Release();
    });
    EXPECT_EQ(AfxLookUp<int>([] { return 5; }, "/mnt/slow/out.pdf", &waiting.dlg, "/mnt/slow"), 5)
        << "a look-up was given up";
    EXPECT_FALSE(bShownBefore) << "shown before it took a while";
    EXPECT_TRUE(shown.contains("/mnt/slow")) << "shown: " << shown.toStdString();
    EXPECT_EQ(waiting.Line(), nullptr) << "the line stayed after the wait";
    EXPECT_TRUE(waiting.dlg.isVisible());
    EXPECT_GT(whileShown.height(), before.height()) << "the line took no room";
    EXPECT_EQ(waiting.dlg.size(), before) << "the dialog kept the line's room";
}

TEST(CPathLookUpTest, CancelEscapeAndTheCloseEndTheWaitAtOnce)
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
        const COnceHeld user(held, [&] {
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
        });
        // Released only should the wait outlast a minute: it then answers, and the row fails.
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, [&] { held.Release(); });
        hang.start(std::chrono::minutes(1));
        const CPathLookUp lookUp([] {}, "/mnt/dead/out.pdf");
        EXPECT_FALSE(lookUp.Wait(&waiting.dlg, "/mnt/dead")) << "the wait went on to the answer";
        EXPECT_FALSE(waiting.dlg.isVisible());
        EXPECT_EQ(waiting.dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(lookUp.IsAnswered());
    }
}

TEST(CPathLookUpTest, KeysTypedWhileALookUpIsWaitedForReachTheirFieldAfterTheAnswer)
{
    CHeldLookUps held("/mnt/slow/");
    CWaitingDialog waiting;
    waiting.pList->setCurrentRow(0);
    const COnceHeld user(held, [&] {
        QTest::keyClicks(waiting.pField, "page");
        // A click in the list, whose rows the answer may change, is refused and shown so.
        const QRect third = waiting.pList->visualItemRect(waiting.pList->item(2));
        QTest::mouseClick(waiting.pList->viewport(), Qt::LeftButton, {}, third.center());
        const QPalette shown = waiting.pList->palette();
        EXPECT_EQ(shown.color(QPalette::Active, QPalette::Text), shown.color(QPalette::Disabled, QPalette::Text))
            << "the refused list is not shown disabled";
        QTest::keyClicks(waiting.pField, ".pdf");
        held.Release();
    });
    const CPathLookUp lookUp([] {}, "/mnt/slow/sub");
    ASSERT_TRUE(lookUp.Wait(&waiting.dlg, "/mnt/slow"));
    // The caller acts on the answer (a folder entered) before the keys are given.
    waiting.pField->setText("sub/");
    EXPECT_TRUE(WaitFor([&] { return waiting.pField->text() == "sub/page.pdf"; }))
        << "the field holds " << waiting.pField->text().toStdString();
    EXPECT_EQ(waiting.pList->currentRow(), 0) << "a click refused acted";
    const QPalette after = waiting.pList->palette();
    EXPECT_NE(after.color(QPalette::Active, QPalette::Text), after.color(QPalette::Disabled, QPalette::Text))
        << "the list stayed shown disabled";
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
            EXPECT_TRUE(again.back()->Wait());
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
    EXPECT_TRUE(again.back()->Wait());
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
        EXPECT_TRUE(healthy.Wait()) << "a healthy path was not looked up";
        EXPECT_TRUE(pRan->load());
        stuck.clear();
        held.Release();
        ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "a look-up never returned";
    }
}
