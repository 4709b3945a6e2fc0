// The print dialog's file dialog lists kinds, sizes and dates in the program's language (its
// words, month names and decimal mark), in columns wide enough for its header and its dates; it
// enters and leaves folders, makes new ones and takes a file chosen in its list. By the keyboard,
// as the desktops' file dialogs: Tab goes round every control, showing its focus; Backspace, Alt+Up,
// Alt+Left and Alt+Right go up, back and forward; Enter enters a folder chosen in the list and
// takes a file; a new folder's name is typed in its row. Closed while a look-up waits, it answers
// Cancel; keys typed while a folder is looked at reach the name once it is entered.

#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/CPathLookUp.h"
#include "platform/ui/impl/CFolderListModel.h"
#include "platform/ui/impl/COutputFileDialog.h"
#include "platform/ui/impl/FolderListTestSeam.h"
#include "platform/ui/impl/OutputFileDialogTestSeam.h"

#include "tests/common/WaitFor.h"
#include "tests/platform/ui/PathLookUpFixture.h"
#include "tests/platform/ui/WindowManagerClose.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Row {
    const char* name;
    WORD wLangId;
    const char* pszTag;
    const char* pszFileKind; // a file's kind, as the language file says it
    const char* pszSize;     // 2,621,440 bytes
    const char* pszDay;      // the 16th as the date begins with it
    bool bMonthNamed;        // the month by its short name (else by its number)
    const char* pszSmallSize; // 120 bytes
};

// The row of the name in the dialog's list, once it lists it (the deadline is only for a list
// that never comes).
int ListedRow(COutputFileDialog& dlg, QTreeView& view, const QString& name)
{
    int found = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QModelIndex root = view.rootIndex();
        for (int i = 0; i < view.model()->rowCount(root); ++i)
            if (view.model()->index(i, 0, root).data().toString() == name &&
                !view.model()->index(i, 3, root).data().toString().isEmpty())
                found = i;
        if (found >= 0 || std::chrono::steady_clock::now() > deadline)
            dlg.reject();
    });
    timer.start(10);
    dlg.exec();
    return found;
}

// The dialog shown as the active window, where keys go.
void ShowActive(COutputFileDialog& dlg)
{
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg)) << "the dialog never became active";
}

QModelIndex RowNamed(QTreeView& view, const QString& name)
{
    for (int row = 0; row < view.model()->rowCount(); ++row)
        if (view.model()->index(row, 0).data().toString() == name)
            return view.model()->index(row, 0);
    return {};
}

// The editor of a new folder's name, while it shows.
QLineEdit* NamingEditor(QTreeView& view)
{
    // One ended may wait for its deletion, hidden.
    for (QLineEdit* pEdit : view.findChildren<QLineEdit*>(QStringLiteral("newFolderNameEdit")))
        if (pEdit->isVisible())
            return pEdit;
    return nullptr;
}

// The boxes shown over the dialog, each answered OK as it comes: their texts.
struct BoxesAnswered {
    std::vector<std::string> told;
    QTimer timer;
    BoxesAnswered()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told.push_back(pBox->text().toStdString());
                pBox->accept();
                // The window under it active again, as a window manager makes it.
                if (QWidget* pUnder = pBox->parentWidget())
                    QApplication::setActiveWindow(pUnder->window());
            }
        });
        timer.start(10);
    }
};

// The tests' step at each look-up's start: counted, and held while a test holds it.
std::atomic<int> g_nLookUps{0};
std::atomic<bool> g_bHolding{false};
std::atomic<bool> g_bHeld{false};
std::shared_future<void> g_released;

void LookUpStep()
{
    ++g_nLookUps;
    if (g_bHolding) {
        g_bHeld = true;
        g_released.wait();
    }
}

// The step set for a test's time; a look-up held is let go at its end whatever happened.
struct LookUpsSeen {
    std::promise<void> release;
    explicit LookUpsSeen(bool bHold)
    {
        g_released = release.get_future().share();
        g_bHolding = bHold;
        g_bHeld = false;
        KpSetOutputFileDialogSeam(&LookUpStep);
    }
    void Release()
    {
        if (g_bHolding.exchange(false))
            release.set_value();
    }
    ~LookUpsSeen()
    {
        Release();
        KpSetOutputFileDialogSeam(nullptr);
        // Those let go have returned before the next test counts (the deadline is only for one
        // that never does).
        WaitFor([] { return CPathLookUp::Running() == 0; });
    }
};

// The steps of a folder's listing named held, until let go (the deadline only against a hang).
std::mutex g_listMutex;
std::condition_variable g_listChanged;
std::vector<KpFolderListStep> g_listHeld;

void HoldListSteps(KpFolderListStep step)
{
    std::unique_lock lock(g_listMutex);
    g_listChanged.wait_for(lock, std::chrono::minutes(1), [step] {
        return std::find(g_listHeld.begin(), g_listHeld.end(), step) == g_listHeld.end();
    });
}

struct ListStepsHeld {
    explicit ListStepsHeld(std::vector<KpFolderListStep> steps)
    {
        Hold(std::move(steps));
        KpSetFolderListSeam(&HoldListSteps);
    }
    static void Hold(std::vector<KpFolderListStep> steps)
    {
        {
            const std::lock_guard lock(g_listMutex);
            g_listHeld = std::move(steps);
        }
        g_listChanged.notify_all();
    }
    ~ListStepsHeld()
    {
        Hold({});
        KpSetFolderListSeam(nullptr);
    }
};

int RowOf(QTreeView& view, const QString& name)
{
    const QModelIndex at = RowNamed(view, name);
    return at.isValid() ? at.row() : -1;
}

} // namespace

TEST(COutputFileDialogTest, TheListSpeaksTheProgramsLanguageInColumnsWideEnough)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("page.pdf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(5 * 512 * 1024));
    // December: the month with a name of its own in every language.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2025, 12, 16), QTime(22, 30)), QFileDevice::FileModificationTime));
    file.close();
    QFile small(dir.filePath("notes.txt"));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly) && small.resize(120));
    small.close();
    const Row rows[] = {
        {"English", 0x0409, "en", "File", "2.6", "16 ", true, "120 B"},
        {"Portuguese", 0x0816, "pt", "Ficheiro", "2,6", "16 ", true, "120 B"},
        {"Czech", 0x0405, "cs", "Soubor", "2,6", "16. 12. 2025 22:30", false, "120 B"},
        {"Russian", 0x0419, "ru", "Файл", "2,6", "16 ", true, "120 Б"},
        {"German", 0x0407, "de", "Datei", "2,6", "16. ", true, "120 B"},
        {"French", 0x040C, "fr", "Fichier", "2,6", "16 ", true, "120 o"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(LaInit(GetProgramDataPath("kovraplanetarium.la"), "", row.wLangId));
        ASSERT_EQ(std::string(LaGetCurrentLangTag()), row.pszTag);
        COutputFileDialog dlg(nullptr, "files", dir.filePath("page.pdf"));
        auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(pView, nullptr);
        const int at = ListedRow(dlg, *pView, "page.pdf");
        ASSERT_GE(at, 0) << "the file was not listed";
        const auto text = [&](int column) { return pView->model()->index(at, column, pView->rootIndex()).data().toString(); };
        EXPECT_EQ(text(2).toStdString(), row.pszFileKind);
        EXPECT_TRUE(text(1).startsWith(QString::fromUtf8(row.pszSize))) << "size: " << text(1).toStdString();
        // No count of bytes in a plural that does not fit it.
        const int smallAt = ListedRow(dlg, *pView, "notes.txt");
        ASSERT_GE(smallAt, 0) << "the small file was not listed";
        EXPECT_EQ(pView->model()->index(smallAt, 1, pView->rootIndex()).data().toString().toStdString(), row.pszSmallSize);
        const QString december = QLocale(QString::fromLatin1(row.pszTag)).monthName(12, QLocale::ShortFormat);
        EXPECT_EQ(text(3).contains(december), row.bMonthNamed) << "date: " << text(3).toStdString() << ", month " << december.toStdString();
        EXPECT_TRUE(text(3).startsWith(QString::fromUtf8(row.pszDay))) << "date: " << text(3).toStdString();
        // Neither the header nor the date is cut.
        const QHeaderView* pHeader = pView->header();
        const QFontMetrics metrics(pView->font());
        for (int column = 1; column <= 3; ++column) {
            SCOPED_TRACE(column);
            EXPECT_GE(pHeader->sectionSize(column), pHeader->sectionSizeHint(column));
            EXPECT_GT(pHeader->sectionSize(column), metrics.horizontalAdvance(text(column)));
        }
    }
    LaInit(GetProgramDataPath("kovraplanetarium.la"), "", 0x0409);
}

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
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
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
        EXPECT_EQ(dlg.Folder().toStdString(), step.folder.toStdString());
        EXPECT_TRUE(dlg.isVisible());
    }
    // A file chosen in the list is the choice.
    ASSERT_TRUE(WaitFor([&] { return rowNamed("inner.pdf").isValid(); })) << "the folder was never listed";
    emit pView->activated(rowNamed("inner.pdf"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selectedFiles(), QStringList{top + "/sub/inner.pdf"});
}

TEST(COutputFileDialogTest, ANewFolderTakesTheFirstFreeNameAndIsChosenInTheList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    COutputFileDialog dlg(nullptr, "files", dir.filePath("page.pdf"));
    dlg.show();
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* pNewFolder = dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
    ASSERT_NE(pNewFolder, nullptr);
    for (const char* pszName : {"New Folder", "New Folder 2"}) {
        SCOPED_TRACE(pszName);
        pNewFolder->click();
        EXPECT_TRUE(QFileInfo(dir.filePath(pszName)).isDir());
        ASSERT_TRUE(WaitFor([&] { return pView->currentIndex().data().toString() == pszName; }))
            << "the new folder was not chosen in the list";
    }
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
    pName->setText("closed");
    dlg.accept();
    EXPECT_EQ(told.toStdString(), "You may not open the folder " + (top + "/closed").toStdString() + ".");
    EXPECT_EQ(dlg.Folder().toStdString(), top.toStdString());
    EXPECT_TRUE(dlg.isVisible());
    told.clear();
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(WaitFor([&] { return pView->model()->rowCount() == 1; })) << "the folder was never listed";
    emit pView->activated(pView->model()->index(0, 0));
    EXPECT_FALSE(told.isEmpty()) << "entering the folder from the list was not told";
    EXPECT_EQ(dlg.Folder().toStdString(), top.toStdString());
    QFile::setPermissions(top + "/closed", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(COutputFileDialogTest, TabAndShiftTabGoRoundEveryControlAsSeenEachShowingItsFocus)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(top).mkpath("sub"));
    ASSERT_TRUE(QFile(top + "/sub/inner.pdf").open(QIODevice::WriteOnly));
    COutputFileDialog dlg(nullptr, "files", top + "/page.pdf");
    ShowActive(dlg);
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    // Back and Forward may both be pressed: into sub, up, and back into sub.
    pName->setText("sub");
    dlg.accept();
    dlg.findChild<QToolButton*>(QStringLiteral("toParentButton"))->click();
    dlg.findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    ASSERT_EQ(dlg.Folder().toStdString(), (top + "/sub").toStdString());
    ASSERT_TRUE(WaitFor([&] { return RowNamed(*pView, "inner.pdf").isValid(); })) << "the folder was never listed";
    pName->setText("page.pdf");

    const std::vector<std::string> kRound = {"fileNameEdit",  "saveButton", "fileTypeCombo", "cancelButton",
                                             "lookInCombo",   "backButton", "forwardButton", "toParentButton",
                                             "newFolderButton", "treeView"};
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
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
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
        EXPECT_EQ(dlg.Folder().toStdString(), step.folder.toStdString());
        EXPECT_EQ(pName->text().toStdString(), step.pszName);
        // A folder is entered only once looked at off the window's thread, as by the buttons.
        EXPECT_EQ(g_nLookUps - nLookUps, before == step.folder ? 0 : 1);
        EXPECT_TRUE(dlg.isVisible());
    }

    // At the root, nothing is above.
    COutputFileDialog atRoot(nullptr, "files", "/page.pdf");
    ShowActive(atRoot);
    for (const char* pszWidget : {"treeView", "fileNameEdit"}) {
        SCOPED_TRACE(pszWidget);
        auto* pAt = atRoot.findChild<QWidget*>(QLatin1String(pszWidget));
        pAt->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pAt, Qt::Key_Up, Qt::AltModifier);
        QTest::keyClick(pAt, Qt::Key_Backspace);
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
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    const auto enterInList = [&](const char* pszRow) {
        ASSERT_TRUE(WaitFor([&] { return RowNamed(*pView, pszRow).isValid(); })) << pszRow << " was never listed";
        pView->setFocus(Qt::TabFocusReason);
        pView->setCurrentIndex(RowNamed(*pView, pszRow));
        QTest::keyClick(pView, Qt::Key_Return);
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
    EXPECT_EQ(dlg.Folder().toStdString(), (top + "/sub").toStdString());
    EXPECT_TRUE(dlg.isVisible()) << "Enter on a folder marked in the list closed the dialog";
    dlg.findChild<QToolButton*>(QStringLiteral("backButton"))->click();
    ASSERT_EQ(dlg.Folder().toStdString(), top.toStdString());
    enterInList("sub");
    EXPECT_EQ(dlg.Folder().toStdString(), (top + "/sub").toStdString());
    EXPECT_TRUE(dlg.isVisible()) << "Enter on a folder closed the dialog";
    EXPECT_EQ(pName->text().toStdString(), "page.pdf");
    pName->setFocus(Qt::TabFocusReason);
    pName->setText("deeper");
    QTest::keyClick(pName, Qt::Key_Return);
    EXPECT_EQ(dlg.Folder().toStdString(), (top + "/sub/deeper").toStdString());
    EXPECT_TRUE(dlg.isVisible());
    // A file chosen in the list is the choice.
    enterInList("inner.pdf");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.selectedFiles(), QStringList{top + "/sub/deeper/inner.pdf"});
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
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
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

TEST(COutputFileDialogTest, ClosedWhileALookUpWaitsItAnswersCancelWhateverTheLookUpReturns)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const path_lookup_test::CSteppedClock clock; // the held look-up is never given up
    COutputFileDialog dlg(nullptr, "files", dir.filePath("page.pdf"));
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    BoxesAnswered boxes;
    LookUpsSeen lookUps(true);
    // Save pressed by Enter; while its look-up is held, the window manager's close (on an X server
    // through the window system, elsewhere called); then, once the dialog is gone (or would never
    // go), the look-up answers.
    QTimer::singleShot(0, &dlg, [&] { QTest::keyClick(pName, Qt::Key_Return); });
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
            lookUps.Release();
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
    dlg.show();
    EXPECT_TRUE(WaitFor([&] { return pName->text() == typed; })) << "the name holds " << pName->text().toStdString();
    EXPECT_EQ(dlg.Folder().toStdString(), dir.filePath("sub").toStdString());
    EXPECT_EQ(boxes.told, std::vector<std::string>());
}

TEST(COutputFileDialogTest, AChosenNameThatIsNotUtf8IsTheVeryFileListedAndALinkLoopIsTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    // Latin-1 bytes, as a name written by an older system: shown with U+FFFD.
    const QByteArray bytes = QFile::encodeName(top) + "/caf\xE9 \xFF.pdf";
    const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::symlink("loop2", QFile::encodeName(top + "/loop1").constData()), 0);
    ASSERT_EQ(::symlink("loop1", QFile::encodeName(top + "/loop2").constData()), 0);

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

    // A loop typed is told, and nothing is chosen.
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    for (const char* pszTyped : {"loop1/", "loop1"}) {
        SCOPED_TRACE(pszTyped);
        told.clear();
        pName->setText(pszTyped);
        dlg.accept();
        EXPECT_EQ(told.toStdString(),
                  "The links at " + (top + "/" + pszTyped).toStdString() + " go round in a circle.");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }

    // The file chosen in the list gives back its own bytes.
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    const QString shown = QFile::decodeName("caf\xE9 \xFF.pdf");
    QModelIndex at;
    ASSERT_TRUE(WaitFor([&] {
        for (int row = 0; row < pView->model()->rowCount(); ++row)
            if (pView->model()->index(row, 0).data().toString() == shown)
                at = pView->model()->index(row, 0);
        return at.isValid();
    })) << "the file was never listed";
    emit pView->activated(at);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(dlg.selectedFiles().size(), 1);
    EXPECT_EQ(AfxBytesOfName(dlg.selectedFiles().constFirst()).toStdString(), bytes.toStdString());
    ::unlink(bytes.constData()); // the temporary folder's removal goes by names in UTF-8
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
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* pNewFolder = dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"));
    ASSERT_TRUE(WaitFor([&] { return RowNamed(*pView, "page 2000.pdf").isValid(); })) << "the folder was never listed";
    ASSERT_GT(RowOf(*pView, "link-to-Charts"), RowOf(*pView, "broken")) << "the details were not held";

    pNewFolder->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pNewFolder, Qt::Key_Space);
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
    EXPECT_TRUE(dlg.isVisible()) << "Enter closed the dialog";
    EXPECT_TRUE(QFileInfo(top + "/Charts 2027").isDir()) << "the folder was not renamed";
    EXPECT_FALSE(QFileInfo::exists(top + "/New Folder"));
    EXPECT_TRUE(WaitFor([&] { return pView->currentIndex().data().toString() == "Charts 2027"; }))
        << "the folder named is not chosen in the list";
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
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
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
        EXPECT_EQ(dlg.Folder().toStdString(), child.toStdString()) << "Enter did not go back in";
        EXPECT_TRUE(dlg.isVisible());
    }
}

TEST(COutputFileDialogTest, EveryFoldersRowsAreAsHighWhateverTheirFirstEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    // Folders whose first row is a folder, a file, a link to a folder, a broken link, files whose
    // details have not come, and a new folder whose name is being typed.
    struct Made {
        const char* pszFolder;
        std::vector<const char*> folders;
        std::vector<const char*> files;
        std::vector<std::pair<const char*, const char*>> links;
    };
    const Made made[] = {
        {"home", {"Charts", "Documents"}, {"notes.txt"}, {{"Charts", "link-to-Charts"}}},
        {"files", {}, {"page 1.pdf", "page 2.pdf"}, {}},
        {"links", {}, {"z.pdf"}, {{"..", "a link"}, {"nowhere", "b broken"}}},
        {"empty names", {}, {"a", "b"}, {}},
        {"named", {}, {"a.pdf", "b.pdf"}, {}},
    };
    for (const Made& each : made) {
        const QString folder = top + "/" + each.pszFolder;
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const char* pszName : each.folders)
            ASSERT_TRUE(QDir(folder).mkdir(pszName));
        for (const char* pszName : each.files)
            ASSERT_TRUE(QFile(folder + "/" + pszName).open(QIODevice::WriteOnly));
        for (const auto& [pszTarget, pszLink] : each.links)
            ASSERT_EQ(::symlink(pszTarget, QFile::encodeName(folder + "/" + pszLink).constData()), 0);
    }
    for (int n = 1; n <= 2000; ++n)
        ASSERT_TRUE(QFile(top + QStringLiteral("/files/page %1.pdf").arg(n + 2)).open(QIODevice::WriteOnly));
    COutputFileDialog dlg(nullptr, "files", top + "/page.pdf");
    ShowActive(dlg);
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    std::map<std::string, int> heights;
    for (const Made& each : made) {
        SCOPED_TRACE(each.pszFolder);
        const bool bDetailsHeld = std::string(each.pszFolder) == "empty names";
        const ListStepsHeld held(bDetailsHeld ? std::vector{KpFolderListStep::kDetails} : std::vector<KpFolderListStep>{});
        pName->setText(top + "/" + each.pszFolder);
        dlg.accept();
        ASSERT_TRUE(WaitFor([&] {
            const QModelIndex first = pView->model()->index(0, 0);
            return first.isValid() && (bDetailsHeld || !first.siblingAtColumn(CFolderListModel::kDate).data().toString().isEmpty());
        })) << "the folder was never listed";
        if (std::string(each.pszFolder) == "named") {
            dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"))->click();
            ASSERT_TRUE(WaitFor([&] { return NamingEditor(*pView) != nullptr; })) << "no editor opened";
            EXPECT_GE(pView->visualRect(RowNamed(*pView, "New Folder")).height(), NamingEditor(*pView)->sizeHint().height())
                << "the editor does not fit its row";
        }
        QApplication::processEvents();
        for (int row = 0; row < std::min(pView->model()->rowCount(), 5); ++row)
            heights[std::string(each.pszFolder) + " " + pView->model()->index(row, 0).data().toString().toStdString()] =
                pView->visualRect(pView->model()->index(row, 0)).height();
    }
    const int nHeight = heights.begin()->second;
    // At least a line of the font and an icon high.
    EXPECT_GE(nHeight, QFontMetrics(pView->font()).height());
    EXPECT_GE(nHeight, pView->iconSize().height());
    for (const auto& [row, height] : heights)
        EXPECT_EQ(height, nHeight) << row;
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
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(WaitFor([&] { return RowNamed(*pView, "page.pdf").isValid(); })) << "the folder was never listed";
    // Any reading of the folder from now on waits, as one of 300,000 files takes seconds.
    const ListStepsHeld held({KpFolderListStep::kRead});
    dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"))->click();
    QLineEdit* pEdit = NamingEditor(*pView);
    ASSERT_NE(pEdit, nullptr) << "the editor waited for the folder to be read again";
    EXPECT_EQ(dlg.focusWidget(), pEdit);
    // In its place among the folders.
    EXPECT_EQ(RowOf(*pView, "Charts"), 0);
    EXPECT_EQ(RowOf(*pView, "New Folder"), 1);
    QTest::keyClicks(pEdit, "Atlas");
    QTest::keyClick(pEdit, Qt::Key_Return);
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
    auto* pView = dlg.findChild<QTreeView*>(QStringLiteral("treeView"));
    dlg.findChild<QToolButton*>(QStringLiteral("newFolderButton"))->click();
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
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(QFileInfo(top + "/Atlas").isDir());
    EXPECT_TRUE(WaitFor([&] { return pView->currentIndex().data().toString() == "Atlas"; }));
}
