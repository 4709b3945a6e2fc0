// The real message box: the icon each flag asks for, and the button that answers.

#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

TEST(MessageBox, EachIconFlagShowsItsIcon)
{
    const struct {
        const char* name;
        UINT nFlag;
        QMessageBox::Icon icon;
    } rows[] = {
        {"none", 0, QMessageBox::NoIcon},
        {"error", MB_ICONERROR, QMessageBox::Critical},
        {"question", MB_ICONQUESTION, QMessageBox::Question},
        {"warning", MB_ICONWARNING, QMessageBox::Warning},
        {"information", MB_ICONINFORMATION, QMessageBox::Information},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QMessageBox::Icon shown = static_cast<QMessageBox::Icon>(-1);
        // The answer goes with this row: a box that never showed must not leave it to a later test.
        const QObject rowScope;
        QTimer::singleShot(0, &rowScope, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(IDOK, AfxMessageBox("text", MB_OK | row.nFlag));
        EXPECT_EQ(row.icon, shown);
    }
}
