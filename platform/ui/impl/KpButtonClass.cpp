// The BUTTON class: push buttons (also owner-drawn), check boxes, radio buttons and group boxes.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CButton.h"
#include "platform/ui/impl/KpControlClasses.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

namespace {

DWORD Type(const CWndImpl* p) { return p->m_dwStyle & BS_TYPEMASK; }
bool IsRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }

CWndImpl* ImplOf(QWidget* w) { return KpImplOf(w); }

// A push button that asks its parent to draw it when it carries the owner-draw style.
class KpPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        CWndImpl* p = ImplOf(this);
        if (p == nullptr || Type(p) != BS_OWNERDRAW) {
            if (p != nullptr)
                KpApplyCtlColor(p, WM_CTLCOLORBTN);
            QPushButton::paintEvent(e);
            return;
        }
        QImage* image = p->GetSurfaceImage();
        RECT rc{0, 0, width(), height()};
        HDC hdc = CreateSurfaceDC(p, nullptr);
        UINT state = 0;
        if (isDown())
            state |= ODS_SELECTED;
        if (hasFocus())
            state |= ODS_FOCUS;
        if (!isEnabled())
            state |= ODS_DISABLED | ODS_GRAYED;
        DRAWITEMSTRUCT dis{ODT_BUTTON, p->m_nID, 0, ODA_DRAWENTIRE, state, p->Handle(), hdc, rc, 0};
        QPointer<QWidget> guard(this);
        if (CWndImpl* parent = p->ParentImpl())
            parent->Send(WM_DRAWITEM, p->m_nID, reinterpret_cast<LPARAM>(&dis));
        ::DeleteDC(hdc);
        if (guard.isNull() || !CWndImpl::IsLive(p))
            return;
        QPainter painter(this);
        painter.drawImage(0, 0, *image);
    }
};

using KpCheckBox = KpCtlColoured<QCheckBox>;
using KpRadioButton = KpCtlColoured<QRadioButton>;

class KpButtonClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CButton; }
    const char* Name() const override { return "Button"; }
    bool PaintsThroughMessages(const CWndImpl*) const override { return false; }

    QWidget* CreateWidget(DWORD dwStyle, const CString& strText, QWidget* pParent) override
    {
        const QString text = KpQ(strText);
        const DWORD t = dwStyle & BS_TYPEMASK;
        QAbstractButton* b = nullptr;
        if (t == BS_GROUPBOX) {
            auto* g = new QGroupBox(text, pParent);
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
        return b;
    }

    void Connect(CWndImpl* p) override
    {
        auto* b = qobject_cast<QAbstractButton*>(p->m_pWidget.data());
        if (b == nullptr)
            return;
        const HWND h = p->Handle();
        // Plain check boxes and radio buttons change only when the program says so.
        if (Type(p) == BS_CHECKBOX || Type(p) == BS_RADIOBUTTON || Type(p) == BS_3STATE) {
            QObject::connect(b, &QAbstractButton::clicked, b, [h, b](bool) {
                if (CWndImpl* q = CWndImpl::FromHandle(h)) {
                    const QSignalBlocker block(b);
                    b->setChecked(!b->isChecked());
                    (void)q;
                }
            });
        }
        QObject::connect(b, &QAbstractButton::clicked, b, [h](bool) {
            CWndImpl* q = CWndImpl::FromHandle(h);
            if (q == nullptr)
                return;
            if (Type(q) == BS_AUTORADIOBUTTON)
                CheckInGroup(q);
            q->NotifyParentCommand(BN_CLICKED);
        });
    }

    // The dialog manager's default-button protocol: a push button with the focus looks like the
    // default button; when the focus leaves the push buttons, the dialog's default id gets it back.
    static void MoveDefault(CWndImpl* p, bool bFocus)
    {
        CWndImpl* dlg = p->ParentImpl();
        if (dlg == nullptr || !dlg->m_bDialog)
            return;
        const auto isPush = [](CWndImpl* c) { return (c->Send(WM_GETDLGCODE) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; };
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

    // An automatic radio button clears the other radio buttons of its group.
    static void CheckInGroup(CWndImpl* q)
    {
        CWndImpl* parent = q->ParentImpl();
        if (parent == nullptr)
            return;
        const auto kids = parent->Children();
        auto it = std::find(kids.begin(), kids.end(), q);
        if (it == kids.end())
            return;
        auto first = it;
        while (first != kids.begin() && !((*first)->m_dwStyle & WS_GROUP))
            --first;
        for (auto k = first; k != kids.end(); ++k) {
            if (k != first && ((*k)->m_dwStyle & WS_GROUP))
                break;
            if (*k != q && (*k)->m_pClass == q->m_pClass && IsRadio(Type(*k)))
                (*k)->Send(BM_SETCHECK, BST_UNCHECKED, 0);
        }
        q->Send(BM_SETCHECK, BST_CHECKED, 0);
    }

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
                if (auto* c = qobject_cast<QCheckBox*>(b); c != nullptr && wParam == BST_INDETERMINATE && c->isTristate())
                    c->setCheckState(Qt::PartiallyChecked);
                else
                    b->setChecked(wParam == BST_CHECKED || wParam == BST_INDETERMINATE);
            }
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
            if (b != nullptr && b->isEnabled())
                b->click();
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
            MoveDefault(p, message == WM_SETFOCUS);
            if (!guard.isNull() && CWndImpl::IsLive(p) && (p->m_dwStyle & 0x4000)) // BS_NOTIFY
                p->NotifyParentCommand(message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
            return 0;
        }
        case WM_PAINT:
            p->m_pWidget->update();
            return 0;
        default:
            return KpWindowClass::Proc(p, message, wParam, lParam);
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

void KpApplyCtlColor(CWndImpl* p, UINT nMessage)
{
    CWndImpl* parent = p->ParentImpl();
    if (parent == nullptr || parent->m_pWnd == nullptr)
        return;
    HDC hdc = CreateSurfaceDC(p, nullptr);
    CDC* pDC = CDC::FromHandle(hdc);
    const COLORREF before = pDC->GetTextColor();
    auto hbr = reinterpret_cast<HBRUSH>(parent->Send(nMessage, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(p->Handle())));
    const COLORREF text = pDC->GetTextColor();
    const int bkMode = pDC->GetBkMode();
    ::DeleteDC(hdc);
    QWidget* w = p->m_pWidget;
    QPalette pal = w->palette();
    auto toQ = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    if (text != before || pal.color(QPalette::WindowText) != toQ(text)) {
        pal.setColor(QPalette::WindowText, toQ(text));
        pal.setColor(QPalette::Text, toQ(text));
        pal.setColor(QPalette::ButtonText, toQ(text));
    }
    LOGBRUSH lb{};
    const bool solid = hbr != nullptr && hbr != reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) &&
                       ::GetObject(hbr, sizeof(lb), &lb) != 0 && lb.lbStyle == BS_SOLID;
    if (solid && (bkMode != TRANSPARENT || nMessage != WM_CTLCOLORBTN)) {
        pal.setColor(QPalette::Window, toQ(lb.lbColor));
        pal.setColor(QPalette::Button, toQ(lb.lbColor));
        if (nMessage == WM_CTLCOLOREDIT || nMessage == WM_CTLCOLORLISTBOX)
            pal.setColor(QPalette::Base, toQ(lb.lbColor));
        w->setAutoFillBackground(true);
    }
    if (pal != w->palette())
        w->setPalette(pal);
}
