// The print dialog's file dialog enters and leaves folders and takes a file chosen in its list; a
// folder that may not be listed is told and not entered; every way up chooses the folder come out
// of, so that Enter goes back in; a folder being read says so until its first rows come; its
// home, and its name's "~", are the home named at the start.

#include "platform/sys/DataPaths.h"
#include "platform/ui/impl/CFolderCompleter.h"
#include "tests/platform/ui/OutputFileDialogFixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace output_file_dialog_test;

TEST(COutputFileDialogTest, FoldersAreEnteredAndLeftAndAFileChosenInTheListIsTheChoice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(top).mkpath("sub"));
    for (const char* pszName : {"page.pdf", "sub/inner.pdf"})
        ASSERT_TRUE(QFile(top + "/" + pszName).open(QIODevice::WriteOnly));

    COutputFileDialog dlg(nullptr, "files", top + "/page.pdf");
    dlg.show();
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(pName, nullptr);
    const auto rowNamed = [&](const char* pszName) {
        for (int row = 0; row < pView->model()->rowCount(); ++row)
            if (pView->model()->index(row, 0).data().toString() == pszName)
                return pView->model()->index(row, 0);
        return QModelIndex();
    };
    // Opened on the name's folder, the name offered and its row chosen once listed.
    ASSERT_TRUE(WaitFor([&] { return pView->currentIndex().isValid(); })) << "the name's row was never chosen";
    EXPECT_EQ(pView->currentIndex().data().toString().toStdString(), "page.pdf");
    EXPECT_EQ(pName->text().toStdString(), "page.pdf");
    EXPECT_EQ(dlg.Folder().toStdString(), top.toStdString());

    // A folder's name typed and accepted enters it; Back, Forward and Up move between folders.
    struct Step {
        const char* what;
        std::function<void()> fnDo;
        QString folder;
    };
    const auto click = [&](const char* pszButton) { dlg.findChild<QToolButton*>(QLatin1String(pszButton))->click(); };
    const Step steps[] = {
        {"typed", [&] { pName->setText("sub"); dlg.accept(); }, top + "/sub"},
        {"back", [&] { click("backButton"); }, top},
        {"forward", [&] { click("forwardButton"); }, top + "/sub"},
        {"up", [&] { click("toParentButton"); }, top},
        {"entered in the list",
         [&] {
             ASSERT_TRUE(WaitFor([&] { return rowNamed("sub").isValid(); }));
             emit pView->activated(rowNamed("sub"));
         },
         top + "/sub"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.fnDo();
        Settle(dlg);
        EXPECT_EQ(dlg.Folder().toStdString(), step.folder.toStdString());
        EXPECT_TRUE(dlg.isVisible());
    }
    // A file chosen in the list is the choice.
    ASSERT_TRUE(WaitFor([&] { return rowNamed("inner.pdf").isValid(); })) << "the folder was never listed";
    emit pView->activated(rowNamed("inner.pdf"));
    Settle(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selectedFiles(), QStringList{top + "/sub/inner.pdf"});
}

TEST(COutputFileDialogTest, AFolderThatMayNotBeListedIsToldAndNotEntered)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may list any folder";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(top).mkdir("closed"));
    ASSERT_TRUE(QFile::setPermissions(top + "/closed", QFileDevice::Permissions()));
    COutputFileDialog dlg(nullptr, "files", top + "/page.pdf");
    dlg.show();
    QString told;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = pBox->text();
            pBox->accept();
        }
    });
    boxes.start(10);
    // Typed into the name field, and from the folder's list.
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    Settle(dlg);
    pName->setText("closed");
    dlg.accept();
    Settle(dlg);
    EXPECT_EQ(told.toStdString(), "You may not open the folder " + (top + "/closed").toStdString() + ".");
    EXPECT_EQ(dlg.Folder().toStdString(), top.toStdString());
    EXPECT_TRUE(dlg.isVisible());
    told.clear();
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    ASSERT_TRUE(WaitFor([&] { return pView->model()->rowCount() == 1; })) << "the folder was never listed";
    emit pView->activated(pView->model()->index(0, 0));
    Settle(dlg);
    EXPECT_FALSE(told.isEmpty()) << "entering the folder from the list was not told";
    EXPECT_EQ(dlg.Folder().toStdString(), top.toStdString());
    QFile::setPermissions(top + "/closed", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(COutputFileDialogTest, GoingUpChoosesTheFolderComeOutOfSoThatEnterGoesBackIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    // Enough folders that the one come out of, last in the order, comes in a later part of the
    // listing than the first.
    constexpr int kFolders = 12000;
    for (int n = 1; n <= kFolders; ++n)
        ASSERT_EQ(::mkdir(QFile::encodeName(top + QStringLiteral("/sub %1").arg(n)).constData(), 0755), 0);
    const QString child = top + QStringLiteral("/sub %1").arg(kFolders);
    COutputFileDialog dlg(nullptr, "files", child + "/page.pdf");
    ShowActive(dlg);
    Settle(dlg);
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* pUp = dlg.findChild<QToolButton*>(QStringLiteral("toParentButton"));
    auto* pLookIn = dlg.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    ASSERT_NE(pLookIn, nullptr);
    struct Way {
        const char* what;
        std::function<void()> fnGoUp;
        bool bLate; // the listing held until the dialog has gone up
    };
    const Way ways[] = {
        {"Backspace in the list", [&] { pView->setFocus(Qt::TabFocusReason); QTest::keyClick(pView, Qt::Key_Backspace); }, false},
        {"Alt+Up in the name", [&] { pName->setFocus(Qt::TabFocusReason); QTest::keyClick(pName, Qt::Key_Up, Qt::AltModifier); }, false},
        {"the Up button", [&] { pUp->click(); }, false},
        {"Backspace, the listing late", [&] { pView->setFocus(Qt::TabFocusReason); QTest::keyClick(pView, Qt::Key_Backspace); }, true},
        {"the Up button, the listing late", [&] { pUp->click(); }, true},
        // Each way before went in again: the folder above is the one before in the history.
        {"Back", [&] { pView->setFocus(Qt::TabFocusReason); QTest::keyClick(pView, Qt::Key_Left, Qt::AltModifier); }, false},
        {"the look-in box", [&] { pLookIn->activated(1); }, false},
        {"a path typed", [&] { pName->setText(".."); QTest::keyClick(pName, Qt::Key_Return); }, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        ASSERT_EQ(dlg.Folder().toStdString(), child.toStdString());
        pName->setText("page.pdf");
        {
            const ListStepsHeld held(way.bLate ? std::vector{KpFolderListStep::kRead} : std::vector<KpFolderListStep>{});
            way.fnGoUp();
            Settle(dlg);
            ASSERT_EQ(dlg.Folder().toStdString(), top.toStdString());
        }
        ASSERT_TRUE(WaitFor([&] {
            const QModelIndex at = pView->currentIndex();
            return at.isValid() && at.data().toString() == QFileInfo(child).fileName() &&
                   pView->selectionModel()->isRowSelected(at.row(), at.parent());
        })) << "the folder come out of was not chosen";
        ASSERT_TRUE(WaitFor([&] { return pView->model()->rowCount() == kFolders; })) << "the listing never came whole";
        // Still chosen once the listing is whole, and in sight.
        QApplication::processEvents();
        const QModelIndex at = pView->currentIndex();
        EXPECT_EQ(at.data().toString(), QFileInfo(child).fileName());
        EXPECT_TRUE(pView->viewport()->rect().contains(pView->visualRect(at))) << "the folder chosen is out of sight";
        pView->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pView, Qt::Key_Return);
        Settle(dlg);
        EXPECT_EQ(dlg.Folder().toStdString(), child.toStdString()) << "Enter did not go back in";
        EXPECT_TRUE(dlg.isVisible());
    }
}

TEST(COutputFileDialogTest, ItsHomeAndTheNamesTildeAreTheHomeNamedAtTheStartWhateverHomeBecomesAfter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString named = QDir(dir.path()).canonicalPath() + "/named";
    const QString later = QDir(dir.path()).canonicalPath() + "/later";
    ASSERT_TRUE(QDir().mkpath(named) && QDir().mkpath(later));
    // HOME named at the start, then changed, as the print dialog changes it for a moment while it
    // is made; restored, and the folders taken from the environment again, at the end.
    struct CNamedHome {
        QByteArray old = qgetenv("HOME");
        CNamedHome(const QString& start, const QString& after)
        {
            qputenv("HOME", QFile::encodeName(start));
            NameProgramFolders();
            qputenv("HOME", QFile::encodeName(after));
        }
        ~CNamedHome()
        {
            ForgetProgramFolders();
            qputenv("HOME", old);
        }
    } home(named, later);

    EXPECT_EQ(CFolderCompleter::WholeName("~/page.pdf", "/elsewhere").toStdString(),
              (named + "/page.pdf").toStdString()) << "the name's ~";
    struct Row {
        const char* name;
        const char* opening; // the print dialog's name as the dialog opens
    };
    const Row rows[] = {{"no name", ""}, {"a name in no folder", "page.pdf"}, {"a name under ~", "~/page.pdf"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        COutputFileDialog dlg(nullptr, "files", row.opening);
        dlg.show();
        Settle(dlg);
        EXPECT_EQ(dlg.Folder().toStdString(), named.toStdString());
        auto* pLookIn = dlg.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        EXPECT_GE(pLookIn->findData(named), 0) << "the look-in box offers no home named at the start";
        EXPECT_LT(pLookIn->findData(later), 0);
        dlg.reject();
    }
}

TEST(COutputFileDialogTest, AFolderBeingReadShowsTheBusyCursorAndSaysSoUntilItsFirstRowsCome)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QFile(top + "/page.pdf").open(QIODevice::WriteOnly));
    // A folder that takes long to read, as one of 1,000,000 files or on a slow mount does.
    const ListStepsHeld held({KpFolderListStep::kRead});
    COutputFileDialog dlg(nullptr, "files", top + "/out.pdf");
    ShowActive(dlg);
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    auto* pLine = dlg.findChild<QLabel*>(QStringLiteral("kp_lookup_wait"));
    ASSERT_NE(pLine, nullptr);
    const auto busy = [&] { return pView->viewport()->cursor().shape() == Qt::BusyCursor; };
    EXPECT_TRUE(WaitFor(busy)) << "the list showed no busy cursor while its folder was read";
    EXPECT_EQ(pLine->text().toStdString(), "Reading the folder...");
    EXPECT_EQ(pView->model()->rowCount(), 0);
    EXPECT_FALSE(dlg.IsLookingUp()) << "the dialog waited on its folder, not on the reading";

    ListStepsHeld::Hold({});
    ASSERT_TRUE(WaitFor([&] { return pView->model()->rowCount() == 1; })) << "the folder was never listed";
    EXPECT_FALSE(busy()) << "the busy cursor stayed with the rows come";
    EXPECT_TRUE(pLine->text().isEmpty()) << "the line still said the folder was being read";
}
