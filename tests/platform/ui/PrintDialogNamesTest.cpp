// The print dialog's boxes show a name exactly as it is, as plain text, in a box no taller than the
// screen, and the whole name can be copied out of them; the "..." button's file dialog lists a
// folder without opening any of its files and goes on answering meanwhile.

#include "platform/core/CFileDescriptor.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/impl/CFolderListModel.h"
#include "platform/ui/impl/COutputFileDialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

QPrintDialog* ShownPrintDialog()
{
    auto* pDialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    auto* pName = pDialog != nullptr ? pDialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
    return pName != nullptr && pName->isEnabled() ? pDialog : nullptr;
}

// Runs the print dialog with `step` called every 10 ms while it shows; `step` ends it.
void RunPrintDialog(const std::function<void()>& step)
{
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, step);
    timer.start(10);
    CPrintDialog dlg(FALSE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// What a box showed, looked at as it showed.
struct SeenBox {
    bool bSeen = false;
    bool bPlain = false;
    QString shown;   // its text
    QString details; // its details
    bool bFits = false;       // no taller than its screen, details shown or not
    QString copied;           // the name selected in the text (or in the details) and copied
};

// The box's text as shown (a widget of the program's own: the toolkit's label cannot wrap a long
// word) and its details, as shown once asked for.
QTextEdit* ShownText(QMessageBox& box) { return box.findChild<QTextEdit*>(QStringLiteral("kp_msgbox_text")); }
QTextEdit* Details(QMessageBox& box)
{
    for (auto* pText : box.findChildren<QTextEdit*>())
        if (pText != ShownText(box))
            return pText;
    return nullptr;
}

// Selects `name` where the box shows it (its text, else its details) and copies it as a user
// would; the clipboard's text.
QString CopyName(QMessageBox& box, const QString& name)
{
    QApplication::clipboard()->clear();
    QTextEdit* pText = ShownText(box);
    if (pText == nullptr || !pText->toPlainText().contains(name))
        pText = Details(box);
    if (pText == nullptr)
        return {};
    const qsizetype at = pText->toPlainText().indexOf(name);
    QTextCursor cursor = pText->textCursor();
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + name.size()), QTextCursor::KeepAnchor);
    pText->setTextCursor(cursor);
    QTest::keySequence(pText, QKeySequence::Copy);
    return QApplication::clipboard()->text();
}

// Half of a character beyond U+FFFF, which shows as a box or garbage.
bool HasLoneSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

SeenBox Look(QMessageBox& box, const QString& name)
{
    SeenBox seen;
    seen.bSeen = true;
    const QTextEdit* pShown = ShownText(box);
    seen.bPlain = box.textFormat() == Qt::PlainText && pShown != nullptr &&
                  pShown->toPlainText() == box.text();
    seen.shown = pShown != nullptr ? pShown->toPlainText() : QString();
    seen.details = box.detailedText();
    const auto fits = [&box] {
        return box.frameGeometry().height() <= box.screen()->availableGeometry().height();
    };
    seen.bFits = fits();
    for (QAbstractButton* pButton : box.buttons())
        if (box.buttonRole(pButton) == QMessageBox::ActionRole) { // "Show Details..."
            pButton->click();
            QApplication::processEvents();
            seen.bFits = seen.bFits && fits();
        }
    seen.copied = CopyName(box, name);
    return seen;
}

} // namespace

TEST(PrintDialogNamesTest, ABoxShowsANameAsItIsAndNoTallerThanTheScreen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* name;
        QString file;         // in the test's folder
        bool bMade;           // the file stands there (the box asks to replace it; else it refuses)
        bool bShortened;      // the box shows it shortened, its details whole
    };
    const QString aboveBmp = QString(29, 'a') + QString::fromUcs4(U"\U0001F52D") + ".pdf"; // 30th unit a surrogate
    const Row rows[] = {
        {"a zero-width space and slashes", QStringLiteral("zero\u200Bwidth/out.pdf"), true, false},
        {"markup", QStringLiteral("<b>bold</b>.pdf"), true, false},
        {"a character beyond U+FFFF at the 30th place", aboveBmp, true, false},
        {"4,000 letters", QString(4000, 'x'), false, true},
        // Every other unit a surrogate: a cut anywhere may fall inside a character.
        {"2,000 characters beyond U+FFFF", QString::fromUcs4(std::u32string(2000, U'\U0001F52D').c_str()), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = dir.filePath(row.file);
        if (row.bMade) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(name).path()));
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        bool bTyped = false;
        SeenBox seen;
        RunPrintDialog([&] {
            if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = Look(*pBox, name);
                pBox->reject();
            } else if (QPrintDialog* pDialog = ShownPrintDialog(); pDialog != nullptr && bTyped) {
                if (seen.bSeen) // not while the name is looked at: a close then answers Cancel, with no box
                    pDialog->reject();
            } else if (pDialog != nullptr) {
                auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                pName->setText(name);
                bTyped = true;
                auto* pButtons = pDialog->findChild<QDialogButtonBox*>();
                QMetaObject::invokeMethod(pButtons->button(QDialogButtonBox::Ok), &QAbstractButton::click,
                                          Qt::QueuedConnection);
            }
        });
        ASSERT_TRUE(seen.bSeen) << "no box";
        EXPECT_TRUE(seen.bPlain) << "not as plain text";
        // A short name shows whole, unless the temporary folder's path makes its line wider than
        // the screen (its length and letters vary): either way the details hold it whole, and no
        // half of a character beyond U+FFFF shows.
        const bool bWhole = seen.shown.contains(name);
        if (row.bShortened) {
            EXPECT_FALSE(bWhole) << seen.shown.size() << " characters shown";
        }
        if (!bWhole) {
            EXPECT_TRUE(seen.details.contains(name)) << "the details do not hold the whole name";
        }
        EXPECT_FALSE(HasLoneSurrogate(seen.shown)) << "shown: " << seen.shown.toStdString();
        EXPECT_TRUE(seen.bFits) << "taller than the screen";
        EXPECT_EQ(seen.copied.toStdString(), name.toStdString()) << "what a copy gives";
    }
}

namespace {

// A file on which this test holds a write lease, as another program may: an open of it by anyone
// waits until the lease is given up. Its holder gives it up only once the user interface thread
// has answered a ping sent when the open began, or after a deadline only a thread held in that
// open reaches: the open is noted, and whether the window went on answering meanwhile.
class CLeasedFile {
public:
    explicit CLeasedFile(const QString& file) : m_file(QFile::encodeName(file).toStdString())
    {
        QFile made(file);
        ok = made.open(QIODevice::WriteOnly) && made.write("mine") == 4;
        made.close();
        m_fd.Reset(::open(m_file.c_str(), O_RDONLY | O_CLOEXEC));
        // Its break is told by a signal that is ignored unless handled; the holder asks instead.
        ok = ok && m_fd.Valid() && ::fcntl(m_fd.Get(), F_SETSIG, SIGURG) == 0 &&
             ::fcntl(m_fd.Get(), F_SETLEASE, F_WRLCK) == 0;
        m_thread = std::thread([this] { Hold(); });
    }
    ~CLeasedFile()
    {
        *m_pAlive = false;
        {
            const std::lock_guard lock(m_mutex);
            m_bEnd = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    CLeasedFile(const CLeasedFile&) = delete;
    CLeasedFile& operator=(const CLeasedFile&) = delete;

    bool ok = false;
    std::atomic<bool> bOpened{false};
    std::atomic<bool> bAnsweredMeanwhile{false};

private:
    void Hold()
    {
        std::unique_lock lock(m_mutex);
        while (!m_bEnd && ::fcntl(m_fd.Get(), F_GETLEASE) == F_WRLCK)
            m_changed.wait_for(lock, std::chrono::milliseconds(2));
        if (m_bEnd)
            return;
        bOpened = true;
        // The ping may be answered after this object is gone: it holds what it sets.
        const auto pAnswered = std::make_shared<std::atomic<bool>>(false);
        QMetaObject::invokeMethod(
            qApp,
            [this, pAnswered, pAlive = m_pAlive] {
                *pAnswered = true;
                if (*pAlive)
                    m_changed.notify_all();
            },
            Qt::QueuedConnection);
        m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return *pAnswered || m_bEnd; });
        bAnsweredMeanwhile = pAnswered->load();
        ::fcntl(m_fd.Get(), F_SETLEASE, F_UNLCK);
    }

    std::string m_file;
    CFileDescriptor m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bEnd = false;
    std::shared_ptr<std::atomic<bool>> m_pAlive = std::make_shared<std::atomic<bool>>(true);
    std::thread m_thread;
};

} // namespace

TEST(PrintDialogNamesTest, TheFileDialogListsAFolderWithoutOpeningItsFilesAndTheChoiceIsTheOutput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("listed");
    ASSERT_TRUE(QDir().mkpath(folder));
    bool bListed = false;
    QString chosen;
    {
        CLeasedFile leased(folder + "/leased");
        ASSERT_TRUE(leased.ok);

        // The folder's name in the name field, then "...": its file dialog stays until its list
        // has the leased file (the deadline is only for a list that never comes), a name is chosen
        // there, and the print dialog is cancelled once the choice is in its name field.
        enum class Stage { Type, Browse, Chose };
        Stage stage = Stage::Type;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        RunPrintDialog([&] {
            QWidget* pModal = QApplication::activeModalWidget();
            if (auto* pFiles = dynamic_cast<COutputFileDialog*>(pModal)) {
                auto* pView = pFiles->findChild<QTableView*>(QStringLiteral("fileList"));
                auto* pModel = pView != nullptr ? dynamic_cast<CFolderListModel*>(pView->model()) : nullptr;
                bListed = pModel != nullptr && pModel->Folder() == folder && pModel->IndexOf("leased").isValid();
                if (!bListed && std::chrono::steady_clock::now() < deadline)
                    return;
                // Typed into its name field, which has the focus by now, and its Save button.
                pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(folder + "/chosen.pdf");
                static_cast<QDialog*>(pFiles)->accept(); // as its Save button does
                stage = Stage::Chose;
            } else if (QPrintDialog* pDialog = ShownPrintDialog()) {
                auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                if (stage == Stage::Type) {
                    pName->setText(folder + "/");
                    stage = Stage::Browse;
                    QMetaObject::invokeMethod(pDialog->findChild<QToolButton*>(QStringLiteral("fileBrowser")),
                                              &QAbstractButton::click, Qt::QueuedConnection);
                } else if (stage == Stage::Chose) {
                    chosen = pName->text();
                    pDialog->reject();
                }
            }
        });
        EXPECT_FALSE(leased.bOpened) << "the file dialog opened a file it listed";
        EXPECT_FALSE(leased.bOpened && !leased.bAnsweredMeanwhile)
            << "the window stopped answering while a file of the folder was opened";
    }
    EXPECT_TRUE(bListed) << "the file dialog did not list the folder";
    EXPECT_EQ(chosen.toStdString(), (folder + "/chosen.pdf").toStdString());
}

namespace {

// Counts the rows a list asks the size of.
class CCountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++nAsked;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int nAsked = 0;
};

} // namespace

TEST(PrintDialogNamesTest, TheFileDialogsListOfAFolderSizesItsRowsAlike)
{
    // Sizing each row of a folder of 100,000 files by its text held the window for seconds; the
    // list of the file dialog's name field for a folder of 3,000 shows whether rows are sized one
    // by one (each layout of the list then asks for every row).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("many");
    ASSERT_TRUE(QDir().mkpath(folder));
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(folder + QStringLiteral("/f%1.txt").arg(i, 4, 10, QChar('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        enum class Stage { Open, Browsed, Typed, Done };
        Stage stage = Stage::Open;
        CCountingDelegate* pCounted = nullptr;
        QListView* pList = nullptr;
        int nAsked = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // Types the folder into the file dialog's name field, its list counted.
        const auto type = [&](QWidget& dialog, const QString& field) {
            auto* pName = dialog.findChild<QLineEdit*>(field);
            pList = qobject_cast<QListView*>(pName->completer()->popup());
            ASSERT_NE(pList, nullptr);
            pCounted = new CCountingDelegate(pList);
            pList->setItemDelegate(pCounted);
            pName->clear();
            QTest::keyClicks(pName, folder + "/");
            stage = Stage::Typed;
        };
        RunPrintDialog([&] {
            auto* pFiles = dynamic_cast<COutputFileDialog*>(QApplication::activeModalWidget());
            QPrintDialog* pDialog = ShownPrintDialog();
            if (stage == Stage::Open && pDialog != nullptr) {
                QMetaObject::invokeMethod(pDialog->findChild<QToolButton*>(QStringLiteral("fileBrowser")),
                                          &QAbstractButton::click, Qt::QueuedConnection);
                stage = Stage::Browsed;
            } else if (stage == Stage::Browsed && pFiles != nullptr) {
                type(*pFiles, QStringLiteral("fileNameEdit"));
            } else if (stage == Stage::Typed) {
                // Until the list shows every file, laid out (the deadline is for a list that never does).
                const QModelIndex last = pList->model()->index(kFiles - 1, 0, pList->rootIndex());
                if (!(pList->isVisible() && last.isValid() && pList->visualRect(last).isValid()) &&
                    std::chrono::steady_clock::now() < deadline)
                    return;
                nAsked = pCounted->nAsked;
                stage = Stage::Done;
                if (pFiles != nullptr)
                    pFiles->reject();
            } else if (stage == Stage::Done && pDialog != nullptr) {
                pDialog->reject();
            }
        });
        EXPECT_LT(nAsked, kFiles / 3) << "rows sized one by one";
        EXPECT_GT(nAsked, 0) << "the list was not laid out";
    }
}
