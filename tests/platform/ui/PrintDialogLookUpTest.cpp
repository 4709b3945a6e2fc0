// What the print dialog looks up off the window's thread never decides for the user: a dialog
// closed (Cancel, Escape, the window manager's close) while its name is looked at answers Cancel,
// whatever the look-up answers after; and the name's completer, whose listing may come at any moment, neither stands over another window nor
// takes a click or key meant for one, lists the folder a bare name lands in, and lists it in the
// file list's order. The look-ups are held by the tests' seam, so that the order of events is the
// test's.

#include "tests/common/WaitFor.h"
#include "tests/platform/ui/NameListFixture.h"
#include "tests/platform/ui/PathLookUpFixture.h"
#include "tests/platform/ui/WindowManagerClose.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QTemporaryDir>

using namespace name_list_test;
using namespace path_lookup_test;
using namespace print_dialog_test;

namespace {

// The completer's listings are known by this start of their key.
const std::string kListingKey = "folder list ";

QAbstractButton* PrintButton(QWidget* pDialog)
{
    auto* pButtons = pDialog->findChild<QDialogButtonBox*>();
    return pButtons != nullptr ? pButtons->button(QDialogButtonBox::Ok) : nullptr;
}

// A name pasted into the field, as one edit.
void Paste(QLineEdit& field, const QString& text)
{
    field.selectAll();
    field.insert(text);
}

} // namespace

TEST(PrintDialogLookUpTest, ADialogClosedWhileItsNameIsLookedAtAnswersCancel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    enum class By { Cancel, Escape, Close };
    struct Row {
        const char* name;
        const char* file;
        bool bMade; // it stands there: its look-up answers with a question
        By by;
    };
    const Row rows[] = {
        {"a new file, the window manager's close", "new.pdf", false, By::Close},
        {"a file that stands there, the window manager's close", "old.pdf", true, By::Close},
        {"a file that stands there, Cancel", "old.pdf", true, By::Cancel},
        {"a new file, Escape", "new.pdf", false, By::Escape},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = places.home + "/" + row.file;
        if (row.bMade)
            WriteFile(name, "mine");
        // The print's look-up of the name, held until the dialog is closed; never given up meanwhile.
        const CSteppedClock clock;
        CHeldLookUps held(QFile::encodeName(name).toStdString());
        bool bTyped = false;
        bool bClosed = false;
        bool bReleased = false;
        QDeadlineTimer hang(std::chrono::seconds(60));
        QString told;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* pModal = QApplication::activeModalWidget();
            if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
                told += pBox->text();
                QAbstractButton* pNo = pBox->button(QMessageBox::No);
                pNo != nullptr ? pNo->click() : pBox->accept();
            } else if (auto* pPrint = qobject_cast<QPrintDialog*>(pModal); pPrint != nullptr && !bTyped) {
                auto* pName = pPrint->findChild<QLineEdit*>(QStringLiteral("filename"));
                if (pName == nullptr || !pName->isEnabled())
                    return;
                pName->setText(name);
                bTyped = true;
                QMetaObject::invokeMethod(PrintButton(pPrint), &QAbstractButton::click, Qt::QueuedConnection);
            } else if (pPrint != nullptr && !bClosed && held.Held() == 1) {
                // On an X server the close comes as the window manager's does, through the window
                // system; elsewhere it is called.
                if (row.by == By::Cancel)
                    QTest::mouseClick(pPrint->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                                      Qt::LeftButton);
                else if (row.by == By::Escape)
                    QTest::keyClick(pPrint->windowHandle(), Qt::Key_Escape);
                else if (OnAnXServer())
                    ASSERT_TRUE(CloseAsTheWindowManagerDoes(*pPrint));
                else
                    pPrint->close();
                bClosed = true;
                hang = QDeadlineTimer(std::chrono::seconds(60));
            } else if (bClosed && !bReleased && (pPrint == nullptr || !pPrint->isVisible() || hang.hasExpired())) {
                held.Release(); // the answer comes once the dialog is gone, or would never
                bReleased = true;
            } else if (bReleased && !told.isEmpty() && pPrint != nullptr && pPrint->isVisible()) {
                pPrint->reject(); // it stayed after its box
            }
        });
        timer.start(10);
        CPrintDialog dlg(FALSE);
        const INT_PTR result = dlg.DoModal();
        if (dlg.GetPrinterDC() != nullptr)
            ::DeleteDC(dlg.GetPrinterDC());
        EXPECT_TRUE(bClosed);
        EXPECT_EQ(result, IDCANCEL) << "a closed dialog printed";
        EXPECT_EQ(told, "") << "a box came after the close";
        EXPECT_EQ(Kind(name), row.bMade ? "a file of 4 bytes" : "nothing");
    }
}

TEST(PrintDialogLookUpTest, TheCompletersListNeverTakesAClickOrKeyMeantForAnotherWindow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    // Names the typed ones are the start of, so that the list has them to offer: rows enough to
    // reach down past Print where it opens below the field.
    for (const char* end : {"old", "bak", "1", "2", "3", "4"})
        WriteFile(places.home + "/out.pdf." + end, "old");
    WriteFile(places.home + "/old.pdf", "mine");
    WriteFile(places.home + "/old.pdf.bak", "older");

    enum class Then { LoseTheKeyboard, ClickPrint, EnterWithTheList, EnterBeforeTheList };
    struct Row {
        const char* name;
        const char* file; // pasted in the home folder
        Then then;
        INT_PTR result;
    };
    const Row rows[] = {
        {"the field loses the keyboard before the list comes", "out.pdf", Then::LoseTheKeyboard, IDCANCEL},
        {"Print clicked with the list shown", "out.pdf", Then::ClickPrint, IDOK},
        {"Enter with the list shown", "out.pdf", Then::EnterWithTheList, IDOK},
        {"Enter before the list comes, then the question's Alt+Y", "old.pdf", Then::EnterBeforeTheList, IDOK},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString typed = places.home + "/" + row.file;
        CHeldLookUps held(kListingKey);
        CFolderCompleter* pCompleter = nullptr;
        bool bDone = false;           // what the row does is done
        bool bShownWith = false;      // the list showed before the click or Enter
        bool bShownOver = false;      // the list showed over another window, or once the field lost the keyboard
        bool bBoxTookKey = true;      // the question took the key sent to it
        bool bAsked = false;
        auto listShown = [&] { return pCompleter != nullptr && pCompleter->popup()->isVisible(); };
        auto listed = [&] {
            held.Release();
            EXPECT_TRUE(WaitFor([&] { return !pCompleter->IsListing(); }));
        };
        // The question, answered by a key sent to its window once the held listing has come.
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, [&] {
            auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (pBox == nullptr)
                return;
            bAsked = true;
            listed();
            bShownOver = bShownOver || listShown();
            QTest::keyClick(pBox->windowHandle(), Qt::Key_Y, Qt::AltModifier);
            // A mnemonic clicks its button a moment later, as it shows it pressed.
            if (!WaitFor([&] { return !pBox->isVisible(); })) {
                bBoxTookKey = false;
                pBox->button(QMessageBox::No)->click();
            }
        });
        boxes.start(10);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* pPrint = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (pPrint == nullptr)
                return;
            if (bDone) {
                // It stayed: once no look-up of its name is pending, Print shown enabled again.
                if (PrintButton(pPrint)->isEnabled())
                    pPrint->reject();
                return;
            }
            auto* pName = pPrint->findChild<QLineEdit*>(QStringLiteral("filename"));
            // The user clicks in the field of the window in front: the dialog's activation comes
            // through the window system, after its showing.
            if (pName == nullptr || !pName->isEnabled() || !pPrint->isActiveWindow())
                return;
            pCompleter = dynamic_cast<CFolderCompleter*>(pName->completer());
            ASSERT_NE(pCompleter, nullptr);
            pName->setFocus(); // as the user's click in it
            Paste(*pName, typed);
            bDone = true;
            switch (row.then) {
            case Then::LoseTheKeyboard:
                pPrint->findChild<QComboBox*>(QStringLiteral("printers"))->setFocus();
                listed();
                bShownOver = listShown();
                break;
            case Then::ClickPrint:
                listed();
                bShownWith = listShown();
                // The list, just below the field, must not be where the click lands.
                ClickAt(PrintButton(pPrint)->mapToGlobal(PrintButton(pPrint)->rect().center()));
                break;
            case Then::EnterWithTheList:
                listed();
                bShownWith = listShown();
                QTest::keyClick(pPrint->windowHandle(), Qt::Key_Return);
                break;
            case Then::EnterBeforeTheList:
                QTest::keyClick(pPrint->windowHandle(), Qt::Key_Return);
                break;
            }
        });
        timer.start(10);
        CPrintDialog dlg(FALSE);
        const INT_PTR result = dlg.DoModal();
        const std::string output = static_cast<LPCTSTR>(dlg.m_strOutput);
        if (dlg.GetPrinterDC() != nullptr)
            ::DeleteDC(dlg.GetPrinterDC());
        EXPECT_FALSE(bShownOver) << "the list showed over another window, or without the keyboard";
        if (row.then == Then::ClickPrint || row.then == Then::EnterWithTheList) {
            EXPECT_TRUE(bShownWith) << "the list did not show: the row shows nothing";
        }
        EXPECT_EQ(bAsked, row.then == Then::EnterBeforeTheList);
        EXPECT_TRUE(bBoxTookKey) << "the question did not take its key";
        EXPECT_EQ(result, row.result);
        if (row.result == IDOK) {
            EXPECT_EQ(output, QFile::encodeName(typed).toStdString()) << "not what the field holds";
        }
    }
}

TEST(PrintDialogLookUpTest, TheCompleterListsTheFolderANameLandsInInTheFileListsOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath("base");
    for (const char* folder : {"base/pages", "base/Charts", "base/list/z1"})
        ASSERT_TRUE(QDir().mkpath(dir.filePath(folder)));
    for (const char* file : {"base/page10", "base/page9", "base/Page2", "base/list/b10", "base/list/b9",
                             "base/list/a2", "base/list/A1"})
        WriteFile(dir.filePath(file), "");
    QWidget window;
    auto* pField = new QLineEdit(&window);
    auto* pCompleter = new CFolderCompleter(pField, [base] { return base; });
    pField->setCompleter(pCompleter);
    window.show();
    pField->setFocus();
    struct Row {
        const char* name;
        const char* typed;
        QStringList offered;
    };
    const Row rows[] = {
        {"a bare name, in the base folder", "pa", {"pages/", "Page2", "page9", "page10"}},
        {"in any case, as type-to-find finds it", "cha", {"Charts/"}},
        {"a folder's", "list/", {"list/z1/", "list/A1", "list/a2", "list/b9", "list/b10"}},
        {"a whole path", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString typed = *row.typed != '\0' ? QString::fromUtf8(row.typed) : base + "/list/b";
        const QStringList offered =
            *row.typed != '\0' ? row.offered : QStringList{base + "/list/b9", base + "/list/b10"};
        pField->clear();
        QTest::keyClicks(pField, typed);
        ASSERT_TRUE(WaitFor([&] { return !pCompleter->IsListing(); }));
        pCompleter->setCompletionPrefix(pField->text());
        QStringList got;
        for (int i = 0; pCompleter->setCurrentRow(i); ++i)
            got << pCompleter->currentCompletion();
        EXPECT_EQ(got.join(" | ").toStdString(), offered.join(" | ").toStdString());
    }
}
