// The generic window class and the class registry.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiQtBridge.h"
#include "platform/ui/impl/CWndImpl.h"
#include "platform/ui/impl/KpControlClasses.h"
#include "platform/ui/impl/KpListViewData.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

// Maps window class names to the objects that implement them, and holds the default message
// processing that the edit and static classes, among others, fall back on. KpFindWindowClass looks
// the name up in a fixed table and answers the generic class for a name it does not list.
// KpWindowClass::Proc keeps text, font, icons and flags in the CWndImpl and passes on to the Qt
// widget what must show. The remaining functions set up state shared by the windows: the surface
// provider used for painting, the classic fonts and colours, and the remembered cursor widget. The
// one-time steps among them wait until the Qt application exists.
class KpGenericClass : public KpWindowClass {
public:
    const char* Name() const override { return "AfxWnd"; }
};

// A QPointer turns null when its widget is destroyed, so KpCursorWidget answers null and not a
// stale pointer.
QPointer<QWidget> g_cursorWidget;

std::string Lower(LPCTSTR s)
{
    // A class may also be named by an integer packed into the pointer, which must not be read as a
    // string; it is sorted out here together with null.
    std::string out = s != nullptr && !IS_INTRESOURCE(s) ? s : "";
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

KpWindowClass* KpGenericWindowClass()
{
    static KpGenericClass generic;
    return &generic;
}

KpWindowClass* KpFindWindowClass(LPCTSTR lpszClassName)
{
    // Keys must be in lower case, because the name is lowered before the search: "SysListView32"
    // finds "syslistview32". The table is filled once, on the first call.
    static const std::map<std::string, KpWindowClass*> classes = {
        {"button", KpButtonClass()},
        {"edit", KpEditClass()},
        {"static", KpStaticClass()},
        {"combobox", KpComboBoxClass()},
        {"listbox", KpListBoxClass()},
        {"sysdatetimepick32", KpDateTimeClass()},
        {"syslistview32", KpListViewClass()},
        {"sysheader32", KpHeaderClass()},
        {"tooltips_class32", KpToolTipClass()},
        {"msctls_statusbar32", KpStatusBarClass()},
        {"toolbarwindow32", KpToolBarClass()},
    };
    const auto it = classes.find(Lower(lpszClassName));
    return it != classes.end() ? it->second : KpGenericWindowClass();
}

LRESULT KpWindowClass::Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        if (CWindowSurfaceProvider* provider = GetWindowSurfaceProvider()) {
            // The pair draws nothing itself; as in Windows, a window without a paint handler still
            // has to go through it for its update to count as done.
            PAINTSTRUCT ps{};
            provider->BeginPaint(p->Object(), &ps);
            provider->EndPaint(p->Object(), &ps);
        }
        return 0;
    }
    case WM_ERASEBKGND: {
        // A negative background means the window has no brush. Returning 0 reports that nothing
        // was erased, 1 that it was.
        if (p->m_nBackground < 0 || wParam == 0)
            return 0;
        RECT rc{0, 0, p->m_pWidget ? p->m_pWidget->width() : 0, p->m_pWidget ? p->m_pWidget->height() : 0};
        HBRUSH hbr = GetSysColorBrush(p->m_nBackground);
        // A dialog asks itself for its brush (WM_CTLCOLORDLG), as the dialog manager does.
        if (p->m_bDialog) {
            // A null answer keeps the system brush chosen above. The default answer, further down,
            // is the button-face brush.
            if (auto answer = reinterpret_cast<HBRUSH>(
                    p->Send(WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(p->Handle()))))
                hbr = answer;
        }
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, hbr);
        return 1;
    }
    case WM_SETTEXT: {
        p->m_strText = lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : "";
        if (p->m_pTop)
            p->m_pTop->setWindowTitle(KpQ(p->m_strText));
        return TRUE;
    }
    case WM_GETTEXT: {
        // A size of zero is refused first, since the subtraction below would wrap to a huge count.
        // The size includes the terminator: "Hello" into a buffer of 4 copies "Hel" and the zero,
        // and returns 3.
        if (wParam == 0 || lParam == 0)
            return 0;
        const size_t n = std::min(static_cast<size_t>(p->m_strText.GetLength()), static_cast<size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), static_cast<LPCTSTR>(p->m_strText), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return p->m_strText.GetLength();
    case WM_SETFONT:
        p->m_hFont = reinterpret_cast<HFONT>(wParam);
        // The handle is stored even when null, but a null font leaves the widget's present one in
        // place.
        if (p->m_pWidget && p->m_hFont != nullptr)
            p->m_pWidget->setFont(KpGdiQtFont(p->m_hFont)); // measured as CDC measures it
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(p->m_hFont);
    case WM_SETICON: {
        // wParam is the index into m_hIcon, ICON_SMALL being 0 and ICON_BIG 1, so anything larger
        // must stop here. The previous icon is returned and not destroyed; it remains the caller's
        // concern.
        if (wParam > ICON_BIG)
            return 0;
        const HICON old = p->m_hIcon[wParam];
        p->m_hIcon[wParam] = reinterpret_cast<HICON>(lParam);
        if (QWidget* w = p->Outer(); w != nullptr && w->isWindow()) {
            // The window manager picks the size it shows from the images offered.
            QIcon icon;
            // Setting the window icon replaces the whole of it, so both stored sizes are offered
            // again even if only one changed.
            for (HICON h : p->m_hIcon)
                if (const QImage img = KpGdiQtIconImage(h); !img.isNull())
                    icon.addPixmap(QPixmap::fromImage(img));
            w->setWindowIcon(icon);
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: return wParam <= ICON_BIG ? reinterpret_cast<LRESULT>(p->m_hIcon[wParam]) : 0;
    case WM_CLOSE: p->Object()->DestroyWindow(); return 0;
    case WM_SETCURSOR: {
        // The parent is asked before this window does anything, and a TRUE from it ends the
        // matter, as in Windows.
        if (CWndImpl* parent = p->ParentImpl(); parent != nullptr && parent->Send(message, wParam, lParam))
            return TRUE;
        // The message also passes through parents, so only the window named in wParam drops its
        // cursor; the widget then shows the one it inherits.
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == p->Handle() && p->m_pWidget)
            p->m_pWidget->unsetCursor();
        return FALSE;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // Unhandled, these climb from parent to parent until one treats them or there is no parent
        // left.
        if (CWndImpl* parent = p->ParentImpl())
            return parent->Send(message, wParam, lParam);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    // System colour brushes belong to the system, so whoever receives one must not delete it.
    case WM_CTLCOLORSCROLLBAR: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CANCELMODE:
        // Capture held by another window is left alone.
        if (KpCaptureImpl() == p)
            KpSetCapture(nullptr);
        return 0;
    case WM_SYSCOLORCHANGE:
        // A top-level window passes the news to all its windows, as the framework does.
        if (!(p->m_dwStyle & WS_CHILD) && p->m_pWidget) {
            for (CWndImpl* c : KpDescendantImpls(p->m_pWidget))
                if (c != p && CWndImpl::IsLive(c))
                    c->Send(WM_SYSCOLORCHANGE, wParam, lParam);
        }
        return 0;
    case WM_SETREDRAW: p->m_bRedraw = wParam != 0; return 0;
    default: return 0;
    }
}

void KpEnsureSurfaceProvider()
{
    if (GetWindowSurfaceProvider() != KpWindowSurfaces())
        SetWindowSurfaceProvider(KpWindowSurfaces());
    // The desktop's colours changing reach the windows as WM_SYSCOLORCHANGE. The application's
    // signal is the one notice that comes whether or not the event loop runs yet.
    static bool connected = false;
    // The flag is set only once there is an application to connect to, so a call made too early
    // leaves the work to a later one.
    if (!connected && qGuiApp != nullptr) {
        connected = true;
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QObject::connect(qGuiApp, &QGuiApplication::paletteChanged, qGuiApp,
                         [](const QPalette&) { KpSysColorChange(); });
        QT_WARNING_POP
    }
}

QFont KpGuiFont() { return KpGdiQtFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))); }

QPalette KpClassicPalette(QPalette pal)
{
    auto set = [&pal](QPalette::ColorRole role, int nIndex) {
        const COLORREF c = ::GetSysColor(nIndex);
        const QColor q(GetRValue(c), GetGValue(c), GetBValue(c));
        pal.setColor(QPalette::Active, role, q);
        pal.setColor(QPalette::Inactive, role, q);
        // The three text roles are left out for the disabled state, which gets COLOR_GRAYTEXT
        // below. Roles that are not set here keep the colours of the palette passed in.
        if (role != QPalette::WindowText && role != QPalette::ButtonText && role != QPalette::Text)
            pal.setColor(QPalette::Disabled, role, q);
    };
    set(QPalette::Window, COLOR_BTNFACE);
    set(QPalette::Button, COLOR_BTNFACE);
    set(QPalette::WindowText, COLOR_BTNTEXT);
    set(QPalette::ButtonText, COLOR_BTNTEXT);
    set(QPalette::Base, COLOR_WINDOW);
    set(QPalette::Text, COLOR_WINDOWTEXT);
    set(QPalette::Highlight, COLOR_HIGHLIGHT);
    set(QPalette::HighlightedText, COLOR_HIGHLIGHTTEXT);
    set(QPalette::Light, COLOR_BTNHIGHLIGHT);
    set(QPalette::Dark, COLOR_BTNSHADOW);
    set(QPalette::Mid, COLOR_BTNSHADOW);
    set(QPalette::Shadow, COLOR_WINDOWFRAME);
    const COLORREF gray = ::GetSysColor(COLOR_GRAYTEXT);
    const QColor g(GetRValue(gray), GetGValue(gray), GetBValue(gray));
    pal.setColor(QPalette::Disabled, QPalette::WindowText, g);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, g);
    pal.setColor(QPalette::Disabled, QPalette::Text, g);
    return pal;
}

void KpApplyClassicLook(QWidget* pWidget)
{
    pWidget->setFont(KpGuiFont());
    pWidget->setPalette(KpClassicPalette(pWidget->palette()));
    // Without this a child widget would let its parent's background show instead of its own Window
    // colour.
    pWidget->setAutoFillBackground(true);
}

void KpInstallClassicLook()
{
    // Menu bars and menus (which are windows of their own, so take nothing from their parents)
    // in the program's font and the classic colours, as the dialogs are.
    static bool installed = false;
    // Returning without setting the flag when there is no application lets a later call do the
    // work.
    if (installed || qApp == nullptr)
        return;
    installed = true;
    const QFont font = KpGuiFont();
    const QPalette pal = KpClassicPalette(QApplication::palette());
    for (const char* cls : {"QMenuBar", "QMenu"}) {
        // Giving the class name limits the setting to menu widgets; without it the whole
        // application's default would change.
        QApplication::setFont(font, cls);
        QApplication::setPalette(pal, cls);
    }
}

void KpSetCursorWidget(QWidget* pWidget) { g_cursorWidget = pWidget; }

QWidget* KpCursorWidget() { return g_cursorWidget.data(); }
