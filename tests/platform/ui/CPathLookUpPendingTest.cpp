// A dialog's look-up pending ends with the dialog: closed however (its own close, or one that
// never passes through it), its look-up is dropped, and its answer is not acted on even when the
// dialog is shown again. The look-up is held by the tests' seam, so the order is the test's.

#include "platform/ui/CPathLookUp.h"
#include "platform/ui/CPathLookUpPending.h"
#include "tests/common/WaitFor.h"
#include "tests/platform/ui/PathLookUpFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

using namespace path_lookup_test;

TEST(CPathLookUpPendingTest, ADialogClosedDropsItsLookUpAndNeverActsOnItsAnswer)
{
    const CSteppedClock clock; // never given up meanwhile
    CHeldLookUps held("/held");
    QDialog dialog;
    new QVBoxLayout(&dialog);
    CPathLookUpPending pending(&dialog);
    dialog.show();
    int nAnswers = 0;
    pending.Start([] {}, "/held/page.pdf", "/held", [&](bool) { ++nAnswers; });
    ASSERT_TRUE(WaitFor([&] { return held.Held() == 1; })) << "the look-up was never held";
    dialog.hide();
    EXPECT_TRUE(WaitFor([&] { return !pending.IsPending(); })) << "the look-up outlived its dialog's close";
    dialog.show();
    held.Release();
    ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "the look-up never returned";
    for (int nTurn = 0; nTurn < 10; ++nTurn) // its answer's turn, had it one
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(nAnswers, 0) << "the answer was acted on in the dialog shown again";
}
