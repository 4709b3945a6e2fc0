// Idle means idle: once a window has painted, nothing repaints it while nothing happens. Painting
// a control that asks its parent for colours, or an owner-drawn button, must not schedule the next
// paint.

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <map>

namespace {

// Counts the paint events of every widget in the application.
class PaintCounter : public QObject {
public:
    // A filter on the application object sees the events of the widgets before they are delivered,
    // so no widget needs to know that it is being counted.
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int total = 0;
    std::map<QString, int> byClass;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++total;
            ++byClass[QString::fromUtf8(o->metaObject()->className())];
        }
        // Returning false passes the event on. Returning true would swallow the paint and change
        // what is being measured.
        return false;
    }
};

class CColourHost : public CWnd {
public:
    // Must live as long as the window, since its handle is given to each control that asks for
    // colours.
    CBrush brush;
    CColourHost() { brush.CreateSolidBrush(RGB(20, 40, 60)); }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd*, UINT)
    {
        pDC->SetTextColor(RGB(250, 250, 0));
        return static_cast<HBRUSH>(brush.m_hObject);
    }
    afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT p)
    {
        CDC::FromHandle(p->hDC)->FillSolidRect(&p->rcItem, RGB(0, 128, 0));
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourHost, CWnd)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

int PaintsDuring(PaintCounter& counter, int ms)
{
    // The total keeps running, so the result is the difference over this period. The counts by
    // class start afresh, which makes Describe() cover the same period.
    const int before = counter.total;
    counter.byClass.clear();
    QElapsedTimer t;
    t.start();
    // Waiting in short steps keeps the event loop running, so paints that were scheduled are
    // delivered and counted.
    while (t.elapsed() < ms)
        QTest::qWait(10);
    return counter.total - before;
}

// Builds a failure message such as "QLabel=3 QWidget=1 ", which names the kinds of widget that
// kept painting.
std::string Describe(const PaintCounter& c)
{
    std::string s;
    for (const auto& [name, n] : c.byClass)
        s += name.toStdString() + "=" + std::to_string(n) + " ";
    return s;
}

// Puts controls that ask for colours and an owner-drawn button into one window. If answering such
// a request scheduled another paint, the paints would go on without end and show up in the quiet
// second.
TEST(IdleTest, AWindowOfColouredControlsDoesNotRepaintWhileIdle)
{
    CColourHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "idle", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    CStatic label;
    ASSERT_TRUE(label.Create("Coloured label", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 150, 30), &host, 1));
    CButton check, radio, push, owner, group;
    ASSERT_TRUE(group.Create("Group", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, CRect(160, 10, 390, 120), &host, 2));
    ASSERT_TRUE(check.Create("Check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(170, 30, 300, 50), &host, 3));
    ASSERT_TRUE(radio.Create("Radio", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(170, 60, 300, 80), &host, 4));
    ASSERT_TRUE(push.Create("Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 40, 100, 65), &host, 5));
    ASSERT_TRUE(owner.Create("Owner", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 70, 100, 95), &host, 6));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, CRect(10, 100, 150, 120), &host, 7));
    edit.SetWindowText("read only");
    CListBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 130, 150, 200), &host, 8));
    list.AddString("one");
    host.ShowWindow(SW_SHOW);

    PaintCounter counter;
    PaintsDuring(counter, 200); // the first paints
    // Shows that the counter does see paints; otherwise the zero expected next would prove
    // nothing.
    EXPECT_GT(counter.total, 0);
    EXPECT_EQ(PaintsDuring(counter, 1000), 0) << Describe(counter);
    host.DestroyWindow();
}

// The same measurement with a plain parent that has no colour or drawing handlers, so repainting
// here would come from the window and its label alone.
TEST(IdleTest, ADialogDoesNotRepaintWhileIdle)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "idle", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CStatic label;
    ASSERT_TRUE(label.Create("Plain label", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 10, 150, 30), &host, 1));
    host.ShowWindow(SW_SHOW);
    PaintCounter counter;
    // The first paints fall into this period and the result is dropped, so they do not count
    // against the idle second.
    PaintsDuring(counter, 200);
    EXPECT_EQ(PaintsDuring(counter, 1000), 0) << Describe(counter);
    host.DestroyWindow();
}

} // namespace
