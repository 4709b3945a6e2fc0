// The BUTTON class: push buttons (also owner-drawn), check boxes, radio buttons and group boxes.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CButton.h"
#include "platform/ui/impl/KpControlClasses.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

DWORD Type(const CWndImpl* p) { return p->m_dwStyle & BS_TYPEMASK; }
bool IsRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }

CWndImpl* ImplOf(QWidget* w) { return KpImplOf(w); }

// Owner-drawn buttons ask their parent to draw them (WM_DRAWITEM), on the pixels of the toolkit's
// paint under way (CWndImpl::PaintWidget).
bool DrawOwnerDrawn(CWndImpl* p)
{
    auto* b = qobject_cast<QAbstractButton*>(p->m_pWidget.data());
    if (b == nullptr)
        return false;
    const RECT rc{0, 0, b->width(), b->height()};
    UINT state = 0;
    if (b->isDown())
        state |= ODS_SELECTED;
    if (b->hasFocus())
        state |= ODS_FOCUS;
    if (!b->isEnabled())
        state |= ODS_DISABLED | ODS_GRAYED;
    HDC hdc = CreateSurfaceDC(p, nullptr);
    DRAWITEMSTRUCT dis{ODT_BUTTON, p->m_nID, 0, ODA_DRAWENTIRE, state, p->Handle(), hdc, rc, 0};
    if (CWndImpl* parent = p->ParentImpl())
        parent->Send(WM_DRAWITEM, p->m_nID, reinterpret_cast<LPARAM>(&dis));
    ::DeleteDC(hdc); // the record outlives its destruction until the event loop runs
    return true;
}

// The focus mark of a push button: every other pixel of a rectangle four pixels inside its edge
// inverted, as DrawFocusRect marks the button that Space and Enter act on. The pixels are the
// window's own, so at a device ratio other than 1 each dot is that many screen pixels wide.
void DrawFocusMark(QWidget* pButton)
{
    constexpr int kInset = 4;
    const QRect ring = pButton->rect().adjusted(kInset, kInset, -kInset, -kInset);
    if (ring.width() < 1 || ring.height() < 1)
        return;
    QPainter painter(pButton);
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    const auto dot = [&painter](int x, int y) {
        if (((x + y) & 1) == 0)
            painter.fillRect(QRect(x, y, 1, 1), Qt::black);
    };
    for (int x = ring.left(); x <= ring.right(); ++x) {
        dot(x, ring.top());
        if (ring.bottom() != ring.top())
            dot(x, ring.bottom());
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        dot(ring.left(), y);
        if (ring.right() != ring.left())
            dot(ring.right(), y);
    }
}

// Every kind of button widget: drawn by the toolkit with the parent's colours, or by the owner
// once the window carries BS_OWNERDRAW, whenever that style came (at creation or by ModifyStyle).
template <typename Button>
class KpButtonWidget : public Button {
public:
    using Button::Button;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        CWndImpl* p = ImplOf(this);
        if (p != nullptr && Type(p) == BS_OWNERDRAW) {
            QPoint offset;
            p->PaintWidget(e->region(), this->redirected(&offset));
            return;
        }
        if (p != nullptr) {
            const bool push = qobject_cast<QPushButton*>(this) != nullptr;
            KpApplyCtlColor(p, push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
            // The colours may have changed just now, after the toolkit filled the background.
            if (!push && this->autoFillBackground())
                QPainter(this).fillRect(this->rect(), this->palette().color(QPalette::Window));
        }
        Button::paintEvent(e);
        if (qobject_cast<QPushButton*>(this) != nullptr && this->hasFocus())
            DrawFocusMark(this);
    }
};

using KpPushButton = KpButtonWidget<QPushButton>;
using KpCheckBox = KpButtonWidget<QCheckBox>;
using KpRadioButton = KpButtonWidget<QRadioButton>;

// A group box as Windows draws it: an etched frame whose top runs through the middle of the
// caption, and the caption on the brush and in the colour the parent gives for statics
// (WM_CTLCOLORSTATIC). The inside stays transparent: the dialog's background shows.
class KpGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        KpCtlColors c{};
        c.text = ::GetSysColor(COLOR_BTNTEXT);
        c.solid = true;
        c.brush = ::GetSysColor(COLOR_BTNFACE);
        if (CWndImpl* p = ImplOf(this))
            KpAskCtlColor(p, WM_CTLCOLORSTATIC, &c);
        auto toQ = [](COLORREF v) { return QColor(GetRValue(v), GetGValue(v), GetBValue(v)); };
        QPainter painter(this);
        const QFontMetrics fm(font());
        const int top = fm.height() / 2 - 1;
        const int w = width(), h = height();
        const QColor shadow = toQ(::GetSysColor(COLOR_BTNSHADOW));
        const QColor light = toQ(::GetSysColor(COLOR_BTNHIGHLIGHT));
        painter.setPen(shadow);
        painter.drawRect(0, top, w - 2, h - top - 2);
        painter.setPen(light);
        painter.drawLine(1, top + 1, w - 3, top + 1);
        painter.drawLine(1, top + 1, 1, h - 3);
        painter.drawLine(0, h - 1, w - 1, h - 1);
        painter.drawLine(w - 1, top, w - 1, h - 1);
        const QString text = title();
        if (text.isEmpty())
            return;
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextShowMnemonic;
        const QRect label = fm.boundingRect(QRect(7, 0, std::max(0, w - 14), fm.height()), flags, text);
        if (c.solid)
            painter.fillRect(QRect(label.left() - 1, 0, label.width() + 2, fm.height() + 1), toQ(c.brush));
        painter.setPen(isEnabled() ? toQ(c.text) : toQ(::GetSysColor(COLOR_GRAYTEXT)));
        painter.drawText(label, flags, text);
    }
};

// The button's own state beside the toolkit's: BUTTON_BTNPRESSED of the Windows control (the
// mouse or space bar went down on it and has not come up).
bool Pressed(const CWndImpl* p) { return p->m_pWidget && p->m_pWidget->property("kpPressed").toBool(); }
void SetPressed(CWndImpl* p, bool b)
{
    if (p->m_pWidget)
        p->m_pWidget->setProperty("kpPressed", b);
}

class KpButtonClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CButton; }
    const char* Name() const override { return "Button"; }
    bool PaintsThroughMessages(const CWndImpl*) const override { return false; }
    bool PaintClient(CWndImpl* p) override { return DrawOwnerDrawn(p); }
    bool KeepsImage(const CWndImpl*) const override { return false; }

    QWidget* CreateWidget(DWORD dwStyle, const CString& strText, QWidget* pParent) override
    {
        const QString text = KpQ(strText);
        const DWORD t = dwStyle & BS_TYPEMASK;
        QAbstractButton* b = nullptr;
        if (t == BS_GROUPBOX) {
            auto* g = new KpGroupBox(text, pParent);
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            g->setFocusPolicy(Qt::NoFocus);
            return g;
        }
        if (IsCheck(t)) {
            auto* c = new KpCheckBox(text, pParent);
            c->setTristate(t == BS_3STATE || t == BS_AUTO3STATE);
            b = c;
        } else if (IsRadio(t)) {
            b = new KpRadioButton(text, pParent);
            b->setAutoExclusive(false);
        } else {
            auto* pb = new KpPushButton(text, pParent);
            pb->setAutoDefault(false);
            pb->setDefault(t == BS_DEFPUSHBUTTON);
            b = pb;
        }
        b->setFocusPolicy((dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        // WM_MOUSEMOVE with no mouse button held too, as every window gets it (hover tracking).
        b->setMouseTracking(true);
        return b;
    }

    // Presses and clicks come from the messages (WM_LBUTTONDOWN/UP, space bar), so that a
    // subclass sees and may change them: the toolkit widget does not see those events.
    bool OwnsInput(const CWndImpl* p, UINT message, WPARAM wParam) const override
    {
        if (Type(p) == BS_GROUPBOX)
            return false;
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_MOUSEMOVE: return true;
        case WM_KEYDOWN: return wParam == VK_SPACE || (IsRadio(Type(p)) && IsArrow(wParam));
        case WM_KEYUP: return wParam == VK_SPACE;
        default: return false;
        }
    }

    // The button's mouse and space-bar protocol, as the Windows button procedure has it.
    static LRESULT Press(CWndImpl* p, bool bMouse)
    {
        QPointer<CWndImpl> guard(p);
        if (bMouse) {
            KpSetCapture(p);
            if (guard.isNull() || !CWndImpl::IsLive(p))
                return 0;
            if (p->m_pWidget->focusPolicy() != Qt::NoFocus && !p->m_pWidget->hasFocus())
                p->Object()->SetFocus();
            if (guard.isNull() || !CWndImpl::IsLive(p))
                return 0;
        }
        SetPressed(p, true);
        p->Send(BM_SETSTATE, TRUE, 0);
        return 0;
    }

    static LRESULT Release(CWndImpl* p, bool bInside)
    {
        if (!Pressed(p))
            return 0;
        SetPressed(p, false);
        QPointer<CWndImpl> guard(p);
        const bool pushed = (p->Send(BM_GETSTATE) & BST_PUSHED) != 0;
        if (guard.isNull() || !CWndImpl::IsLive(p))
            return 0;
        if (!pushed) {
            if (KpCaptureImpl() == p)
                KpSetCapture(nullptr);
            return 0;
        }
        p->Send(BM_SETSTATE, FALSE, 0);
        if (guard.isNull() || !CWndImpl::IsLive(p))
            return 0;
        if (bInside) {
            const LRESULT check = p->Send(BM_GETCHECK);
            switch (Type(p)) {
            case BS_AUTOCHECKBOX: p->Send(BM_SETCHECK, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0); break;
            case BS_AUTO3STATE:
                p->Send(BM_SETCHECK, check == BST_INDETERMINATE ? BST_UNCHECKED : static_cast<WPARAM>(check + 1), 0);
                break;
            case BS_AUTORADIOBUTTON: CheckInGroup(p); break;
            default: break;
            }
        }
        if (guard.isNull() || !CWndImpl::IsLive(p))
            return 0;
        if (KpCaptureImpl() == p)
            KpSetCapture(nullptr);
        if (bInside && !guard.isNull() && CWndImpl::IsLive(p))
            p->NotifyParentCommand(BN_CLICKED);
        return 0;
    }

    // The dialog manager's default-button protocol: a push button with the focus looks like the
    // default button; when the focus leaves the push buttons, the dialog's default id gets it back.
    static void MoveDefault(CWndImpl* p, bool bFocus)
    {
        CWndImpl* dlg = p->ParentImpl();
        if (dlg == nullptr || !dlg->m_bDialog)
            return;
        const auto isPush = [](CWndImpl* c) {
            return (c->Send(WM_GETDLGCODE) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
        };
        if (!isPush(p))
            return;
        if (bFocus) {
            for (CWndImpl* c : dlg->Children())
                if (c != p && (c->Send(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON))
                    c->Send(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            p->Send(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            return;
        }
        CWndImpl* next = KpImplOf(QApplication::focusWidget());
        if (next != nullptr && next->ParentImpl() == dlg && isPush(next))
            return; // the next button takes the look itself
        if (static_cast<int>(p->m_nID) != dlg->m_nDefId)
            p->Send(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        for (CWndImpl* c : dlg->Children())
            if (static_cast<int>(c->m_nID) == dlg->m_nDefId && isPush(c))
                c->Send(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }

    // The radio buttons of q's group (from the sibling with WS_GROUP at or before q up to the
    // next one), q among them, in their order.
    static std::vector<CWndImpl*> RadioGroup(CWndImpl* q)
    {
        CWndImpl* parent = q->ParentImpl();
        if (parent == nullptr)
            return {q};
        const auto kids = parent->Children();
        auto it = std::find(kids.begin(), kids.end(), q);
        if (it == kids.end())
            return {q};
        auto first = it;
        while (first != kids.begin() && !((*first)->m_dwStyle & WS_GROUP))
            --first;
        std::vector<CWndImpl*> group;
        for (auto k = first; k != kids.end(); ++k) {
            if (k != first && ((*k)->m_dwStyle & WS_GROUP))
                break;
            if ((*k)->m_pClass == q->m_pClass && IsRadio(Type(*k)))
                group.push_back(*k);
        }
        return group;
    }

    // An automatic radio button clears the other radio buttons of its group.
    static void CheckInGroup(CWndImpl* q)
    {
        for (CWndImpl* k : RadioGroup(q))
            if (k != q)
                k->Send(BM_SETCHECK, BST_UNCHECKED, 0);
        q->Send(BM_SETCHECK, BST_CHECKED, 0);
    }

    // The tab key reaches a radio group at its checked button, or at its first one while none is
    // checked: the tab stop follows the check, as the dialog manager expects of radio buttons.
    static void MoveTabStop(CWndImpl* q)
    {
        const auto group = RadioGroup(q);
        const bool anyChecked = std::any_of(group.begin(), group.end(), [](CWndImpl* k) {
            const auto* b = qobject_cast<QAbstractButton*>(k->m_pWidget.data());
            return b != nullptr && b->isChecked();
        });
        for (CWndImpl* k : group) {
            const auto* b = qobject_cast<QAbstractButton*>(k->m_pWidget.data());
            const bool stop = b != nullptr && (anyChecked ? b->isChecked() : k == group.front());
            k->m_dwStyle = stop ? k->m_dwStyle | WS_TABSTOP : k->m_dwStyle & ~static_cast<DWORD>(WS_TABSTOP);
            if (k->m_pWidget)
                k->m_pWidget->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }

    // An arrow key on a radio button moves the focus to the next (Right, Down) or previous (Left,
    // Up) enabled radio button of its group, round at the ends; an automatic one is clicked there.
    static void ArrowInGroup(CWndImpl* p, UINT vk)
    {
        const auto group = RadioGroup(p);
        const auto n = static_cast<long>(group.size());
        const long at = std::find(group.begin(), group.end(), p) - group.begin();
        const bool back = vk == VK_LEFT || vk == VK_UP;
        for (long k = 1; k < n; ++k) {
            CWndImpl* next = group[static_cast<size_t>((at + (back ? n - k : k)) % n)];
            if (!next->m_pWidget || !next->m_pWidget->isEnabled() || next->m_pWidget->isHidden())
                continue;
            QPointer<CWndImpl> guard(next);
            next->Object()->SetFocus();
            if (!guard.isNull() && CWndImpl::IsLive(next) && Type(next) == BS_AUTORADIOBUTTON &&
                next->Send(BM_GETCHECK) != BST_CHECKED)
                next->Send(BM_CLICK);
            return;
        }
    }

    static bool IsArrow(WPARAM vk) { return vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN; }

    LRESULT Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* b = qobject_cast<QAbstractButton*>(p->m_pWidget.data());
        const DWORD t = Type(p);
        switch (message) {
        case BM_GETCHECK:
            if (b == nullptr || !(IsCheck(t) || IsRadio(t)))
                return BST_UNCHECKED;
            if (auto* c = qobject_cast<QCheckBox*>(b); c != nullptr && c->checkState() == Qt::PartiallyChecked)
                return BST_INDETERMINATE;
            return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        case BM_SETCHECK:
            if (b != nullptr && (IsCheck(t) || IsRadio(t))) {
                const QSignalBlocker block(b);
                if (auto* c = qobject_cast<QCheckBox*>(b);
                    c != nullptr && wParam == BST_INDETERMINATE && c->isTristate())
                    c->setCheckState(Qt::PartiallyChecked);
                else
                    b->setChecked(wParam == BST_CHECKED || wParam == BST_INDETERMINATE);
            }
            if (b != nullptr && IsRadio(t))
                MoveTabStop(p);
            return 0;
        case BM_GETSTATE: {
            LRESULT s = Proc(p, BM_GETCHECK, 0, 0);
            if (b != nullptr && b->isDown())
                s |= BST_PUSHED;
            if (p->m_pWidget->hasFocus())
                s |= BST_FOCUS;
            return s;
        }
        case BM_SETSTATE:
            if (b != nullptr)
                b->setDown(wParam != 0);
            return 0;
        case BM_SETSTYLE:
            p->m_dwStyle = (p->m_dwStyle & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
            if (auto* pb = qobject_cast<QPushButton*>(b))
                pb->setDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            if (lParam != 0)
                p->m_pWidget->update();
            return 0;
        case BM_CLICK:
            // A press and a release inside, through the window's own messages.
            if (p->m_pWidget->isEnabled()) {
                QPointer<CWndImpl> guard(p);
                p->Send(WM_LBUTTONDOWN, MK_LBUTTON, 0);
                if (!guard.isNull() && CWndImpl::IsLive(p))
                    p->Send(WM_LBUTTONUP, 0, 0);
            }
            return 0;
        case WM_LBUTTONDBLCLK:
            if ((p->m_dwStyle & BS_NOTIFY) || t == BS_RADIOBUTTON || t == BS_OWNERDRAW) {
                p->NotifyParentCommand(BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (t == BS_GROUPBOX)
                return 0;
            return Press(p, true);
        case WM_LBUTTONUP: {
            const QPoint pt(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
            return Release(p, p->m_pWidget->rect().contains(pt));
        }
        case WM_MOUSEMOVE:
            // Pressed and holding the capture: the face follows whether the pointer is inside.
            if (Pressed(p) && KpCaptureImpl() == p) {
                const QPoint pt(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
                const bool inside = p->m_pWidget->rect().contains(pt);
                if (b != nullptr && b->isDown() != inside)
                    p->Send(BM_SETSTATE, inside ? TRUE : FALSE, 0);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && t != BS_GROUPBOX && !(lParam & 0x40000000))
                return Press(p, false);
            if (IsRadio(t) && IsArrow(wParam)) {
                ArrowInGroup(p, static_cast<UINT>(wParam));
                return 0;
            }
            return KpWindowClass::Proc(p, message, wParam, lParam);
        case WM_KEYUP:
            if (wParam == VK_SPACE)
                return Release(p, true);
            return KpWindowClass::Proc(p, message, wParam, lParam);
        case WM_CAPTURECHANGED:
            if (Pressed(p)) {
                SetPressed(p, false);
                if (b != nullptr && b->isDown())
                    p->Send(BM_SETSTATE, FALSE, 0);
            }
            return 0;
        case WM_GETDLGCODE:
            if (IsRadio(t))
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (t == BS_DEFPUSHBUTTON)
                return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (t == BS_PUSHBUTTON)
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON;
        case WM_SETTEXT: {
            KpWindowClass::Proc(p, message, wParam, lParam);
            const QString text = KpQ(p->m_strText);
            if (b != nullptr)
                b->setText(text);
            else if (auto* g = qobject_cast<QGroupBox*>(p->m_pWidget.data()))
                g->setTitle(text);
            return TRUE;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            QPointer<CWndImpl> guard(p);
            // A space bar that went down here and loses the focus clicks nothing.
            if (message == WM_KILLFOCUS && Pressed(p) && KpCaptureImpl() != p) {
                SetPressed(p, false);
                p->Send(BM_SETSTATE, FALSE, 0);
                if (guard.isNull() || !CWndImpl::IsLive(p))
                    return 0;
            }
            MoveDefault(p, message == WM_SETFOCUS);
            if (!guard.isNull() && CWndImpl::IsLive(p) && (p->m_dwStyle & BS_NOTIFY))
                p->NotifyParentCommand(message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
            return 0;
        }
        case WM_PAINT: p->m_pWidget->update(); return 0;
        default: return KpWindowClass::Proc(p, message, wParam, lParam);
        }
    }
};

} // namespace

KpWindowClass* KpButtonClass()
{
    static KpButtonClassImpl cls;
    return &cls;
}

LRESULT KpCopyText(const QString& text, LPARAM lParam, WPARAM nMax)
{
    if (lParam == 0 || nMax == 0)
        return 0;
    const QByteArray u = text.toUtf8();
    const size_t n = std::min(static_cast<size_t>(u.size()), static_cast<size_t>(nMax) - 1);
    std::memcpy(reinterpret_cast<char*>(lParam), u.constData(), n);
    reinterpret_cast<char*>(lParam)[n] = '\0';
    return static_cast<LRESULT>(n);
}

bool KpAskCtlColor(CWndImpl* p, UINT nMessage, KpCtlColors* pOut)
{
    CWndImpl* parent = p->ParentImpl();
    if (parent == nullptr || parent->m_pWnd == nullptr)
        return false;
    // Asked while painting: the context only carries the answer, so it draws on nothing that shows.
    HDC hdc = ::CreateCompatibleDC(nullptr);
    CDC* pDC = CDC::FromHandle(hdc);
    pOut->textBefore = pDC->GetTextColor();
    auto hbr = reinterpret_cast<HBRUSH>(
        parent->Send(nMessage, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(p->Handle())));
    pOut->text = pDC->GetTextColor();
    pOut->bkMode = pDC->GetBkMode();
    ::DeleteDC(hdc);
    LOGBRUSH lb{};
    pOut->solid = hbr != nullptr && hbr != reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) &&
                  ::GetObject(hbr, sizeof(lb), &lb) != 0 && lb.lbStyle == BS_SOLID;
    pOut->brush = pOut->solid ? lb.lbColor : 0;
    return true;
}

void KpApplyCtlColor(CWndImpl* p, UINT nMessage)
{
    KpCtlColors c{};
    if (!KpAskCtlColor(p, nMessage, &c))
        return;
    QWidget* w = p->m_pWidget;
    QPalette pal = w->palette();
    auto toQ = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    // Push buttons keep the system's text colour (WM_CTLCOLORBTN only paints around them).
    if (nMessage != WM_CTLCOLORBTN && (c.text != c.textBefore || pal.color(QPalette::WindowText) != toQ(c.text))) {
        pal.setColor(QPalette::WindowText, toQ(c.text));
        // The mark of a check box or radio button is drawn in the text role: as on Windows, the
        // colour answer reaches only its label.
        if (!qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w))
            pal.setColor(QPalette::Text, toQ(c.text));
        pal.setColor(QPalette::ButtonText, toQ(c.text));
    }
    if (c.solid && (c.bkMode != TRANSPARENT || nMessage != WM_CTLCOLORBTN)) {
        pal.setColor(QPalette::Window, toQ(c.brush));
        pal.setColor(QPalette::Button, toQ(c.brush));
        if (nMessage == WM_CTLCOLOREDIT || nMessage == WM_CTLCOLORLISTBOX)
            pal.setColor(QPalette::Base, toQ(c.brush));
        if (!w->autoFillBackground())
            w->setAutoFillBackground(true);
    }
    if (pal != w->palette())
        w->setPalette(pal);
}
