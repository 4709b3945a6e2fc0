#pragma once

// What the name's list tests share: a click sent where the window system would send it, and the
// print dialog run with a name typed until its list shows.

#include "platform/ui/impl/CFolderCompleter.h"
#include "tests/platform/ui/PrintDialogOutputFixture.h"

#include <QAbstractItemView>

#include <chrono>
#include <functional>

namespace name_list_test {

// A click where the window system sends it: to the window on top at that point of the screen.
inline void ClickAt(const QPoint& global)
{
    QWidget* pAt = QApplication::widgetAt(global);
    ASSERT_NE(pAt, nullptr);
    QTest::mouseClick(pAt->window()->windowHandle(), Qt::LeftButton, {}, pAt->window()->mapFromGlobal(global));
}

// Runs the print dialog with the name typed in its field; once the list shows its listing,
// fnShown is called with the dialog, the field and the list, and the dialog is cancelled after
// (when it is still up; a box or dialog opened over it is closed first).
inline void WithTheList(const QString& typed,
                        const std::function<void(QWidget&, QLineEdit&, QAbstractItemView&)>& fnShown)
{
    bool bTyped = false;
    bool bDone = false;
    // Only for a list that never shows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // A timer of its own, since one opened from fnShown runs inside the other's call.
    QTimer others;
    QObject::connect(&others, &QTimer::timeout, [] {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal != nullptr && qobject_cast<QPrintDialog*>(pModal) == nullptr)
            pModal->close();
    });
    others.start(10);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* pDialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (pDialog != nullptr && (bDone || std::chrono::steady_clock::now() > deadline)) {
            pDialog->reject();
            return;
        }
        auto* pName = pDialog != nullptr ? pDialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
        // Typed into the window in front, once the window system has made it so.
        if (pName == nullptr || !pName->isEnabled() || pName->completer() == nullptr || !pDialog->isActiveWindow())
            return;

        if (!bTyped) {
            pName->setFocus(); // as the user's click in it
            pName->clear();
            QTest::keyClicks(pName, typed);
            bTyped = true;
            return;
        }
        auto* pCompleter = dynamic_cast<CFolderCompleter*>(pName->completer());
        ASSERT_NE(pCompleter, nullptr);
        if (pCompleter->IsListing() || !pCompleter->popup()->isVisible())
            return;
        bDone = true;
        fnShown(*pDialog, *pName, *pCompleter->popup());
    });
    timer.start(10);
    CPrintDialog dlg(FALSE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(bDone) << "the list never showed";
}

} // namespace name_list_test
