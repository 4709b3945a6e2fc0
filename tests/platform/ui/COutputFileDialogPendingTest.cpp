// The print dialog's file dialog while a look-up of its waits: its first one leaves nothing to
// press that would do nothing, its waiting line names the folder waited for and grows the dialog
// at its foot without moving a control (no band there at rest); Save's answer for a name since
// typed over is dropped, unless Enter was pressed on the new name meanwhile; closed while Save
// waits, it is whole again when shown. The look-ups are held by the tests' seam and the clock is
// stepped, so the order is the test's.

#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/impl/CFolderListModel.h"
#include "tests/platform/ui/OutputFileDialogFixture.h"
#include "tests/platform/ui/PathLookUpFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QToolButton>

#include <optional>
#include <string>
#include <vector>

using namespace output_file_dialog_test;

namespace {

// Where every control stands in the dialog: all but the waiting line and the size grip, which
// keeps to the dialog's corner.
std::vector<QRect> Places(const QWidget& dialog)
{
    QApplication::processEvents();
    std::vector<QRect> places;
    for (const QWidget* pChild : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (pChild->isVisible() && !pChild->isWindow() && pChild->objectName() != QLatin1String("kp_lookup_wait") &&
            qobject_cast<const QSizeGrip*>(pChild) == nullptr)
            places.push_back(pChild->geometry());
    return places;
}

const char* const kFolderButtons[] = {"backButton", "forwardButton", "toParentButton", "newFolderButton"};

} // namespace

TEST(COutputFileDialogTest, TheFirstLookUpsLineNamesItsFolderAndGrowsTheDialogMovingNoControl)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath() + "/slow";
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Row {
        const char* name;
        WORD wLangId;
    };
    const Row rows[] = {{"English", 0x0409}, {"German", 0x0407}, {"Russian", 0x0419}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(LaInit(GetProgramDataPath("kovraplanetarium.la"), "", row.wLangId));
        path_lookup_test::CSteppedClock clock;
        LookUpsSeen lookUps(true);
        COutputFileDialog dlg(nullptr, "files", folder + "/old.pdf");
        dlg.show();
        ASSERT_TRUE(WaitFor([] { return g_bHeld.load(); })) << "the first look-up was never held";
        auto* pLine = dlg.findChild<QLabel*>(QStringLiteral("kp_lookup_wait"));
        ASSERT_NE(pLine, nullptr);
        const std::vector<QRect> before = Places(dlg);
        const QSize sizeBefore = dlg.size();
        EXPECT_EQ(path_lookup_test::BandBelow(dlg), 0) << "an empty band at the dialog's foot at rest";
        for (const char* pszButton : kFolderButtons)
            EXPECT_FALSE(dlg.findChild<QToolButton*>(QLatin1String(pszButton))->isEnabled())
                << pszButton << " enabled before the first folder shows";

        clock.Step(kAfxLookUpShown);
        ASSERT_TRUE(WaitFor([&] { return pLine->isVisible() && !pLine->text().isEmpty(); }))
            << "the waiting line never showed";
        EXPECT_EQ(Places(dlg), before) << "a control moved as the line came";
        EXPECT_EQ(dlg.width(), sizeBefore.width());
        EXPECT_GT(dlg.height(), sizeBefore.height()) << "the dialog did not grow for the line";
        EXPECT_EQ(path_lookup_test::BandBelow(dlg), 0) << "the line does not take the room grown";
        EXPECT_TRUE(pLine->text().contains("slow")) << pLine->text().toStdString();
        EXPECT_FALSE(pLine->text().contains("old.pdf")) << "the line names the file: " << pLine->text().toStdString();
        EXPECT_EQ(pLine->toolTip().toStdString(), folder.toStdString());

        lookUps.Release();
        Settle(dlg);
        // Read whole: a slow reading's own line has come and gone too.
        auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
        ASSERT_TRUE(WaitFor([&] { return static_cast<const CFolderListModel*>(pView->model())->IsListed(); }))
            << "the folder was never read";
        EXPECT_EQ(dlg.Folder().toStdString(), folder.toStdString());
        EXPECT_FALSE(pLine->isVisible());
        EXPECT_EQ(Places(dlg), before) << "a control moved as the line went";
        EXPECT_EQ(dlg.size(), sizeBefore) << "the dialog did not shrink back as the line went";
        EXPECT_TRUE(dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"))->isEnabled())
            << "New Folder stayed disabled once the folder showed";
        dlg.reject();
    }
    LaInit(GetProgramDataPath("kovraplanetarium.la"), "", 0x0409);
}

TEST(COutputFileDialogTest, SavesAnswerForANameTypedOverIsDroppedUnlessEnterWasPressedOnTheNewName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    struct Row {
        const char* name;
        bool bEnterOnNew;       // Enter pressed on the new name while Save's look-up waited
        bool bChangedAfterEnter; // and the name changed once more after it
        const char* chosen;     // "" for none: the dialog stays
    };
    const Row rows[] = {
        {"the name typed over", false, false, ""},
        {"Enter on the new name", true, false, "second.pdf"},
        {"Enter on a name since typed over too", true, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        COutputFileDialog dlg(nullptr, "files", top + "/first.pdf");
        auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ShowActive(dlg);
        Settle(dlg);
        std::optional<LookUpsSeen> lookUps(std::in_place, true);
        QTest::keyClick(pName, Qt::Key_Return); // Save, for first.pdf
        ASSERT_TRUE(WaitFor([] { return g_bHeld.load(); })) << "Save's look-up was never held";
        pName->setText("second.pdf");
        if (row.bEnterOnNew)
            QTest::keyClick(pName, Qt::Key_Return);
        if (row.bChangedAfterEnter)
            pName->setText("third.pdf");
        lookUps->Release();
        Settle(dlg);
        // Should a second Save have started, its answer too.
        Settle(dlg);
        lookUps.reset();
        EXPECT_EQ(dlg.result() == QDialog::Accepted && !dlg.isVisible(), *row.chosen != '\0');
        EXPECT_EQ(dlg.selectedFiles(), *row.chosen != '\0' ? QStringList{top + "/" + row.chosen} : QStringList());
        dlg.reject();
    }
}

TEST(COutputFileDialogTest, ClosedWhileSaveWaitsItIsWholeWhenShownAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    const path_lookup_test::CSteppedClock clock; // the held look-up is never given up
    COutputFileDialog dlg(nullptr, "files", top + "/first.pdf");
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* pSave = dlg.findChild<QPushButton*>(QStringLiteral("saveButton"));
    ShowActive(dlg);
    Settle(dlg);
    {
        LookUpsSeen lookUps(true);
        pSave->click();
        ASSERT_TRUE(WaitFor([] { return g_bHeld.load(); })) << "Save's look-up was never held";
        dlg.reject();
        // Closed: nothing waits any more, and Save may be pressed again, before its answer comes.
        EXPECT_FALSE(dlg.IsLookingUp());
        EXPECT_TRUE(pSave->isEnabled());
        // Shown again at once, as a caller may: the answer, when it comes, is not acted on.
        ShowActive(dlg);
        lookUps.Release();
    }
    ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "the look-up never returned";
    for (int nTurn = 0; nTurn < 10; ++nTurn) // its answer's turn, had it one
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(dlg.isVisible()) << "the answer for the dialog closed accepted it shown again";
    EXPECT_TRUE(dlg.selectedFiles().isEmpty());
    // And Save takes another name.
    pName->setText("second.pdf");
    ASSERT_TRUE(pSave->isEnabled()) << "Save stayed disabled";
    pSave->click();
    ASSERT_TRUE(WaitFor([&] { return !dlg.isVisible(); })) << "Save did nothing";
    EXPECT_EQ(dlg.selectedFiles(), QStringList{top + "/second.pdf"});
}
