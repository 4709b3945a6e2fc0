// The EDIT and STATIC classes.

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/impl/KpControlClasses.h"

#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace {

// Builds the EDIT and STATIC controls out of Qt widgets and answers their Windows messages. For
// each kind, CreateWidget picks the widget from the style bits, and Proc turns messages into calls
// on it, handing what it does not treat to KpWindowClass::Proc. An edit's Connect, which needs the
// widget to exist already, turns text changes into notifications to the parent. The current text
// of an edit is read from its widget, while a static's is kept in m_strText and copied to its
// label. Handlers of the parent or of the window's object run inside these calls and may destroy
// the window, hence the repeated lookups and guards.
CWndImpl* ImplOf(QWidget* w) { return KpImplOf(w); }

// "&&" shows one ampersand; a single "&" marks a mnemonic and is not shown.
QString LabelText(const CString& s)
{
    // The pairs are parked as one private-use character so that removing the single ampersands
    // cannot touch them: "R&&D &Lab" loses the "&" before "Lab", then the parked one comes back,
    // giving "R&D Lab".
    QString text = KpQ(s);
    return text.replace("&&", QChar(0xE000)).remove('&').replace(QChar(0xE000), "&");
}

class KpLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The colours are asked for before each paint, since the answer may change between paints.
        // A read-only or disabled edit asks as a static does, which by default gets the
        // button-face brush instead of the window one. A widget with no CWndImpl paints with the
        // palette it has.
        if (CWndImpl* p = ImplOf(this))
            KpApplyCtlColor(p, isReadOnly() || !isEnabled() ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
        QLineEdit::paintEvent(e);
    }
};

class KpEditClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CEdit; }
    const char* Name() const override { return "Edit"; }
    bool PaintsThroughMessages(const CWndImpl*) const override { return false; }

    QWidget* CreateWidget(DWORD dwStyle, const CString& strText, QWidget* pParent) override
    {
        const QString text = KpQ(strText);
        // A multi-line edit returns early, so the password, number, alignment, border and length
        // settings below apply to the single-line widget only. Tab is made to move the focus, as
        // otherwise the widget would insert a tab character.
        if (dwStyle & ES_MULTILINE) {
            auto* e = new QPlainTextEdit(text, pParent);
            e->setReadOnly(dwStyle & ES_READONLY);
            e->setTabChangesFocus(true);
            return e;
        }
        auto* e = new KpLineEdit(text, pParent);
        e->setReadOnly(dwStyle & ES_READONLY);
        if (dwStyle & ES_PASSWORD)
            e->setEchoMode(QLineEdit::Password);
        // A digit pattern sets no numeric range, so leading zeros such as 007 and numbers too long
        // for an int can be typed. The edit is the validator's parent and deletes it.
        if (dwStyle & ES_NUMBER)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        if (dwStyle & ES_CENTER)
            e->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (dwStyle & ES_RIGHT)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setFrame((dwStyle & WS_BORDER) != 0);
        // Without WS_TABSTOP the Tab key passes the edit by, but a click still focuses it.
        e->setFocusPolicy((dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        // EM_LIMITTEXT with zero goes back to this same figure, so the two must change together.
        e->setMaxLength(30000);
        return e;
    }

    void Connect(CWndImpl* p) override
    {
        // The lambda holds the handle, not p, because the signal may come when the CWndImpl is
        // gone; each call looks it up again.
        const HWND h = p->Handle();
        auto notify = [h]() {
            if (CWndImpl* q = CWndImpl::FromHandle(h)) {
                q->NotifyParentCommand(EN_UPDATE);
                // The parent's EN_UPDATE handler may destroy the edit, so q is used a second time
                // only if the handle still resolves.
                if (CWndImpl::FromHandle(h) != nullptr)
                    q->NotifyParentCommand(EN_CHANGE);
            }
        };
        // The widget is also the connection's context, so the connection ends with it. The signal
        // fires for changes made by WM_SETTEXT as well as for typing, so the parent hears of both.
        if (auto* e = qobject_cast<QLineEdit*>(p->m_pWidget.data()))
            QObject::connect(e, &QLineEdit::textChanged, e, notify);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(p->m_pWidget.data()))
            QObject::connect(m, &QPlainTextEdit::textChanged, m, notify);
    }

    static QString Text(CWndImpl* p)
    {
        if (auto* e = qobject_cast<QLineEdit*>(p->m_pWidget.data()))
            return e->text();
        // Qt separates lines with "\n" where Windows callers expect "\r\n": "a\nb" is reported as
        // four characters. WM_SETTEXT converts the other way.
        if (auto* m = qobject_cast<QPlainTextEdit*>(p->m_pWidget.data()))
            return m->toPlainText().replace("\n", "\r\n");
        return QString();
    }

    LRESULT Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // At most one of the two is non-null, which tells single-line from multi-line; with the
        // widget gone both are null, so the cases test before use.
        auto* e = qobject_cast<QLineEdit*>(p->m_pWidget.data());
        auto* m = qobject_cast<QPlainTextEdit*>(p->m_pWidget.data());
        switch (message) {
        case WM_SETTEXT: {
            // Both copies of the text are taken before the widget is changed, because its change
            // signal runs the parent's handlers inside setText. Nothing after that call touches p,
            // which may be gone by then.
            const QString text = QString::fromUtf8(lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : "");
            p->m_strText = lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : "";
            if (e != nullptr)
                e->setText(text);
            else if (m != nullptr)
                m->setPlainText(QString(text).replace("\r\n", "\n"));
            return TRUE;
        }
        case WM_GETTEXT: return KpCopyText(Text(p), lParam, wParam);
        // The length is counted in UTF-8 bytes, as CString holds them, not in Qt characters: "é"
        // counts as two.
        case WM_GETTEXTLENGTH: return Text(p).toUtf8().size();
        case EM_LIMITTEXT:
            if (e != nullptr)
                e->setMaxLength(wParam == 0 ? 30000 : static_cast<int>(wParam));
            return 0;
        case EM_SETSEL:
            if (e != nullptr) {
                // The cast through INT_PTR keeps a start of -1 negative, which means deselect. An
                // end of -1 means the end of the text: 0 and -1 on "Hello" become setSelection(0,
                // 5), while 2 and 5 become setSelection(2, 3), as Qt takes a length.
                const int from = static_cast<int>(static_cast<INT_PTR>(wParam));
                const int to = static_cast<int>(lParam);
                if (from < 0)
                    e->deselect();
                else
                    e->setSelection(from, (to < 0 ? e->text().size() : to) - from);
            }
            return 0;
        case EM_GETSEL:
            if (e != nullptr) {
                // Qt gives -1 as the start when nothing is selected, so the cursor position stands
                // in and both ends are equal. With "ell" selected in "Hello" the answer is 1 and
                // 4. The packed result keeps 16 bits of each; the pointers receive the full
                // values.
                const int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
                const int t = s + static_cast<int>(e->selectedText().size());
                if (wParam != 0)
                    *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s);
                if (lParam != 0)
                    *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(t);
                return MAKELONG(s, t);
            }
            return 0;
        case EM_SETREADONLY:
            if (e != nullptr)
                e->setReadOnly(wParam != 0);
            if (m != nullptr)
                m->setReadOnly(wParam != 0);
            // The style word follows the widget so that a later look at m_dwStyle agrees with what
            // the user can do.
            p->m_dwStyle = wParam ? (p->m_dwStyle | ES_READONLY) : (p->m_dwStyle & ~ES_READONLY);
            return TRUE;
        case WM_GETDLGCODE:
            // All keys are claimed only when both styles are set; otherwise Enter is left to the
            // dialog.
            return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS |
                   ((p->m_dwStyle & ES_MULTILINE) && (p->m_dwStyle & ES_WANTRETURN) ? DLGC_WANTALLKEYS : 0);
        case WM_SETFOCUS: p->NotifyParentCommand(EN_SETFOCUS); return 0;
        case WM_KILLFOCUS: p->NotifyParentCommand(EN_KILLFOCUS); return 0;
        case WM_PAINT: p->m_pWidget->update(); return 0;
        default: return KpWindowClass::Proc(p, message, wParam, lParam);
        }
    }
};

// A static of a style the toolkit draws: a subclass that answers WM_PAINT itself (the credits control's
// black frame with its own OnPaint) draws through the drawing layer on the window's backing image,
// which then shows; when WM_PAINT reaches the default processing, the toolkit draws the style.
template <typename Base>
class KpStaticWidget : public Base {
public:
    using Base::Base;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // A paint handler of the window's object draws it; without one the toolkit draws the style.
        CWndImpl* p = ImplOf(this);
        // The paint handler may destroy this widget. The guard then turns null, and the base is
        // not called on a dead object.
        QPointer<QWidget> guard(this);
        QPoint offset;
        if (p != nullptr && p->m_pWnd != nullptr && p->PaintWidget(e->region(), this->redirected(&offset)))
            return;
        if (!guard.isNull())
            Base::paintEvent(e);
    }
};

// The nesting sets the order of painting: KpStaticWidget is outermost, so the object's own handler
// is tried first and the coloured label draws only when that one declines.
class KpLabel : public KpStaticWidget<KpCtlColoured<QLabel>> {
public:
    using KpStaticWidget<KpCtlColoured<QLabel>>::KpStaticWidget;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        QLabel::mousePressEvent(e);
        if (CWndImpl* p = ImplOf(this); p != nullptr && (p->m_dwStyle & SS_NOTIFY))
            p->NotifyParentCommand(STN_CLICKED);
    }
};

class KpStaticClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CStatic; }
    const char* Name() const override { return "Static"; }
    bool PaintsThroughMessages(const CWndImpl* p) const override
    {
        // The type is a number within the style word, not a set of bits, so it is masked and
        // compared whole. CreateWidget tests the same three types to choose the generic widget,
        // and the two lists must agree.
        const DWORD t = p->m_dwStyle & SS_TYPEMASK;
        return t == SS_OWNERDRAW || t == SS_BITMAP || t == SS_ICON;
    }
    // A static of a style the toolkit draws paints afresh through its object's WM_PAINT handler,
    // or not at all when WM_PAINT reaches the default processing.
    bool PaintClient(CWndImpl* p) override
    {
        return PaintsThroughMessages(p) ? KpWindowClass::PaintClient(p) : p->SendInput(WM_PAINT, 0, 0);
    }
    bool KeepsImage(const CWndImpl* p) const override { return PaintsThroughMessages(p); }

    QWidget* CreateWidget(DWORD dwStyle, const CString& strText, QWidget* pParent) override
    {
        const DWORD t = dwStyle & SS_TYPEMASK;
        if (t == SS_OWNERDRAW || t == SS_BITMAP || t == SS_ICON)
            return KpWindowClass::CreateWidget(dwStyle, strText, pParent);
        if (t >= SS_BLACKRECT && t <= SS_WHITEFRAME) {
            // Black, grey and white as Windows draws them: COLOR_WINDOWFRAME, COLOR_BTNSHADOW and
            // COLOR_WINDOW; a rectangle is filled, a frame is a one-pixel line.
            auto* f = new KpStaticWidget<QFrame>(pParent);
            // The six styles are consecutive, three rectangles and then three frames, each in the
            // order black, grey, white. SS_GRAYFRAME is 8 and SS_BLACKRECT 4, so the shade is 4 %
            // 3 = 1, COLOR_BTNSHADOW.
            const int shade = (t - SS_BLACKRECT) % 3;
            const COLORREF c = ::GetSysColor(shade == 0   ? COLOR_WINDOWFRAME
                                             : shade == 1 ? COLOR_BTNSHADOW
                                                          : COLOR_WINDOW);
            const QColor q(GetRValue(c), GetGValue(c), GetBValue(c));
            QPalette pal = f->palette();
            pal.setColor(QPalette::WindowText, q);
            // Only a rectangle fills itself; a frame leaves its inside to what lies behind. The
            // plain box line takes the WindowText colour set above.
            if (t < SS_BLACKFRAME) {
                pal.setColor(QPalette::Window, q);
                f->setAutoFillBackground(true);
            }
            f->setPalette(pal);
            f->setFrameShape(t >= SS_BLACKFRAME ? QFrame::Box : QFrame::NoFrame);
            f->setFrameShadow(QFrame::Plain);
            f->setLineWidth(1);
            return f;
        }
        if (t == SS_ETCHEDHORZ || t == SS_ETCHEDVERT || t == SS_ETCHEDFRAME) {
            auto* f = new KpStaticWidget<QFrame>(pParent);
            f->setFrameShape(t == SS_ETCHEDHORZ ? QFrame::HLine : t == SS_ETCHEDVERT ? QFrame::VLine : QFrame::Box);
            f->setFrameShadow(QFrame::Sunken);
            return f;
        }
        auto* l = new KpLabel(LabelText(strText), pParent);
        // Without this Qt guesses the format, and text that looks like HTML would be shown as
        // markup.
        l->setTextFormat(Qt::PlainText);
        // Only these three types wrap; others, such as SS_LEFTNOWORDWRAP, stay unwrapped.
        l->setWordWrap(t == SS_LEFT || t == SS_CENTER || t == SS_RIGHT);
        const Qt::Alignment v = (dwStyle & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
        l->setAlignment((t == SS_CENTER ? Qt::AlignHCenter : t == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) | v);
        if (dwStyle & SS_SUNKEN)
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return l;
    }

    LRESULT Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_SETTEXT: {
            // The base goes first because it stores the text in m_strText, which the label then
            // reads. A static without a label is repainted instead.
            KpWindowClass::Proc(p, message, wParam, lParam);
            if (auto* l = qobject_cast<QLabel*>(p->m_pWidget.data())) {
                l->setText(LabelText(p->m_strText));
            } else {
                p->Invalidate(QRect(), true);
            }
            return TRUE;
        }
        case WM_GETDLGCODE: return DLGC_STATIC;
        case WM_PAINT:
            if (!PaintsThroughMessages(p))
                return 0; // the toolkit draws the style
            return KpWindowClass::Proc(p, message, wParam, lParam);
        case WM_ERASEBKGND:
            // Set before the base runs, as the base erases nothing while this value is negative.
            p->m_nBackground = 15; // COLOR_BTNFACE
            return KpWindowClass::Proc(p, message, wParam, lParam);
        default: return KpWindowClass::Proc(p, message, wParam, lParam);
        }
    }
};

} // namespace

KpWindowClass* KpEditClass()
{
    // Built on the first call, so it is ready whenever KpFindWindowClass fills its table, whatever
    // the order in which files are initialised.
    static KpEditClassImpl cls;
    return &cls;
}

KpWindowClass* KpStaticClass()
{
    static KpStaticClassImpl cls;
    return &cls;
}
