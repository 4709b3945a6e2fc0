// While Print's look-up of the name, or the "..." file dialog's look-up of where it opens, is
// pending, nothing the user does acts where it was not aimed: the file dialog opens at once and
// takes the keys typed then, none of them reaching the print dialog after; a box over the print
// dialog answers its key or click at once, and the look-up's answer (a question) waits for it to
// go and is answered by nothing typed before it; and the waiting line moves no control, the dialog
// growing at its foot while it shows, with no empty band there at rest. The look-ups are held by
// the tests' seam and the clock is stepped, so the order is the test's.

#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/CPathLookUp.h"
#include "platform/ui/impl/COutputFileDialog.h"
#include "tests/common/WaitFor.h"
#include "tests/platform/ui/NameListFixture.h"
#include "tests/platform/ui/PathLookUpFixture.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QToolButton>

#include <vector>

using namespace path_lookup_test;
using namespace print_dialog_test;

namespace {

QAbstractButton* ButtonOf(QWidget* pDialog, QDialogButtonBox::StandardButton which)
{
    auto* pButtons = pDialog->findChild<QDialogButtonBox*>();
    return pButtons != nullptr ? pButtons->button(which) : nullptr;
}

QLineEdit* NameOf(QWidget* pDialog) { return pDialog->findChild<QLineEdit*>(QStringLiteral("filename")); }

QLabel* LineOf(QWidget* pDialog) { return pDialog->findChild<QLabel*>(QStringLiteral("kp_lookup_wait")); }

// Where Print, Cancel, the name field and "..." stand in the dialog.
std::vector<QRect> Places(QWidget* pDialog)
{
    QApplication::processEvents();
    std::vector<QRect> places;
    const QWidget* controls[] = {ButtonOf(pDialog, QDialogButtonBox::Ok), ButtonOf(pDialog, QDialogButtonBox::Cancel),
                                 NameOf(pDialog), pDialog->findChild<QToolButton*>(QStringLiteral("fileBrowser"))};
    for (const QWidget* pControl : controls)
        places.push_back(pControl != nullptr ? QRect(pControl->mapTo(pDialog, QPoint()), pControl->size()) : QRect());
    return places;
}

// A name pasted into the field, as one edit.
void Paste(QLineEdit& field, const QString& text)
{
    field.selectAll();
    field.insert(text);
}

// Keys typed into whichever window has the keyboard, as the window system gives them.
void TypeInto(QWidget* pWindow, const QString& keys)
{
    for (const QChar key : keys)
        QTest::keyClick(pWindow->windowHandle(), key.toLatin1());
}

// A stage that never came: the driver fails, lets the held look-ups go and closes what stands
// in front. False while the deadline, which only bounds a hang, is not reached.
bool Hung(const QDeadlineTimer& hang, int nStage, CHeldLookUps& held, QWidget* pModal)
{
    if (!hang.hasExpired())
        return false;
    ADD_FAILURE() << "stuck before stage " << nStage;
    held.Release();
    if (auto* pDialog = qobject_cast<QDialog*>(pModal))
        pDialog->reject();
    return true;
}

// The print dialog is up, its name field takes input, and it is in front, where the window
// system activated it.
bool IsReady(QPrintDialog* pPrint)
{
    return pPrint != nullptr && NameOf(pPrint) != nullptr && NameOf(pPrint)->isEnabled() && pPrint->isActiveWindow();
}

} // namespace

TEST(PrintDialogPendingTest, TheWaitingLineMovesNoControlInAnyLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    const QString slow = places.home + "/slow/" + QString("a-long-folder-name/").repeated(8) + "share";
    struct Row {
        const char* name;
        WORD wLangId;
    };
    const Row rows[] = {{"English", 0x0409}, {"German", 0x0407}, {"Russian", 0x0419}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(LaInit(GetProgramDataPath("kovraplanetarium.la"), "", row.wLangId));
        CSteppedClock clock;
        CHeldLookUps held(QFile::encodeName(slow).toStdString());
        enum class Stage { Open, Pending, Shown, Done };
        Stage stage = Stage::Open;
        std::vector<QRect> before, pending, shown, after;
        QSize sizeBefore, sizeShown, sizeAfter;
        int nBand = -1; // below the lowest control at rest, beyond the layout's margin
        QString text, tip;
        int nTextHeight = 0;
        int nRoom = 0;
        bool bPrintDisabled = false;
        bool bPrintEnabledAfter = false;
        QDeadlineTimer hang(std::chrono::minutes(1)); // only for a stage that never comes
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* pModal = QApplication::activeModalWidget();
            auto* pPrint = qobject_cast<QPrintDialog*>(pModal);
            const CHeldLookUps::CReleasedOnFailure guard(held);
            // Before waiting for the print dialog: one that never comes to the front is a hang too.
            if (Hung(hang, static_cast<int>(stage), held, pModal))
                return;
            if (pPrint == nullptr)
                return;
            QLineEdit* pName = NameOf(pPrint);
            switch (stage) {
            case Stage::Open:
                if (!IsReady(pPrint))
                    return;
                Paste(*pName, slow + "/out.pdf");
                before = Places(pPrint);
                sizeBefore = pPrint->size();
                nBand = BandBelow(*pPrint);
                QTest::mouseClick(ButtonOf(pPrint, QDialogButtonBox::Ok), Qt::LeftButton);
                stage = Stage::Pending;
                break;
            case Stage::Pending:
                if (held.Held() == 0)
                    return;
                pending = Places(pPrint);
                bPrintDisabled = !ButtonOf(pPrint, QDialogButtonBox::Ok)->isEnabled();
                clock.Step(kAfxLookUpShown);
                stage = Stage::Shown;
                break;
            case Stage::Shown: {
                QLabel* pLine = LineOf(pPrint);
                ASSERT_NE(pLine, nullptr);
                if (pLine->text().isEmpty())
                    return;
                shown = Places(pPrint);
                sizeShown = pPrint->size();
                text = pLine->text();
                tip = pLine->toolTip();
                nRoom = pLine->contentsRect().height();
                nTextHeight = pLine->fontMetrics()
                                  .boundingRect(QRect(0, 0, pLine->contentsRect().width(), 10 * nRoom),
                                                Qt::TextWordWrap, text)
                                  .height();
                // Another name abandons the pending Print: the line goes, Print comes back.
                Paste(*pName, places.home + "/other.pdf");
                after = Places(pPrint);
                sizeAfter = pPrint->size();
                bPrintEnabledAfter = ButtonOf(pPrint, QDialogButtonBox::Ok)->isEnabled() && pLine->text().isEmpty();
                stage = Stage::Done;
                pPrint->reject();
                break;
            }
            case Stage::Done:
                pPrint->reject();
                break;
            }
        });
        timer.start(10);
        CPrintDialog dlg(FALSE);
        const INT_PTR result = dlg.DoModal();
        if (dlg.GetPrinterDC() != nullptr)
            ::DeleteDC(dlg.GetPrinterDC());
        EXPECT_EQ(stage, Stage::Done);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(bPrintDisabled) << "Print was not shown disabled while pending";
        EXPECT_TRUE(bPrintEnabledAfter) << "another name did not abandon the pending Print";
        EXPECT_EQ(pending, before) << "a control moved as Print's look-up began";
        EXPECT_EQ(shown, before) << "a control moved as the line came";
        EXPECT_EQ(after, before) << "a control moved as the line went";
        EXPECT_EQ(nBand, 0) << "an empty band at the dialog's foot at rest";
        EXPECT_EQ(sizeShown.width(), sizeBefore.width());
        EXPECT_GT(sizeShown.height(), sizeBefore.height()) << "the dialog did not grow for the line";
        EXPECT_EQ(sizeAfter, sizeBefore) << "the dialog did not shrink back as the line went";
        EXPECT_TRUE(text.contains("share")) << text.toStdString();
        EXPECT_EQ(tip, slow) << "the tooltip does not hold the folder whole";
        EXPECT_LE(nTextHeight, nRoom) << "the sentence is taller than its two lines: " << text.toStdString();
    }
    LaInit(GetProgramDataPath("kovraplanetarium.la"), "", 0x0409);
}

TEST(PrintDialogPendingTest, KeysTypedWhileTheFileDialogLooksWhereItOpensGoToItAndNeverToPrint)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    const QString folder = places.home + "/slow/sub";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = folder + "/old.pdf";
    // The file dialog's look-up of the name's folder, held as on a slow share.
    CHeldLookUps held(QFile::encodeName(name).toStdString());
    enum class Stage { Open, Browsing, Opened, Saved, Done };
    Stage stage = Stage::Open;
    QString typedThere;
    QString folderShown;
    QString nameAfter;
    bool bFilesKept = false;      // the file dialog stayed through the Return typed
    bool bPrintStayed = false;    // nothing pressed Print
    QDeadlineTimer hang(std::chrono::minutes(1));
    int nTicks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        auto* pFiles = dynamic_cast<COutputFileDialog*>(pModal);
        auto* pPrint = qobject_cast<QPrintDialog*>(pModal);
        const CHeldLookUps::CReleasedOnFailure guard(held);
        if (Hung(hang, static_cast<int>(stage), held, pModal))
            return;
        switch (stage) {
        case Stage::Open:
            if (!IsReady(pPrint))
                return;
            Paste(*NameOf(pPrint), name);
            QMetaObject::invokeMethod(pPrint->findChild<QToolButton*>(QStringLiteral("fileBrowser")),
                                      &QAbstractButton::click, Qt::QueuedConnection);
            stage = Stage::Browsing;
            break;
        case Stage::Browsing:
            // The file dialog is up while its look-up is held: the user types there, and Return.
            if (pFiles == nullptr || held.Held() == 0)
                return;
            TypeInto(pFiles, "abc");
            QTest::keyClick(pFiles->windowHandle(), Qt::Key_Return);
            typedThere = pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            bFilesKept = pFiles->isVisible();
            held.Release();
            stage = Stage::Opened;
            break;
        case Stage::Opened:
            if (pFiles == nullptr || pFiles->IsLookingUp())
                return;
            folderShown = pFiles->Folder();
            pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("chosen.pdf");
            QTest::mouseClick(pFiles->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
            stage = Stage::Saved;
            break;
        case Stage::Saved:
            // Back in the print dialog: a few turns of its loop, for anything held to come.
            if (pPrint == nullptr || ++nTicks < 10)
                return;
            nameAfter = NameOf(pPrint)->text();
            bPrintStayed = pPrint->isVisible();
            stage = Stage::Done;
            pPrint->reject();
            break;
        case Stage::Done:
            if (auto* pDialog = qobject_cast<QDialog*>(pModal))
                pDialog->reject();
            break;
        }
    });
    timer.start(10);
    CPrintDialog dlg(FALSE);
    const INT_PTR result = dlg.DoModal();
    if (dlg.GetPrinterDC() != nullptr)
        ::DeleteDC(dlg.GetPrinterDC());
    EXPECT_EQ(stage, Stage::Done);
    EXPECT_EQ(typedThere.toStdString(), "abc") << "the keys did not reach the file dialog's name";
    EXPECT_TRUE(bFilesKept) << "the Return typed ended the file dialog";
    EXPECT_EQ(folderShown.toStdString(), folder.toStdString()) << "it did not open where the name is";
    EXPECT_EQ(nameAfter.toStdString(), (folder + "/chosen.pdf").toStdString()) << "keys came to the print dialog";
    EXPECT_TRUE(bPrintStayed) << "Print was pressed by a key typed in the file dialog";
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Kind(folder + "/chosen.pdf"), "nothing");
}

TEST(PrintDialogPendingTest, ABoxOverAPendingPrintAnswersAtOnceAndTheQuestionWaitsForIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    const QString name = places.home + "/old.pdf";
    WriteFile(name, "mine");
    enum class By { Enter, Click };
    for (const By by : {By::Enter, By::Click}) {
        SCOPED_TRACE(by == By::Enter ? "the box answered by Enter" : "the box answered by a click");
        CHeldLookUps held(QFile::encodeName(name).toStdString());
        enum class Stage { Open, Pending, Box, Answered, Question, Done };
        Stage stage = Stage::Open;
        int nBox = -1;
        bool bAskedUnderTheBox = false;
        bool bPrintKept = false;  // Return typed while pending pressed nothing
        int nQuestionTicks = 0;   // turns the question stood, unanswered
        QString asked;
        QDeadlineTimer hang(std::chrono::minutes(1));
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* pModal = QApplication::activeModalWidget();
            auto* pPrint = qobject_cast<QPrintDialog*>(pModal);
            auto* pBox = qobject_cast<QMessageBox*>(pModal);
            const CHeldLookUps::CReleasedOnFailure guard(held);
            if (Hung(hang, static_cast<int>(stage), held, pModal))
                return;
            switch (stage) {
            case Stage::Open:
                if (!IsReady(pPrint))
                    return;
                Paste(*NameOf(pPrint), name);
                QTest::mouseClick(ButtonOf(pPrint, QDialogButtonBox::Ok), Qt::LeftButton);
                stage = Stage::Pending;
                break;
            case Stage::Pending:
                if (pPrint == nullptr || held.Held() == 0)
                    return;
                // Return while pending, then a box posted over the dialog (the start's mending).
                QTest::keyClick(pPrint->windowHandle(), Qt::Key_Return);
                bPrintKept = pPrint->isVisible();
                QTimer::singleShot(0, pPrint, [&, pPrint] {
                    QMessageBox box(QMessageBox::Information, "mend", "An earlier print was put right.",
                                    QMessageBox::Ok, pPrint);
                    nBox = box.exec();
                });
                stage = Stage::Box;
                break;
            case Stage::Box:
                if (pBox == nullptr || pBox->windowTitle() != "mend")
                    return;
                // The look-up answers while the box stands; the answer waits for the box.
                held.Release();
                if (CPathLookUp::Running() != 0)
                    return;
                if (++nQuestionTicks < 5)
                    return;
                nQuestionTicks = 0;
                // Sent from a turn of its own: what the answer shows runs a loop of its own, which
                // this timer must still drive.
                QTimer::singleShot(0, pBox, [pBox, by] {
                    if (by == By::Enter)
                        QTest::keyClick(pBox->windowHandle(), Qt::Key_Return);
                    else
                        QTest::mouseClick(pBox->button(QMessageBox::Ok), Qt::LeftButton);
                });
                stage = Stage::Answered;
                break;
            case Stage::Answered:
                if (pBox == nullptr || pBox->windowTitle() == "mend")
                    return;
                asked = pBox->text();
                stage = Stage::Question;
                break;
            case Stage::Question:
                // Nothing typed before it answers it: it stands until answered.
                if (pBox == nullptr) {
                    stage = Stage::Done;
                    return;
                }
                if (++nQuestionTicks < 10)
                    return;
                if (QAbstractButton* pNo = pBox->button(QMessageBox::No))
                    pNo->click();
                else
                    pBox->reject();
                stage = Stage::Done;
                break;
            case Stage::Done:
                if (auto* pDialog = qobject_cast<QDialog*>(pModal))
                    pDialog->reject();
                break;
            }
            bAskedUnderTheBox = bAskedUnderTheBox || (stage == Stage::Box && pBox != nullptr &&
                                                      pBox->windowTitle() != "mend" && nBox == -1);
        });
        timer.start(10);
        CPrintDialog dlg(FALSE);
        const INT_PTR result = dlg.DoModal();
        if (dlg.GetPrinterDC() != nullptr)
            ::DeleteDC(dlg.GetPrinterDC());
        EXPECT_EQ(stage, Stage::Done);
        EXPECT_TRUE(bPrintKept) << "Return while pending pressed Print";
        EXPECT_EQ(nBox, QMessageBox::Ok) << "the box did not take its key or click";
        EXPECT_FALSE(bAskedUnderTheBox) << "the question came while the box stood";
        EXPECT_TRUE(asked.contains("already exists")) << "asked: " << asked.toStdString();
        EXPECT_EQ(nQuestionTicks, 10) << "the question was answered by something typed before it";
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(Kind(name), "a file of 4 bytes");
    }
}
