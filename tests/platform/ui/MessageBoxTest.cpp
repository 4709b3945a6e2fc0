// The real message box: the icon each flag asks for, the button that answers, and whether the user
// closed it.

#include "platform/ui/MessageBox.h"

#include "platform/ui/CModalLoop.h"
#include "platform/ui/CWnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <functional>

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

TEST(MessageBox, ABoxEndsWithTheWindowThatOwnsIt)
{
    // A box open while its owner goes (the main window destroyed by a message that came meanwhile)
    // ends as its close box would end it, and stays neither on the screen nor in the program's way.
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(0, 0, 200, 100), nullptr, 0));
    owner.ShowWindow(SW_SHOW);
    bool bOpened = false;
    bool bStayed = false;
    QTimer destroyOwner;
    destroyOwner.setSingleShot(true);
    QObject::connect(&destroyOwner, &QTimer::timeout, [&] {
        bOpened = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        owner.DestroyWindow();
    });
    destroyOwner.start(0);
    // Only when the box outlived its owner: it is closed here, so that the test ends.
    QTimer closeLeftover;
    closeLeftover.setSingleShot(true);
    QObject::connect(&closeLeftover, &QTimer::timeout, [&] {
        if (QWidget* pBox = QApplication::activeModalWidget()) {
            bStayed = true;
            pBox->close();
        }
    });
    closeLeftover.start(3000);
    EXPECT_EQ(AfxShowMessageBox(&owner, "text", "caption", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_TRUE(bOpened);
    EXPECT_FALSE(bStayed);
    EXPECT_EQ(owner.m_hWnd, nullptr);
}

TEST(MessageBox, ItTellsWhetherTheUserClosedIt)
{
    // Whoever must know that the user read the box (a start that tells of a copy kept aside, and
    // forgets it once told) learns it: a box ended by the program, or never shown, was not read.
    bool bInnerAnswered = true;
    const struct {
        const char* name;
        std::function<void(QMessageBox& box, CWnd& owner)> fnWhileShown;
        bool bAnswered;
    } rows[] = {
        {"its button pressed", [](QMessageBox& box, CWnd&) { box.button(QMessageBox::Ok)->click(); }, true},
        {"Escape pressed",
         [](QMessageBox& box, CWnd&) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&box, &escape);
         },
         true},
        // A frame's close ends the box; one asked for while that close waits is never shown.
        {"ended by a frame's close",
         [&](QMessageBox&, CWnd& owner) {
             ASSERT_TRUE(CModalLoop::DeferClose(owner.m_hWnd));
             AfxShowMessageBox(nullptr, "unseen", "caption", MB_OK, &bInnerAnswered);
         },
         false},
        {"its owner destroyed", [](QMessageBox&, CWnd& owner) { owner.DestroyWindow(); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CWnd owner;
        ASSERT_TRUE(
            owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(0, 0, 200, 100), nullptr, 0));
        owner.ShowWindow(SW_SHOW);
        const QObject rowScope;
        QTimer::singleShot(0, &rowScope, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            row.fnWhileShown(*box, owner);
        });
        bool bAnswered = !row.bAnswered;
        AfxShowMessageBox(&owner, "text", "caption", MB_OK, &bAnswered);
        EXPECT_EQ(bAnswered, row.bAnswered);
        // The close that waited comes to the owner now.
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_FALSE(bInnerAnswered) << "a box asked for while a close waits is never shown";
}
