// The print dialog's file dialog lists kinds, sizes and dates in the program's language (its
// words, month names and decimal mark), in columns wide enough for its header and its dates, every
// row as high whatever the folder's first entry; a name that is not UTF-8 is the very file listed.

#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/impl/CFolderListModel.h"

#include "tests/platform/ui/OutputFileDialogFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QTemporaryDir>
#include <QToolButton>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace output_file_dialog_test;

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
int ListedRow(COutputFileDialog& dlg, QTableView& view, const QString& name)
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
        auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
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
        // Neither the header nor the date is cut, and the name's column is the widest.
        const QHeaderView* pHeader = pView->horizontalHeader();
        const QFontMetrics metrics(pView->font());
        for (int column = 1; column <= 3; ++column) {
            SCOPED_TRACE(column);
            EXPECT_GE(pHeader->sectionSize(column), pHeader->sectionSizeHint(column));
            EXPECT_GT(pHeader->sectionSize(column), metrics.horizontalAdvance(text(column)));
            EXPECT_GT(pHeader->sectionSize(0), pHeader->sectionSize(column));
        }
    }
    LaInit(GetProgramDataPath("kovraplanetarium.la"), "", 0x0409);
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
    Settle(dlg);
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
        Settle(dlg);
        EXPECT_EQ(told.toStdString(),
                  "The links at " + (top + "/" + pszTyped).toStdString() + " go round in a circle.");
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_NE(dlg.result(), QDialog::Accepted);
    }

    // The file chosen in the list gives back its own bytes.
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    const QString shown = QFile::decodeName("caf\xE9 \xFF.pdf");
    QModelIndex at;
    ASSERT_TRUE(WaitFor([&] {
        for (int row = 0; row < pView->model()->rowCount(); ++row)
            if (pView->model()->index(row, 0).data().toString() == shown)
                at = pView->model()->index(row, 0);
        return at.isValid();
    })) << "the file was never listed";
    emit pView->activated(at);
    Settle(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(dlg.selectedFiles().size(), 1);
    EXPECT_EQ(AfxBytesOfName(dlg.selectedFiles().constFirst()).toStdString(), bytes.toStdString());
    ::unlink(bytes.constData()); // the temporary folder's removal goes by names in UTF-8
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
    Settle(dlg);
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    std::map<std::string, int> heights;
    for (const Made& each : made) {
        SCOPED_TRACE(each.pszFolder);
        const bool bDetailsHeld = std::string(each.pszFolder) == "empty names";
        const ListStepsHeld held(bDetailsHeld ? std::vector{KpFolderListStep::kDetails} : std::vector<KpFolderListStep>{});
        pName->setText(top + "/" + each.pszFolder);
        dlg.accept();
        Settle(dlg);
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
