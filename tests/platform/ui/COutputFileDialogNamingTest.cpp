// The print dialog's file dialog makes new folders: each takes the first free name and is named in
// its row at once, whether or not the folder's listing or its details have come; a name refused is
// told and kept for another try, and the editor keeps the keys as the rows move under it.

#include "platform/ui/impl/CFolderListModel.h"

#include "tests/platform/ui/OutputFileDialogFixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QToolButton>

#include <string>
#include <vector>

#include <unistd.h>

using namespace output_file_dialog_test;

TEST(COutputFileDialogTest, ANewFolderTakesTheFirstFreeNameAndIsChosenInTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    COutputFileDialog dlg(nullptr, "files", dir.filePath("page.pdf"));
    dlg.show();
    Settle(dlg);
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    auto* pNewFolder = dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
    ASSERT_NE(pNewFolder, nullptr);
    for (const char* pszName : {"New Folder", "New Folder 2"}) {
        SCOPED_TRACE(pszName);
        pNewFolder->click();
        Settle(dlg);
        EXPECT_TRUE(QFileInfo(dir.filePath(pszName)).isDir());
        ASSERT_TRUE(WaitFor([&] { return pView->currentIndex().data().toString() == pszName; }))
            << "the new folder was not chosen in the list";
    }
}

TEST(COutputFileDialogTest, ANewFolderIsNamedInItsRowAndANameRefusedIsToldAndKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    // An empty folder, which a plain rename would replace without a word, and a file.
    ASSERT_TRUE(QDir(top).mkdir("taken"));
    ASSERT_TRUE(QFile(top + "/page.pdf").open(QIODevice::WriteOnly));
    COutputFileDialog dlg(nullptr, "files", top + "/page.pdf");
    ShowActive(dlg);
    Settle(dlg);
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    auto* pNewFolder = dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
    BoxesAnswered boxes;
    struct Try {
        const char* typed; // nullptr: Escape
        std::string told;  // the box's text; empty: none
    };
    struct Row {
        const char* what;
        const char* pszMade;
        std::vector<Try> tries;
        const char* pszNamed; // the folder's name after
    };
    const Row rows[] = {
        {"Escape keeps the name", "New Folder", {{nullptr, ""}}, "New Folder"},
        {"Enter takes the name typed", "New Folder 2", {{"Reports", ""}}, "Reports"},
        {"a name refused is told and kept for another try",
         "New Folder 2",
         {{"taken", (top + "/taken already exists.").toStdString()},
          {"page.pdf", (top + "/page.pdf already exists.").toStdString()},
          {"..", (top + "/.. already exists.").toStdString()},
          {"a/b", "A name cannot contain a slash (/)."},
          {"Plans 2027", ""}},
         "Plans 2027"},
    };
    // The focus is looked at within the dialog (focusWidget): which window the test's platform makes
    // active after a box is not the dialog's doing.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        pNewFolder->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pNewFolder, Qt::Key_Space);
        Settle(dlg);
        ASSERT_TRUE(QFileInfo(top + "/" + row.pszMade).isDir());
        QLineEdit* pEdit = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            pEdit = NamingEditor(*pView);
            return pEdit != nullptr && dlg.focusWidget() == pEdit;
        })) << "no editor opened on the new folder's name";
        EXPECT_EQ(pEdit->selectedText().toStdString(), row.pszMade) << "the name is not open for typing over";
        for (const Try& attempt : row.tries) {
            SCOPED_TRACE(attempt.typed != nullptr ? attempt.typed : "Escape");
            const std::size_t nTold = boxes.told.size();
            if (attempt.typed == nullptr) {
                QTest::keyClick(pEdit, Qt::Key_Escape);
            } else {
                pEdit->selectAll();
                QTest::keyClicks(pEdit, QString::fromUtf8(attempt.typed));
                QTest::keyClick(pEdit, Qt::Key_Return);
            }
            Settle(dlg);
            ASSERT_TRUE(dlg.isVisible());
            const std::vector<std::string> told(boxes.told.begin() + static_cast<std::ptrdiff_t>(nTold), boxes.told.end());
            EXPECT_EQ(told, attempt.told.empty() ? std::vector<std::string>() : std::vector<std::string>{attempt.told});
            if (!attempt.told.empty()) {
                // Kept in its editor, with the focus, for another try.
                ASSERT_TRUE(WaitFor([&] {
                    pEdit = NamingEditor(*pView);
                    return pEdit != nullptr && dlg.focusWidget() == pEdit;
                })) << "the editor did not stay";
                EXPECT_EQ(pEdit->text().toStdString(), attempt.typed);
                EXPECT_TRUE(QFileInfo(top + "/" + row.pszMade).isDir());
            }
        }
        EXPECT_TRUE(QFileInfo(top + "/" + row.pszNamed).isDir());
        EXPECT_EQ(QFileInfo::exists(top + "/" + row.pszMade), std::string(row.pszMade) == row.pszNamed);
        EXPECT_TRUE(QFileInfo(top + "/taken").isDir());
        EXPECT_TRUE(QFileInfo(top + "/page.pdf").isFile());
        ASSERT_TRUE(WaitFor([&] {
            return NamingEditor(*pView) == nullptr && pView->currentIndex().data().toString() == row.pszNamed;
        })) << "the folder named is not chosen in the list, or its editor stayed";
        EXPECT_EQ(dlg.focusWidget(), pView);
    }
}

TEST(COutputFileDialogTest, ANewFoldersNameKeepsItsEditorAndTheKeysWhenDetailsComeLateAndMoveTheRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    // A link to a folder is told from a file only once its details come: then it moves among the
    // folders, and the list is sorted again under the new folder's editor.
    ASSERT_TRUE(QDir(top).mkdir("Charts"));
    ASSERT_EQ(::symlink("Charts", QFile::encodeName(top + "/link-to-Charts").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(top + "/broken").constData()), 0);
    for (int n = 1; n <= 2000; ++n)
        ASSERT_TRUE(QFile(top + QStringLiteral("/page %1.pdf").arg(n)).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(top + "/.hidden").open(QIODevice::WriteOnly));
    const ListStepsHeld held({KpFolderListStep::kDetails});
    COutputFileDialog dlg(nullptr, "files", top + "/page 1.pdf");
    ShowActive(dlg);
    Settle(dlg);
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    auto* pNewFolder = dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
    ASSERT_TRUE(WaitFor([&] { return RowNamed(*pView, "page 2000.pdf").isValid(); })) << "the folder was never listed";
    ASSERT_GT(RowOf(*pView, "link-to-Charts"), RowOf(*pView, "broken")) << "the details were not held";

    pNewFolder->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pNewFolder, Qt::Key_Space);
    Settle(dlg);
    ASSERT_TRUE(QFileInfo(top + "/New Folder").isDir());
    ASSERT_TRUE(WaitFor([&] {
        QLineEdit* pEdit = NamingEditor(*pView);
        return pEdit != nullptr && dlg.focusWidget() == pEdit;
    })) << "no editor opened on the new folder's name";
    QLineEdit* const pOpened = NamingEditor(*pView);
    // Typed in part before the details come, the rest after.
    QTest::keyClicks(dlg.focusWidget(), "Cha");
    ListStepsHeld::Hold({});
    ASSERT_TRUE(WaitFor([&] {
        return RowOf(*pView, "link-to-Charts") >= 0 && RowOf(*pView, "link-to-Charts") < RowOf(*pView, "broken") &&
               !RowNamed(*pView, "broken").siblingAtColumn(CFolderListModel::kDate).data().toString().isEmpty();
    })) << "the details never came";
    // The keys go where the user sees them go.
    QLineEdit* pEdit = NamingEditor(*pView);
    ASSERT_NE(pEdit, nullptr) << "the editor was taken away";
    EXPECT_EQ(pEdit, pOpened) << "the sort took the editor away (another was opened)";
    EXPECT_EQ(dlg.focusWidget(), pEdit) << "the editor lost the keyboard";
    EXPECT_EQ(pView->currentIndex().data().toString().toStdString(), "New Folder");
    QTest::keyClicks(dlg.focusWidget(), "rts");
    // The list put in again (hidden entries shown): the naming goes on where it was.
    dlg.findChild<QAction*>(QStringLiteral("showHiddenAction"))->toggle();
    ASSERT_TRUE(WaitFor([&] {
        pEdit = NamingEditor(*pView);
        return pEdit != nullptr && dlg.focusWidget() == pEdit && pView->model()->rowCount() == 2005;
    })) << "the editor, or the keyboard, did not come back";
    EXPECT_EQ(pEdit->text().toStdString(), "Charts");
    EXPECT_FALSE(pEdit->hasSelectedText()) << "the name typed would be typed over";
    QTest::keyClicks(dlg.focusWidget(), " 2027");
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
    Settle(dlg);
    EXPECT_TRUE(dlg.isVisible()) << "Enter closed the dialog";
    EXPECT_TRUE(QFileInfo(top + "/Charts 2027").isDir()) << "the folder was not renamed";
    EXPECT_FALSE(QFileInfo::exists(top + "/New Folder"));
    EXPECT_TRUE(WaitFor([&] { return pView->currentIndex().data().toString() == "Charts 2027"; }))
        << "the folder named is not chosen in the list";
}

TEST(COutputFileDialogTest, ANewFolderIsNamedAtOnceWithoutWaitingForTheFolderToBeReadAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(top).mkdir("Charts"));
    ASSERT_TRUE(QFile(top + "/page.pdf").open(QIODevice::WriteOnly));
    COutputFileDialog dlg(nullptr, "files", top + "/out.pdf");
    ShowActive(dlg);
    Settle(dlg);
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(WaitFor([&] { return RowNamed(*pView, "page.pdf").isValid(); })) << "the folder was never listed";
    // Any reading of the folder from now on waits, as one of 300,000 files takes seconds.
    const ListStepsHeld held({KpFolderListStep::kRead});
    dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"))->click();
    Settle(dlg);
    QLineEdit* pEdit = NamingEditor(*pView);
    ASSERT_NE(pEdit, nullptr) << "the editor waited for the folder to be read again";
    EXPECT_EQ(dlg.focusWidget(), pEdit);
    // In its place among the folders.
    EXPECT_EQ(RowOf(*pView, "Charts"), 0);
    EXPECT_EQ(RowOf(*pView, "New Folder"), 1);
    QTest::keyClicks(pEdit, "Atlas");
    QTest::keyClick(pEdit, Qt::Key_Return);
    Settle(dlg);
    EXPECT_TRUE(QFileInfo(top + "/Atlas").isDir());
    EXPECT_EQ(RowOf(*pView, "Atlas"), 0) << "the name taken is not in its place in the list";
    EXPECT_EQ(RowOf(*pView, "New Folder"), -1);
    EXPECT_EQ(pView->currentIndex().data().toString().toStdString(), "Atlas");
    EXPECT_EQ(pView->model()->rowCount(), 3);
    EXPECT_EQ(pName->text().toStdString(), "out.pdf") << "a file passed over on the way was chosen";
}

TEST(COutputFileDialogTest, ANewFolderMadeBeforeItsFoldersListingComesIsNamedAtOnceAndKeepsItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(top).mkdir("Charts"));
    ASSERT_TRUE(QFile(top + "/page.pdf").open(QIODevice::WriteOnly));
    // The folder's listing waits, as one of 300,000 files takes seconds.
    ListStepsHeld held({KpFolderListStep::kRead});
    COutputFileDialog dlg(nullptr, "files", top + "/page.pdf");
    ShowActive(dlg);
    Settle(dlg);
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"))->click();
    Settle(dlg);
    ASSERT_TRUE(QFileInfo(top + "/New Folder").isDir());
    QLineEdit* pEdit = NamingEditor(*pView);
    ASSERT_NE(pEdit, nullptr) << "the editor waited for the listing";
    EXPECT_EQ(dlg.focusWidget(), pEdit);
    QTest::keyClicks(pEdit, "Atl");
    // The listing comes and puts the rows in again: the name goes on in the folder's row.
    ListStepsHeld::Hold({});
    ASSERT_TRUE(WaitFor([&] {
        pEdit = NamingEditor(*pView);
        return RowNamed(*pView, "page.pdf").isValid() && pEdit != nullptr && dlg.focusWidget() == pEdit;
    })) << "the editor, or the keyboard, was lost as the listing came";
    EXPECT_EQ(pEdit->text().toStdString(), "Atl");
    QTest::keyClicks(dlg.focusWidget(), "as");
    QTest::keyClick(dlg.focusWidget(), Qt::Key_Return);
    Settle(dlg);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(QFileInfo(top + "/Atlas").isDir());
    EXPECT_TRUE(WaitFor([&] { return pView->currentIndex().data().toString() == "Atlas"; }));
}
