// The name's list in the print dialog as the user meets it: it stands over no control a click may
// be meant for, shows whole rows, each the entry's name, and one click on a row takes it.

#include "tests/common/WaitFor.h"
#include "tests/platform/ui/NameListFixture.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTemporaryDir>

using namespace name_list_test;
using namespace print_dialog_test;

namespace {

QRect GlobalRect(const QWidget& widget) { return {widget.mapToGlobal(QPoint(0, 0)), widget.size()}; }

// The controls of the dialog a user may click: whatever a click gives the keyboard to, and buttons.
std::vector<QWidget*> Controls(const QWidget& dialog, const QWidget& field)
{
    std::vector<QWidget*> controls;
    for (QWidget* pWidget : dialog.findChildren<QWidget*>()) {
        if (pWidget != &field && !pWidget->isWindow() && pWidget->isVisible() && pWidget->isEnabled() &&
            !pWidget->isAncestorOf(&field) &&
            ((pWidget->focusPolicy() & Qt::ClickFocus) != 0 || qobject_cast<QAbstractButton*>(pWidget) != nullptr ||
             qobject_cast<QTabBar*>(pWidget) != nullptr))
            controls.push_back(pWidget);
    }
    return controls;
}

// What the list shows in a row.
QString Shown(const QAbstractItemView& list, const QModelIndex& index)
{
    const auto* pDelegate = qobject_cast<const QStyledItemDelegate*>(list.itemDelegateForIndex(index));
    return pDelegate != nullptr ? pDelegate->displayText(index.data(), list.locale()) : index.data().toString();
}

} // namespace

TEST(CFolderCompleterTest, TheListStandsOverNoControlAndShowsWholeRowsOfNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    // A deep folder, whose whole path is far wider than the field, and more names than rows.
    const QString deep = places.home + "/" + QString("star charts of the northern sky/").repeated(4);
    ASSERT_TRUE(QDir().mkpath(deep + "Charts"));
    for (int i = 10; i < 40; ++i)
        WriteFile(deep + QString("chart %1.pdf").arg(i), "");

    WithTheList(deep + "c", [&](QWidget& dialog, QLineEdit& field, QAbstractItemView& list) {
        const QRect at = list.frameGeometry();
        for (QWidget* pControl : Controls(dialog, field)) {
            EXPECT_FALSE(at.intersects(GlobalRect(*pControl)))
                << "the list stands over " << pControl->metaObject()->className() << " \""
                << pControl->objectName().toStdString() << "\"";
        }
        // Whole rows: the list's height holds a whole number of them.
        const int rowHeight = list.sizeHintForRow(0);
        ASSERT_GT(rowHeight, 0);
        EXPECT_GE(list.viewport()->height(), rowHeight) << "not one row shows";
        EXPECT_EQ(list.viewport()->height() % rowHeight, 0) << "a row is cut";
        // Each row shows the entry's name, whole; the first is the folder.
        const QModelIndex first = list.indexAt(QPoint(1, 1));
        ASSERT_TRUE(first.isValid());
        EXPECT_EQ(Shown(list, first).toStdString(), "Charts/");
        for (QModelIndex index = first; index.isValid() && list.viewport()->rect().contains(list.visualRect(index));
             index = index.siblingAtRow(index.row() + 1)) {
            SCOPED_TRACE(index.data().toString().toStdString());
            const QString shown = Shown(list, index);
            EXPECT_EQ((deep + shown).toStdString(), index.data().toString().toStdString());
            EXPECT_LE(list.fontMetrics().horizontalAdvance(shown), list.visualRect(index).width()) << "cut";
        }

        // A click on Properties where the list stood over it before reaches it.
        auto* pProperties = dialog.findChild<QAbstractButton*>(QStringLiteral("properties"));
        ASSERT_NE(pProperties, nullptr);
        ASSERT_TRUE(pProperties->isVisible() && pProperties->isEnabled());
        bool bPressed = false;
        const QMetaObject::Connection pressed = QObject::connect(pProperties, &QAbstractButton::pressed,
                                                                 [&] { bPressed = true; });
        ClickAt(pProperties->mapToGlobal(QPoint(3, pProperties->height() - 3)));
        QObject::disconnect(pressed);
        EXPECT_TRUE(bPressed) << "the click on Properties did not reach it";
    });
}

TEST(CFolderCompleterTest, OneClickOnARowTakesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPlaces places(dir.path());
    ASSERT_TRUE(places.ok);
    ASSERT_TRUE(QDir().mkpath(places.home + "/Charts"));
    WriteFile(places.home + "/Charts/moon.pdf", "");
    WriteFile(places.home + "/chart.pdf", "");
    struct Row {
        const char* name;
        const char* row; // the row clicked
        bool bFolder;    // a folder's row lists its entries next
    };
    const Row rows[] = {
        {"a file's row", "chart.pdf", false},
        {"a folder's row", "Charts/", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WithTheList(places.home + "/c", [&](QWidget&, QLineEdit& field, QAbstractItemView& list) {
            const QModelIndexList found = list.model()->match(list.model()->index(0, 0), Qt::DisplayRole,
                                                              places.home + "/" + row.row, 1, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            ClickAt(list.viewport()->mapToGlobal(list.visualRect(found.front()).center()));
            // At once: no second click, no key.
            ASSERT_EQ(field.text().toStdString(), (places.home + "/" + row.row).toStdString());
            if (row.bFolder) {
                EXPECT_TRUE(WaitFor([&] { return list.isVisible() && list.model()->rowCount() == 1; }))
                    << "the folder's entries are not listed next";
                EXPECT_EQ(list.model()->index(0, 0).data().toString().toStdString(),
                          (places.home + "/Charts/moon.pdf").toStdString());
            } else {
                EXPECT_FALSE(list.isVisible()) << "the list stayed";
            }
        });
    }
}
