// The print dialog's file dialog by the keyboard, as the desktops' file dialogs: Tab goes round
// every control, showing its focus; Backspace, Alt+Up, Alt+Left and Alt+Right go up, back and
// forward; Home and End go to the list's first and last row, and a name's first letters to its row,
// joined by when they were typed;
// Enter enters a folder chosen in the list and takes a file. Closed while a look-up waits,
// it answers Cancel; keys typed while a folder is looked at reach the name once it is entered.

#include "platform/ui/impl/CFolderListModel.h"
#include "tests/platform/ui/OutputFileDialogFixture.h"
#include "tests/platform/ui/PathLookUpFixture.h"
#include "tests/platform/ui/WindowManagerClose.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

using namespace output_file_dialog_test;

TEST(COutputFileDialogTest, TabAndShiftTabGoRoundEveryControlAsSeenEachShowingItsFocus)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(top).mkpath("sub"));
    ASSERT_TRUE(QFile(top + "/sub/inner.pdf").open(QIODevice::WriteOnly));
    COutputFileDialog dlg(nullptr, "files", top + "/page.pdf");
    ShowActive(dlg);
    Settle(dlg);
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    // Back and Forward may both be pressed: into sub, up, and back into sub.
    pName->setText("sub");
    dlg.accept();
    Settle(dlg);
    dlg.findChild<QToolButton*>(QStringLiteral("toParentButton"))->click();
    Settle(dlg);
    dlg.findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    Settle(dlg);
    ASSERT_EQ(dlg.Folder().toStdString(), (top + "/sub").toStdString());
    ASSERT_TRUE(WaitFor([&] { return RowNamed(*pView, "inner.pdf").isValid(); })) << "the folder was never listed";
    pName->setText("page.pdf");

    const std::vector<std::string> kRound = {"fileNameEdit",  "saveButton", "fileTypeCombo", "cancelButton",
                                             "lookInCombo",   "backButton", "forwardButton", "toParentButton",
                                             "newFolderButton", "fileList"};
    struct Way {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool bBackwards;
    };
    const Way ways[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier, false},
                        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, true}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        pName->setFocus(Qt::TabFocusReason);
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < kRound.size(); ++i) {
            QWidget* pFocus = QApplication::focusWidget();
            ASSERT_NE(pFocus, nullptr);
            seen.push_back(pFocus->objectName().toStdString());
            const QImage focused = pFocus->grab().toImage();
            QTest::keyClick(pFocus, way.key, way.modifiers);
            EXPECT_NE(pFocus->grab().toImage(), focused) << seen.back() << " looks the same with the focus and without";
        }
        EXPECT_EQ(QApplication::focusWidget(), pName) << "the round did not come back to the name";
        std::vector<std::string> expected = kRound;
        if (way.bBackwards)
            std::reverse(expected.begin() + 1, expected.end());
        EXPECT_EQ(seen, expected);
    }
    EXPECT_EQ(pName->text().toStdString(), "page.pdf") << "a row was chosen as the list took the focus";
    EXPECT_TRUE(dlg.isVisible());
}

TEST(COutputFileDialogTest, BackspaceAndAltArrowsGoUpBackAndForwardFromTheListAndTheNameField)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(top).mkpath("sub"));
    COutputFileDialog dlg(nullptr, "files", top + "/sub/page.pdf");
    ShowActive(dlg);
    Settle(dlg);
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    const LookUpsSeen lookUps(false);
    struct Step {
        const char* what;
        QWidget* pAt;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString folder;
        const char* pszName; // the name field's text after
    };
    const Step steps[] = {
        {"Backspace in the list goes up", pView, Qt::Key_Backspace, Qt::NoModifier, top, "page.pdf"},
        {"Alt+Left in the list goes back", pView, Qt::Key_Left, Qt::AltModifier, top + "/sub", "page.pdf"},
        {"Alt+Up in the list goes up", pView, Qt::Key_Up, Qt::AltModifier, top, "page.pdf"},
        {"Alt+Left in the name goes back", pName, Qt::Key_Left, Qt::AltModifier, top + "/sub", "page.pdf"},
        {"Alt+Right in the name goes forward", pName, Qt::Key_Right, Qt::AltModifier, top, "page.pdf"},
        {"Alt+Right with nothing ahead stays", pName, Qt::Key_Right, Qt::AltModifier, top, "page.pdf"},
        {"Alt+Up in the name goes up", pName, Qt::Key_Up, Qt::AltModifier, QFileInfo(top).path(), "page.pdf"},
        {"Backspace in the name edits the name", pName, Qt::Key_Backspace, Qt::NoModifier, QFileInfo(top).path(),
         "page.pd"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        pName->setText("page.pdf");
        step.pAt->setFocus(Qt::TabFocusReason);
        const QString before = dlg.Folder();
        const int nLookUps = g_nLookUps;
        QTest::keyClick(step.pAt, step.key, step.modifiers);
        Settle(dlg);
        EXPECT_EQ(dlg.Folder().toStdString(), step.folder.toStdString());
        EXPECT_EQ(pName->text().toStdString(), step.pszName);
        // A folder is entered only once looked at off the window's thread, as by the buttons.
        EXPECT_EQ(g_nLookUps - nLookUps, before == step.folder ? 0 : 1);
        EXPECT_TRUE(dlg.isVisible());
    }

    // At the root, nothing is above.
    COutputFileDialog atRoot(nullptr, "files", "/page.pdf");
    ShowActive(atRoot);
    Settle(atRoot);
    for (const char* pszWidget : {"fileList", "fileNameEdit"}) {
        SCOPED_TRACE(pszWidget);
        auto* pAt = atRoot.findChild<QWidget*>(QLatin1String(pszWidget));
        pAt->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pAt, Qt::Key_Up, Qt::AltModifier);
        Settle(atRoot);
        QTest::keyClick(pAt, Qt::Key_Backspace);
        Settle(atRoot);
        EXPECT_EQ(atRoot.Folder().toStdString(), "/");
        EXPECT_TRUE(atRoot.isVisible());
    }
}

TEST(COutputFileDialogTest, EnterOnAFolderInTheListEntersItAndOnAFileChoosesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(top).mkpath("sub/deeper"));
    for (const char* pszName : {"page.pdf", "sub/deeper/inner.pdf"})
        ASSERT_TRUE(QFile(top + "/" + pszName).open(QIODevice::WriteOnly));
    COutputFileDialog dlg(nullptr, "files", top + "/page.pdf");
    ShowActive(dlg);
    Settle(dlg);
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    const auto enterInList = [&](const char* pszRow) {
        ASSERT_TRUE(WaitFor([&] { return RowNamed(*pView, pszRow).isValid(); })) << pszRow << " was never listed";
        pView->setFocus(Qt::TabFocusReason);
        pView->setCurrentIndex(RowNamed(*pView, pszRow));
        QTest::keyClick(pView, Qt::Key_Return);
        Settle(dlg);
    };
    // A folder with the list's focus mark but not chosen (as Home leaves it on an X server), one
    // chosen there, and one typed in the name field, are entered.
    ASSERT_TRUE(WaitFor([&] { return RowNamed(*pView, "sub").isValid(); })) << "the folder was never listed";
    pName->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pName, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), pView);
    pView->clearSelection();
    pView->selectionModel()->setCurrentIndex(RowNamed(*pView, "sub"), QItemSelectionModel::NoUpdate);
    QTest::keyClick(pView, Qt::Key_Return);
    Settle(dlg);
    EXPECT_EQ(dlg.Folder().toStdString(), (top + "/sub").toStdString());
    EXPECT_TRUE(dlg.isVisible()) << "Enter on a folder marked in the list closed the dialog";
    dlg.findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    Settle(dlg);
    ASSERT_EQ(dlg.Folder().toStdString(), top.toStdString());
    enterInList("sub");
    EXPECT_EQ(dlg.Folder().toStdString(), (top + "/sub").toStdString());
    EXPECT_TRUE(dlg.isVisible()) << "Enter on a folder closed the dialog";
    EXPECT_EQ(pName->text().toStdString(), "page.pdf");
    pName->setFocus(Qt::TabFocusReason);
    pName->setText("deeper");
    QTest::keyClick(pName, Qt::Key_Return);
    Settle(dlg);
    EXPECT_EQ(dlg.Folder().toStdString(), (top + "/sub/deeper").toStdString());
    EXPECT_TRUE(dlg.isVisible());
    // A file chosen in the list is the choice.
    enterInList("inner.pdf");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selectedFiles(), QStringList{top + "/sub/deeper/inner.pdf"});
}

namespace {

// Three files whose first letters differ, in the folder; gives the folder's canonical path.
QString ThreeFilesIn(const QTemporaryDir& dir)
{
    const QString top = QDir(dir.path()).canonicalPath();
    for (const char* pszName : {"alpha.pdf", "latest.pdf", "zeta.pdf"})
        EXPECT_TRUE(QFile(top + "/" + pszName).open(QIODevice::WriteOnly)) << pszName;
    return top;
}

// The dialog shown active, and its list once the last of the three files is in it (null if never).
QTableView* ShownListingThem(COutputFileDialog& dlg)
{
    ShowActive(dlg);
    Settle(dlg);
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    return WaitFor([&] { return RowNamed(*pView, "zeta.pdf").isValid(); }) ? pView : nullptr;
}

} // namespace

TEST(COutputFileDialogTest, ANamesFirstLetterFindsItWhereverItsRowWasClickedAndWhateverArrowFollowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = ThreeFilesIn(dir);
    struct Case {
        CFolderListModel::Column clicked;
        std::optional<Qt::Key> arrow;
    };
    const Case cases[] = {{CFolderListModel::kDate, Qt::Key_Right},
                          {CFolderListModel::kSize, Qt::Key_Left},
                          {CFolderListModel::kKind, std::nullopt},
                          {CFolderListModel::kName, Qt::Key_Right}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.clicked);
        // A dialog each: what the list has been typed gathers for a moment.
        COutputFileDialog dlg(nullptr, "files", top + "/page.pdf");
        QTableView* pView = ShownListingThem(dlg);
        ASSERT_NE(pView, nullptr) << "the folder was never listed";
        const QModelIndex zeta = RowNamed(*pView, "zeta.pdf").siblingAtColumn(each.clicked);
        QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, pView->visualRect(zeta).center());
        ASSERT_EQ(pView->currentIndex().row(), zeta.row());
        if (each.arrow)
            QTest::keyClick(pView, *each.arrow);
        QTest::keyClick(pView, Qt::Key_L);
        EXPECT_EQ(pView->currentIndex().row(), RowOf(*pView, "latest.pdf")) << "the name typed was not found";
        EXPECT_EQ(pView->currentIndex().column(), CFolderListModel::kName);
        EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text().toStdString(), "latest.pdf");
    }
}

TEST(COutputFileDialogTest, TypeToFindJoinsTheLettersByWhenTheyWereTypedNotWhenTheyAreTakenUp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    for (const char* pszName : {"5 moons.pdf", "sky.pdf", "star 5.pdf", "star 7.pdf", "zeta.pdf"})
        ASSERT_TRUE(QFile(top + "/" + pszName).open(QIODevice::WriteOnly)) << pszName;
    // Letters that come within this of each other are one search.
    struct IntervalSet {
        const int nWas = QApplication::keyboardInputInterval();
        IntervalSet() { QApplication::setKeyboardInputInterval(100); }
        ~IntervalSet() { QApplication::setKeyboardInputInterval(nWas); }
    } const interval;
    struct Case {
        const char* name;
        QString typed;
        int msTypedApart; // by their time stamps
        int msTakenApart; // by when the window takes them up: at least this
        const char* pszFound;
    };
    const Case cases[] = {
        {"typed together, taken up late (the window busy)", "star 5", 10, 150, "star 5.pdf"},
        {"typed apart, taken up at once (queued)", "s5", 1000, 0, "5 moons.pdf"},
    };
    COutputFileDialog dlg(nullptr, "files", top + "/out.pdf");
    QTableView* pView = ShownListingThem(dlg);
    ASSERT_NE(pView, nullptr) << "the folder was never listed";
    ulong stamp = 1'000'000;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        pView->selectionModel()->clearCurrentIndex();
        stamp += 10'000; // a new search
        for (const QChar letter : each.typed) {
            if (each.msTakenApart > 0)
                QTest::qWait(each.msTakenApart);
            // A letter's key is its capital's code point, as the space's.
            QKeyEvent key(QEvent::KeyPress, static_cast<int>(letter.toUpper().unicode()), Qt::NoModifier, QString(letter));
            key.setTimestamp(stamp += static_cast<ulong>(each.msTypedApart));
            QCoreApplication::sendEvent(pView, &key);
        }
        EXPECT_EQ(pView->currentIndex().data().toString().toStdString(), each.pszFound);
    }
}

TEST(COutputFileDialogTest, HomeAndEndGoToTheFirstAndLastRowAsInAListOfFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = ThreeFilesIn(dir);
    COutputFileDialog dlg(nullptr, "files", top + "/page.pdf");
    QTableView* pView = ShownListingThem(dlg);
    ASSERT_NE(pView, nullptr) << "the folder was never listed";
    pView->setFocus(Qt::TabFocusReason);
    pView->setCurrentIndex(RowNamed(*pView, "latest.pdf"));
    struct Step {
        Qt::Key key;
        const char* pszRow;
    };
    for (const Step& step : {Step{Qt::Key_End, "zeta.pdf"}, Step{Qt::Key_Home, "alpha.pdf"}}) {
        SCOPED_TRACE(step.pszRow);
        QTest::keyClick(pView, step.key);
        EXPECT_EQ(pView->currentIndex().row(), RowOf(*pView, step.pszRow));
        EXPECT_EQ(pView->currentIndex().column(), CFolderListModel::kName);
        EXPECT_TRUE(pView->selectionModel()->isRowSelected(pView->currentIndex().row(), {})) << "the row is not chosen";
    }
}

TEST(COutputFileDialogTest, ClosedWhileALookUpWaitsItAnswersCancelWhateverTheLookUpReturns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const path_lookup_test::CSteppedClock clock; // the held look-up is never given up
    COutputFileDialog dlg(nullptr, "files", dir.filePath("page.pdf"));
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    BoxesAnswered boxes;
    std::optional<LookUpsSeen> lookUps;
    // Once opened on its folder, Save pressed by Enter; while its look-up is held, the window
    // manager's close (on an X server through the window system, elsewhere called); then, once the
    // dialog is gone (or would never go), the look-up answers.
    QTimer::singleShot(0, &dlg, [&] {
        Settle(dlg);
        lookUps.emplace(true);
        QTest::keyClick(pName, Qt::Key_Return);
    });
    QTimer closer;
    bool bClosed = false;
    QDeadlineTimer hang;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (g_bHeld && !bClosed) {
            if (OnAnXServer())
                ASSERT_TRUE(CloseAsTheWindowManagerDoes(dlg));
            else
                dlg.close();
            bClosed = true;
            hang = QDeadlineTimer(std::chrono::seconds(60));
        } else if (bClosed && (!dlg.isVisible() || hang.hasExpired())) {
            lookUps->Release();
        }
    });
    closer.start(1);
    const int result = dlg.exec();
    EXPECT_TRUE(g_bHeld) << "Save's look-up was never held";
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dlg.selectedFiles(), QStringList());
    // Nothing told either: not even that it did not answer (its answer came in time, or the case
    // was not the one meant).
    EXPECT_EQ(boxes.told, std::vector<std::string>());
}

TEST(COutputFileDialogTest, KeysTypedAfterEnterOnAFolderThatIsLookedAtAllReachTheName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("sub")));
    COutputFileDialog dlg(nullptr, "files", dir.filePath("page.pdf"));
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    BoxesAnswered boxes;
    dlg.show();
    Settle(dlg);
    LookUpsSeen lookUps(true);
    // The folder's name and Enter, then, while its look-up is held (a slow share), the file's name
    // and Backspace, typed as fast as the user types them; then the answer comes.
    const QString typed = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    QTimer::singleShot(0, &dlg, [&] {
        pName->clear();
        QTest::keyClicks(pName, "sub");
        QTest::keyClick(pName, Qt::Key_Return);
    });
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!g_bHeld)
            return;
        user.stop();
        QTest::keyClicks(pName, typed + "x");
        QTest::keyClick(pName, Qt::Key_Backspace);
        lookUps.Release();
    });
    user.start(1);
    EXPECT_TRUE(WaitFor([&] { return pName->text() == typed; })) << "the name holds " << pName->text().toStdString();
    EXPECT_EQ(dlg.Folder().toStdString(), dir.filePath("sub").toStdString());
    EXPECT_EQ(boxes.told, std::vector<std::string>());
}
