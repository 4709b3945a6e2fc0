// What the print dialog's file dialog marks in its list: a file's row stays marked only while the
// name field names it, so that a name typed over leaves no file looking chosen; and a row chosen
// shows as one highlight, its name cell drawing no focus frame of its own inside it.

#include "tests/platform/ui/OutputFileDialogFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <string>

using namespace output_file_dialog_test;

TEST(COutputFileDialogTest, ANameTypedOverLeavesNoRowMarkedForTheFileItNamedBefore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(top).mkpath("sub"));
    for (const char* pszName : {"old.pdf", "other.pdf"})
        ASSERT_TRUE(QFile(top + "/" + pszName).open(QIODevice::WriteOnly));
    struct Row {
        const char* name;
        std::function<void(QTableView&, QLineEdit&)> fnMark; // marks other.pdf's row, or leaves old.pdf's
        std::function<void(QLineEdit&)> fnType;
        const char* marked; // the row marked after, "" for none
    };
    const Row rows[] = {
        {"the name offered typed over", [](QTableView&, QLineEdit&) {},
         [](QLineEdit& name) { QTest::keyClicks(&name, "new"); }, ""},
        {"a name chosen in the list typed on",
         [](QTableView& view, QLineEdit&) {
             view.setFocus(Qt::MouseFocusReason);
             view.selectionModel()->setCurrentIndex(RowNamed(view, "other.pdf"), QItemSelectionModel::ClearAndSelect |
                                                                                    QItemSelectionModel::Rows);
         },
         [](QLineEdit& name) {
             name.setFocus(Qt::MouseFocusReason);
             name.end(false);
             QTest::keyClicks(&name, "x");
         },
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        COutputFileDialog dlg(nullptr, "files", top + "/old.pdf");
        auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
        auto* pName = dlg.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ShowActive(dlg);
        Settle(dlg);
        const auto marked = [&] {
            const QModelIndexList rows = pView->selectionModel()->selectedRows();
            return rows.size() == 1 ? rows.front().data().toString().toStdString() : std::string();
        };
        ASSERT_TRUE(WaitFor([&] { return marked() == "old.pdf"; })) << "the file offered was never marked";
        row.fnMark(*pView, *pName);
        row.fnType(*pName);
        EXPECT_EQ(marked(), row.marked) << "the name reads " << pName->text().toStdString();
        dlg.reject();
    }
}

TEST(COutputFileDialogTest, ARowChosenShowsOneHighlightWithNoFocusFrameInside)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString top = QDir(dir.path()).canonicalPath();
    for (const char* pszName : {"a.pdf", "b.pdf"})
        ASSERT_TRUE(QFile(top + "/" + pszName).open(QIODevice::WriteOnly));
    COutputFileDialog dlg(nullptr, "files", top + "/a.pdf");
    auto* pView = dlg.findChild<QTableView*>(QStringLiteral("fileList"));
    ShowActive(dlg);
    Settle(dlg);
    ASSERT_TRUE(WaitFor([&] { return RowNamed(*pView, "b.pdf").isValid(); })) << "the folder was never listed";
    // The list reached by Tab, where the desktops show the keyboard's focus; a.pdf chosen, the
    // focus on its name.
    pView->setFocus(Qt::TabFocusReason);
    const QModelIndex chosen = RowNamed(*pView, "a.pdf");
    pView->selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const QRect rowRect = pView->visualRect(chosen).united(pView->visualRect(chosen.siblingAtColumn(
                                                              pView->model()->columnCount() - 1)));
    const auto rowImage = [&] {
        pView->viewport()->repaint();
        return pView->viewport()->grab(rowRect).toImage();
    };
    const QImage withFocus = rowImage();
    // The same row chosen with the focus on another row: the highlight alone.
    pView->selectionModel()->setCurrentIndex(RowNamed(*pView, "b.pdf"), QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(pView->selectionModel()->isRowSelected(chosen.row(), chosen.parent()));
    const QImage highlightAlone = rowImage();
    EXPECT_TRUE(withFocus == highlightAlone) << "the chosen row draws a frame of its own inside its highlight";
    dlg.reject();
}
