// A mount that stops answering (a network share whose server went away) never holds the print
// dialog, and one that answers late (a distant share) is waited for: in the home folder, the
// dialog still shows, and opening it asks nothing of the home folder's entries; a name under it
// typed into the name field or into the file dialog's, then Print or Save, leave the window
// answering while the dialog shows what it waits for, until Cancel ends it or the answer comes,
// however late, and is acted on. A folder asked for again while its look-up has not returned adds
// no thread on the mount, and names edited over it leave one, so that a healthy name still prints.
// The mount is a small file system of the tests' own (StalledMount.c) that waits on cue.

#include "platform/ui/CPathLookUp.h"
#include "platform/ui/impl/CFolderCompleter.h"
#include "platform/ui/impl/COutputFileDialog.h"
#include "tests/common/WaitFor.h"
#include "tests/platform/ui/StalledMountFixture.h"
#include "tests/platform/ui/PathLookUpFixture.h"
#include "tests/platform/ui/PrintDialogOutputFixture.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>
#include <csignal>

#include <sys/mount.h>

using namespace path_lookup_test;
using namespace print_dialog_test;

namespace {

// Watches the user interface thread: each step of the test beats; should no beat come for a
// minute (the window held in the kernel by the mount), the watch notes it and releases the mount,
// so that the test ends and tells.
class CWindowWatch {
public:
    explicit CWindowWatch(CStalledMount& mount) : m_thread([this, &mount] { Watch(mount); }) {}
    ~CWindowWatch()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_bEnd = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    CWindowWatch(const CWindowWatch&) = delete;
    CWindowWatch& operator=(const CWindowWatch&) = delete;

    void Beat()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_bBeat = true;
        }
        m_changed.notify_all();
    }
    bool Held()
    {
        const std::lock_guard lock(m_mutex);
        return m_bHeld;
    }

private:
    void Watch(CStalledMount& mount)
    {
        std::unique_lock lock(m_mutex);
        while (!m_bEnd) {
            if (!m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_bBeat || m_bEnd; })) {
                m_bHeld = true;
                mount.Release();
                return;
            }
            m_bBeat = false;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bBeat = false;
    bool m_bEnd = false;
    bool m_bHeld = false;
    std::thread m_thread;
};

void ClickAccept(QWidget* pDialog)
{
    // The file dialog's Save is a button of its own; the print dialog's Print is its box's.
    QAbstractButton* pAccept = pDialog->findChild<QPushButton*>(QStringLiteral("saveButton"));
    if (auto* pButtons = pDialog->findChild<QDialogButtonBox*>(); pAccept == nullptr && pButtons != nullptr)
        for (QAbstractButton* pButton : pButtons->buttons())
            if (pButtons->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
                pAccept = pButton;
    if (pAccept == nullptr) {
        // Waiting on would wait for ever: the row fails, and its dialog is ended.
        ADD_FAILURE() << "no button that accepts " << pDialog->metaObject()->className();
        QMetaObject::invokeMethod(static_cast<QDialog*>(pDialog), &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(pAccept, &QAbstractButton::click, Qt::QueuedConnection);
}

// The dialog's Cancel: the file dialog's own button, the print dialog's box's.
QAbstractButton* CancelOf(QWidget* pDialog)
{
    if (auto* pCancel = pDialog->findChild<QPushButton*>(QStringLiteral("cancelButton")))
        return pCancel;
    if (auto* pButtons = pDialog->findChild<QDialogButtonBox*>())
        for (QAbstractButton* pButton : pButtons->buttons())
            if (pButtons->buttonRole(pButton) == QDialogButtonBox::RejectRole)
                return pButton;
    return nullptr;
}

// The line a dialog shows while a look-up is pending, or an empty text.
QString WaitShown(const QWidget* pDialog)
{
    const auto* pLine = pDialog->findChild<QLabel*>(QStringLiteral("kp_lookup_wait"));
    return pLine != nullptr && pLine->isVisible() && !pLine->text().isEmpty() ? pLine->text() + " " + pLine->toolTip()
                                                                              : QString();
}

// Where the name is typed, and what is pressed then.
enum class TypedIn { NameField, FileDialog };

struct Row {
    const char* name;
    TypedIn where;
};

// Steps toward the field the row types into: the print dialog's, or, through its "...", the file
// dialog's. The field once it can be typed into, else null ("..." pressed meanwhile if need be).
QLineEdit* NameFieldOf(QWidget* pModal, TypedIn where, bool& bBrowsing)
{
    auto* pFiles = dynamic_cast<COutputFileDialog*>(pModal);
    auto* pPrint = qobject_cast<QPrintDialog*>(pModal);
    if (where == TypedIn::FileDialog && !bBrowsing && pPrint != nullptr) {
        if (auto* pBrowse = pPrint->findChild<QToolButton*>(QStringLiteral("fileBrowser"))) {
            QMetaObject::invokeMethod(pBrowse, &QAbstractButton::click, Qt::QueuedConnection);
            bBrowsing = true;
        }
        return nullptr;
    }
    if ((where == TypedIn::NameField ? static_cast<QWidget*>(pPrint) : pFiles) == nullptr)
        return nullptr;
    // The file dialog takes Save once it has opened where the name is.
    if (pFiles != nullptr && pFiles->IsLookingUp())
        return nullptr;
    auto* pName = pModal->findChild<QLineEdit*>(pFiles != nullptr ? QStringLiteral("fileNameEdit")
                                                                   : QStringLiteral("filename"));
    return pName != nullptr && pName->isEnabled() ? pName : nullptr;
}

} // namespace

TEST(PrintDialogStalledMountTest, ANameOnAMountThatStoppedAnsweringIsWaitedForUntilCancelled)
{
    CStalledMount mount;
    if (!mount.skip.empty())
        GTEST_SKIP() << mount.skip;
    ASSERT_TRUE(mount.ok);
    const Row rows[] = {
        {"typed into the name field, then Print", TypedIn::NameField},
        {"typed into the file dialog's name field, then Save", TypedIn::FileDialog},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mount.Release();
        const QString typed = mount.point + "/sub/out.pdf";
        enum class Stage { Open, Typed, Cancelled };
        bool bBrowsing = false;
        Stage stage = Stage::Open;
        QString told;
        QString shown;
        INT_PTR result = 0;
        {
            CWindowWatch watch(mount);
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                watch.Beat();
                QWidget* pModal = QApplication::activeModalWidget();
                if (watch.Held()) { // the window was held: whatever shows now is only ended
                    if (auto* pShown = qobject_cast<QDialog*>(pModal))
                        pShown->reject();
                    return;
                }
                auto* pFiles = dynamic_cast<COutputFileDialog*>(pModal);
                auto* pPrint = qobject_cast<QPrintDialog*>(pModal);
                if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
                    told += pBox->text();
                    pBox->accept();
                } else if (stage == Stage::Typed && (pFiles != nullptr || pPrint != nullptr)) {
                    // Waited for, and shown so, until the user's Cancel.
                    shown = WaitShown(pModal);
                    if (shown.isEmpty())
                        return;
                    QTest::mouseClick(CancelOf(pModal), Qt::LeftButton);
                    stage = Stage::Cancelled;
                } else if (stage == Stage::Cancelled && pPrint != nullptr && row.where == TypedIn::FileDialog) {
                    pPrint->reject(); // the file dialog ended
                } else if (stage == Stage::Open) {
                    QLineEdit* pName = NameFieldOf(pModal, row.where, bBrowsing);
                    if (pName == nullptr)
                        return;
                    mount.Stall();
                    pName->clear();
                    QTest::keyClicks(pName, typed);
                    stage = Stage::Typed;
                    ClickAccept(pModal);
                }
            });
            timer.start(10);
            CPrintDialog dlg(FALSE);
            result = dlg.DoModal();
            if (dlg.GetPrinterDC() != nullptr)
                ::DeleteDC(dlg.GetPrinterDC());
            EXPECT_FALSE(watch.Held()) << "the window stopped answering for a minute";
        }
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(stage, Stage::Cancelled);
        EXPECT_TRUE(shown.contains(mount.point + "/sub")) << "shown: " << shown.toStdString();
        EXPECT_EQ(told, "") << "told while it waited";
    }
}

TEST(PrintDialogStalledMountTest, ANameOnAMountThatAnswersLateIsPrintedToAndItsFolderEntered)
{
    CStalledMount mount;
    if (!mount.skip.empty())
        GTEST_SKIP() << mount.skip;
    ASSERT_TRUE(mount.ok);
    const Row rows[] = {
        {"typed into the name field, then Print", TypedIn::NameField},
        {"its folder typed into the file dialog's name field, then Save", TypedIn::FileDialog},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each request held until the test lets it through, and the clock stepped far beyond any
        // time a deadline could give it meanwhile.
        CSteppedClock clock;
        const QString typed = mount.point + (row.where == TypedIn::NameField ? "/sub/out.pdf" : "/sub");
        enum class Stage { Open, Typed, Answered, Done };
        bool bBrowsing = false;
        Stage stage = Stage::Open;
        QString told;
        QString shown;
        QString entered;
        INT_PTR result = 0;
        std::string output;
        long nAsked = 0;
        QDeadlineTimer hang; // only for a wait that never comes
        {
            CWindowWatch watch(mount);
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                watch.Beat();
                QWidget* pModal = QApplication::activeModalWidget();
                auto* pFiles = dynamic_cast<COutputFileDialog*>(pModal);
                auto* pPrint = qobject_cast<QPrintDialog*>(pModal);
                if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
                    told += pBox->text();
                    pBox->accept();
                } else if (watch.Held() || !told.isEmpty()) {
                    if (auto* pShown = qobject_cast<QDialog*>(pModal))
                        pShown->reject();
                } else if (stage == Stage::Typed && (pFiles != nullptr || pPrint != nullptr)) {
                    if (hang.hasExpired()) { // it never waited, or never showed it: the row fails
                        mount.Release();
                        stage = Stage::Done;
                        static_cast<QDialog*>(pModal)->reject();
                        return;
                    }
                    if (mount.Asked() == nAsked)
                        return; // its look-up has not reached the mount yet
                    clock.Step(100 * kAfxLookUpAnswer);
                    shown = WaitShown(pModal);
                    if (shown.isEmpty())
                        return;
                    mount.Release(); // the answers come, however late
                    stage = Stage::Answered;
                } else if (stage == Stage::Answered && pFiles != nullptr) {
                    if (pFiles->Folder() == typed) {
                        entered = pFiles->Folder();
                        stage = Stage::Done;
                        pFiles->reject();
                    }
                } else if (pPrint != nullptr && (stage == Stage::Done || (stage == Stage::Answered &&
                                                                          (row.where == TypedIn::FileDialog ||
                                                                           (CPathLookUp::Running() == 0 &&
                                                                            WaitShown(pPrint).isEmpty()))))) {
                    pPrint->reject(); // it stayed once answered
                } else if (stage == Stage::Open) {
                    QLineEdit* pName = NameFieldOf(pModal, row.where, bBrowsing);
                    if (pName == nullptr)
                        return;
                    pName->setText(typed);
                    nAsked = mount.Asked();
                    mount.Hold();
                    stage = Stage::Typed;
                    hang = QDeadlineTimer(std::chrono::minutes(1));
                    ClickAccept(pModal);
                }
            });
            timer.start(10);
            CPrintDialog dlg(FALSE);
            result = dlg.DoModal();
            output = static_cast<LPCTSTR>(dlg.m_strOutput);
            if (dlg.GetPrinterDC() != nullptr)
                ::DeleteDC(dlg.GetPrinterDC());
            EXPECT_FALSE(watch.Held()) << "the window stopped answering for a minute";
        }
        EXPECT_TRUE(shown.contains(mount.point)) << "shown: " << shown.toStdString();
        EXPECT_EQ(told, "") << "told while it waited";
        if (row.where == TypedIn::NameField) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(output, QFile::encodeName(typed).toStdString());
        } else {
            EXPECT_EQ(entered.toStdString(), typed.toStdString()) << "the folder was not entered";
        }
    }
}

TEST(PrintDialogStalledMountTest, AFolderThatDoesNotAnswerHoldsOneThreadHoweverOftenItIsAsked)
{
    CStalledMount mount;
    if (!mount.skip.empty())
        GTEST_SKIP() << mount.skip;
    ASSERT_TRUE(mount.ok);
    COutputFileDialog dlg(nullptr, "files", mount.point + "/sub/out.pdf");
    dlg.show();
    ASSERT_TRUE(WaitFor([&] { return !dlg.IsLookingUp(); })) << "it never opened where the name is";
    ASSERT_EQ(dlg.Folder().toStdString(), (mount.point + "/sub").toStdString());
    // The folder's own listing ends first; nothing else looks anything up in this test.
    ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "a look-up never returned";

    mount.Stall();
    int nTold = 0;
    int nEnded = 0;
    CWindowWatch watch(mount);
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        watch.Beat();
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++nTold;
            pBox->accept();
        } else if (dlg.isVisible() && !WaitShown(&dlg).isEmpty()) {
            QTest::keyClick(&dlg, Qt::Key_Escape); // the user closes the dialog that waits
            ++nEnded;
        }
    });
    user.start(10);
    // Parent, again and again, from a folder of the mount: its root does not answer. Each wait is
    // ended by the user, and the dialog shown again.
    auto* pParent = dlg.findChild<QToolButton*>(QStringLiteral("toParentButton"));
    ASSERT_NE(pParent, nullptr);
    constexpr int kPresses = 5;
    for (int i = 0; i < kPresses; ++i) {
        dlg.show();
        pParent->click();
        ASSERT_TRUE(WaitFor([&] { return !dlg.isVisible(); })) << "the wait was never shown, or never ended";
    }
    EXPECT_EQ(nEnded, kPresses) << "a press did not wait";
    EXPECT_EQ(nTold, 0) << "told while it waited";
    EXPECT_EQ(CPathLookUp::Running(), 1) << "each press left a thread behind on the mount";
    EXPECT_EQ(dlg.Folder().toStdString(), (mount.point + "/sub").toStdString());
    EXPECT_FALSE(watch.Held()) << "the window stopped answering for a minute";
}

TEST(PrintDialogStalledMountTest, OpeningPrintAsksNothingOfTheHomeFoldersEntries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    ASSERT_TRUE(QDir().mkpath(places.home + "/m"));
    CStalledMount mount(places.home + "/m");
    if (!mount.skip.empty())
        GTEST_SKIP() << mount.skip;
    ASSERT_TRUE(mount.ok);
    // An entry of the home folder that counts what is asked of it: the print dialog, its
    // toolkit's models and completers included, has nothing to ask of it.
    const long nBefore = mount.Asked();
    for (int i = 0; i < 2; ++i) {
        CWindowWatch watch(mount);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            watch.Beat();
            if (auto* pShown = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
                pShown->reject();
        });
        timer.start(10);
        CPrintDialog dlg(FALSE);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_FALSE(watch.Held()) << "the window stopped answering for a minute";
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(mount.Asked(), nBefore) << "opening Print looked at the home folder's entries";
}

TEST(PrintDialogStalledMountTest, TheDialogShowsWithAMountInTheHomeFolderThatStoppedAnswering)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    ASSERT_TRUE(QDir().mkpath(places.home + "/m"));
    WriteFile(places.home + "/notes.txt", "mine");
    CStalledMount mount(places.home + "/m");
    if (!mount.skip.empty())
        GTEST_SKIP() << mount.skip;
    ASSERT_TRUE(mount.ok);
    // Shows the dialog and cancels it once shown; whether it showed with the window answering.
    auto showAndCancel = [&mount] {
        bool bShown = false;
        CWindowWatch watch(mount);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            watch.Beat();
            if (auto* pShown = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                bShown = bShown || (qobject_cast<QPrintDialog*>(pShown) != nullptr && !watch.Held());
                pShown->reject();
            }
        });
        timer.start(10);
        CPrintDialog dlg(FALSE);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        return bShown && !watch.Held();
    };
    struct Row {
        const char* name;
        bool bShownBefore; // the dialog opened once while the mount answered
    };
    const Row rows[] = {
        {"stopped before the dialog first opens", false},
        {"stopped after the dialog opened once", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mount.Release();
        if (row.bShownBefore) {
            ASSERT_TRUE(showAndCancel());
        }
        mount.Stall();
        EXPECT_TRUE(showAndCancel()) << "the dialog did not show, or the window stopped answering for a minute";
        EXPECT_TRUE(showAndCancel()) << "the second time";
    }
}

TEST(PrintDialogStalledMountTest, NamesEditedOverAMountThatStoppedAnsweringLeaveOneLookUpAndAHealthyNamePrints)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    CStalledMount mount;
    if (!mount.skip.empty())
        GTEST_SKIP() << mount.skip;
    ASSERT_TRUE(mount.ok);
    ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "a look-up never returned";
    // Each listing is given up when the test steps the clock, not by the machine's speed.
    CSteppedClock clock;
    mount.Stall();
    constexpr int kEdits = 40;
    const QString healthy = places.home + "/ok.pdf";
    int nEdited = 0;
    int nLeft = -1;
    QString told;
    INT_PTR result = IDCANCEL;
    std::string output;
    {
        CWindowWatch watch(mount);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            watch.Beat();
            QWidget* pModal = QApplication::activeModalWidget();
            if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
                told += pBox->text();
                pBox->accept();
                return;
            }
            auto* pPrint = qobject_cast<QPrintDialog*>(pModal);
            if (pPrint == nullptr)
                return;
            if (!told.isEmpty() || watch.Held()) {
                pPrint->reject(); // it stayed after its box
                return;
            }
            if (nEdited > 0)
                return; // its Print is under way
            auto* pName = pPrint->findChild<QLineEdit*>(QStringLiteral("filename"));
            auto* pCompleter = pName != nullptr ? dynamic_cast<CFolderCompleter*>(pName->completer()) : nullptr;
            if (pCompleter == nullptr || !pName->isEnabled())
                return;
            pName->setFocus();
            // Pasted, folder after folder of the mount; each listing given up before the next.
            for (; nEdited < kEdits && !watch.Held(); ++nEdited) {
                pName->selectAll();
                pName->insert(mount.point + (nEdited % 2 == 0 ? "/out" : "/sub/page") + QString::number(nEdited));
                clock.Step(2 * kAfxLookUpAnswer);
                EXPECT_TRUE(WaitFor([&] { return !pCompleter->IsListing(); }));
                watch.Beat();
            }
            nLeft = CPathLookUp::Running();
            pName->selectAll();
            pName->insert(healthy);
            ClickAccept(pPrint);
        });
        timer.start(10);
        CPrintDialog dlg(FALSE);
        result = dlg.DoModal();
        output = static_cast<LPCTSTR>(dlg.m_strOutput);
        if (dlg.GetPrinterDC() != nullptr)
            ::DeleteDC(dlg.GetPrinterDC());
        EXPECT_FALSE(watch.Held()) << "the window stopped answering for a minute";
    }
    EXPECT_EQ(nEdited, kEdits);
    EXPECT_LE(nLeft, 1) << "look-ups left waiting on the mount";
    EXPECT_EQ(result, IDOK) << "told: " << told.toStdString();
    EXPECT_EQ(output, QFile::encodeName(healthy).toStdString());
}
