#pragma once

// The window beneath a CWnd: the record an HWND points at. It lives as a child object of its
// widget, so it goes when the widget goes; a CWnd attaches to it and detaches again. Only the
// window layer's sources include this header.

#include "platform/gdi/CDrawSurface.h"
#include "platform/gdi/CScaledText.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/impl/KpTopWidget.h"

#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct CWndImpl;
class QTimer;
class QPaintDevice;

/// The default window procedure and widget of a window class (generic window, button, edit ...).
class KpWindowClass {
public:
    virtual ~KpWindowClass() = default;
    virtual const char* Name() const = 0;
    /// The widget for a new window of this class with its style and text.
    virtual QWidget* CreateWidget(DWORD dwStyle, const CString& strText, QWidget* pParent);
    /// The class's default processing of a message.
    virtual LRESULT Proc(CWndImpl* pImpl, UINT message, WPARAM wParam, LPARAM lParam);
    /// TRUE when the window paints through its messages (WM_ERASEBKGND and WM_PAINT).
    virtual bool PaintsThroughMessages(const CWndImpl* /*pImpl*/) const { return true; }
    /// TRUE when the class's procedure handles this input message itself, so the toolkit widget
    /// never sees the event (a button presses and clicks through messages).
    virtual bool OwnsInput(const CWndImpl* /*pImpl*/, UINT /*message*/, WPARAM /*wParam*/) const { return false; }
    /// Called once the widget exists, to connect its signals to notifications.
    virtual void Connect(CWndImpl* /*pImpl*/) {}
    /// The temporary object of a window without one: of the control's own class, so that the
    /// framework's usual casts of GetDlgItem's result hold.
    virtual CWnd* NewWrapper() const { return new CWnd; }
    /// Paints the client area within the toolkit's paint (CWndImpl::PaintWidget), onto the paint's
    /// pixels; FALSE when it drew nothing. By default WM_PAINT, where the window paints through
    /// its messages.
    virtual bool PaintClient(CWndImpl* pImpl);
    /// TRUE when the window keeps an image where the toolkit's pixels take no drawing; FALSE: it
    /// paints afresh each time there.
    virtual bool KeepsImage(const CWndImpl* /*pImpl*/) const { return true; }
};

/// The class registered under a name ("BUTTON", "EDIT", ...); the generic class for unknown names.
KpWindowClass* KpFindWindowClass(LPCTSTR lpszClassName);
KpWindowClass* KpGenericWindowClass();

struct CWndImpl : public QObject, public CDrawSurface {
    CWndImpl(KpWindowClass* pClass, QWidget* pWidget);
    ~CWndImpl() override;

    HWND Handle() { return reinterpret_cast<HWND>(this); }
    static CWndImpl* FromHandle(HWND hWnd);
    static bool IsLive(const CWndImpl* pImpl);

    /// Delivers a message synchronously: to the attached object's WindowProc, or the class's procedure.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    /// Sends a message that came from a toolkit event; TRUE when the window consumed it (the
    /// message did not reach the default processing).
    bool SendInput(UINT message, WPARAM wParam, LPARAM lParam);
    /// The object for the window: the attached one or a temporary wrapper.
    CWnd* Object();
    CWndImpl* ParentImpl() const;
    CWnd* ParentWnd() const;
    /// The child windows, in creation (z) order.
    std::vector<CWndImpl*> Children() const;

    void DestroyFromFramework();
    /// The widget moved, shown or titled as the whole window.
    QWidget* Outer() const { return m_pTop ? m_pTop.data() : m_pWidget.data(); }
    /// Sends WM_SIZE when the client size changed since the last one.
    void ReportSize();
    /// Posts WM_COMMAND/WM_NOTIFY from a control to its parent.
    void NotifyParentCommand(UINT nCode);
    LRESULT NotifyParent(UINT nCode, NMHDR* pHeader = nullptr);

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    /// Sends a mouse or key event on as its messages; TRUE when the window consumed it.
    bool TranslateInput(QEvent* pEvent);

    // The window's pixels (CWndImplPaint.cpp) are in one of two states:
    // - Direct (no kept image): it keeps none. The toolkit asks it to paint a region of its
    //   window's pixels (the backing store), parents before children and never under an opaque
    //   child; it paints straight there, once for each rectangle of the region, clipped to it.
    //   Drawing outside a paint goes onto the pixels that show and reaches the screen at once.
    // - Kept: it keeps an image of its client area, paints what is invalid into it and shows the
    //   image.
    // Direct -> Kept (Keep): a paint onto pixels that take no drawing (a device ratio other than 1,
    //   not 32 bits a pixel), or a context opened outside a paint while none of its pixels show.
    // Kept -> Direct (GiveBack): a paint onto pixels that take drawing, or a resize (all is painted
    //   anew).
    // A grab (a picture of its own) gets a fresh paint. Only the named steps of CWndImplPaint.cpp
    // change the state, the invalid area (Invalidate, Validate) and the paint under way
    // (PaintOnto); the getters only read. KpTopWidget paces the toolkit's paints.

    /// Adds rc (null: the client area) to the invalid area and asks the toolkit for a paint.
    void Invalidate(const QRect& rc, bool bErase);
    /// Empties the invalid area where it lies inside pWithin (null: wherever it lies).
    void Validate(const QRect* pWithin = nullptr);
    /// The client area changed size: painted whole anew, at the new size.
    void Resized();
    /// The toolkit's paint of asked onto pDevice (null: not known, a grab's picture) through the
    /// class's paint (KpWindowClass::PaintClient). TRUE when it drew.
    bool PaintWidget(const QRegion& asked, const QPaintDevice* pDevice);
    /// UpdateWindow: this window and its children paint what is invalid now.
    void PaintNow();
    /// BeginPaint: fills in what is to be painted, erases it when asked, and gives the surface.
    CDrawSurface* BeginPaint(PAINTSTRUCT* pPaint);
    /// The surface a context opened outside BeginPaint draws on (bKeep: a window that paints
    /// through its messages and shows nowhere keeps an image instead of drawing nowhere).
    CDrawSurface* OpenSurface(bool bKeep);
    QImage* GetSurfaceImage() override;
    QPoint GetSurfaceOrigin() override;
    void OnSurfaceDrawn(const RECT& rcDevice) override;
    CScaledText* GetScaledText() override;

    /// The invalid area (empty: none).
    const QRect& InvalidRect() const { return m_rcInvalid; }
    /// The kept image (null: the window is direct).
    const QImage& Kept() const { return m_image; }

private:
    /// One paint: what its contexts draw on and what BeginPaint reports.
    struct Paint {
        QImage* pPixels = nullptr;
        QPoint origin; // the client pixel of the pixels' top-left pixel
        QRect rcPaint;
        bool bErase = false;
        bool bValidates = true;       // FALSE: a picture of its own, which leaves the window invalid
        CScaledText* pText = nullptr; // the lines drawn on pPixels where they show enlarged
    };

    /// The three ways of a toolkit's paint: straight onto its pixels, into the kept image, fresh.
    bool PaintDirect(const QRegion& asked);
    bool PaintKept(const QRect& bounds);
    bool PaintFresh(const QRect& bounds, bool bOnStore);
    /// The class's paint onto one, as the paint under way; FALSE when it drew nothing or its
    /// handler destroyed the window.
    bool PaintOnto(Paint& one);
    /// Direct -> Kept: an image of the client area, all of it invalid.
    void Keep();
    /// Kept -> Direct.
    void GiveBack();
    /// The toolkit's pixels of rc (client pixels) as an image sharing them, where they take drawing.
    std::optional<QImage> StorePixels(const QRect& rc) const;
    /// The part of the client area inside the window's parents (empty while hidden).
    QRect ShownRect() const;
    /// Sends WM_PAINT to this window and its shown children where the toolkit did not paint.
    void SendPaintsLeft();

    Paint* m_pPaint = nullptr; // the paint under way
    QRect m_rcInvalid;
    bool m_bErase = false;
    QImage m_image;       // the kept image (null: none)
    CScaledText m_text;   // the lines drawn on it, where it shows enlarged
    QImage m_shown;       // outside a paint: the pixels that show, as OpenSurface found them
    QPoint m_shownOrigin; // their client pixel

public:
    KpWindowClass* m_pClass;
    QPointer<QWidget> m_pWidget;
    const QWidget* m_pKeyWidget; // the widget this record was made for, even once it is gone
    CWnd* m_pWnd = nullptr;        // the attached object
    std::unique_ptr<CWnd> m_pTemp; // wrapper for a window without an object
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    UINT m_nID = 0;
    CString m_strText;
    HFONT m_hFont = nullptr;
    HICON m_hIcon[2] = {nullptr, nullptr}; // ICON_SMALL, ICON_BIG
    CMenu* m_pMenu = nullptr;
    bool m_bRedraw = true;
    bool m_bTrackLeave = false;
    bool m_bDestroying = false;
    bool m_bDefaultReached = false;
    std::map<UINT_PTR, QTimer*> m_timers;
    std::unique_ptr<void, void (*)(void*)> m_pClassData{nullptr, [](void*) {}};
    int m_nDefId = IDOK;    // dialogs: the default push button's id
    bool m_bDialog = false; // runs the dialog manager's default-button protocol
    int m_nModalResult = 0;
    bool m_bModalEnded = false;
    QSize m_lastSize{-1, -1};
    int m_nBackground = 5; // system colour index of the erase brush (COLOR_WINDOW); -1: none
    bool m_bReplayingKey = false; // a rewritten key goes to the control's own handling
    QPointer<KpTopWidget> m_pTop; // a top-level window's outer widget (menu bar above the client)
};

/// The window record of a widget (null for a widget that is no window).
CWndImpl* KpImplOf(const QWidget* pWidget);
/// The live window records below a widget, parents before children.
std::vector<CWndImpl*> KpDescendantImpls(const QWidget* pWidget);

/// The window holding the mouse capture (null: none).
CWndImpl* KpCaptureImpl();
/// Gives the capture to a window (null releases it); the former holder gets WM_CAPTURECHANGED.
void KpSetCapture(CWndImpl* pImpl);
/// A top-level window with a caption and no sizing border (WS_THICKFRAME): the user cannot resize it.
bool KpIsFixedFrame(const CWndImpl* pImpl);
/// Tells the window manager what the style allows: title bar buttons, and a fixed size without
/// WS_THICKFRAME (top-level windows with a caption only).
void KpApplyFrameHints(CWndImpl* pImpl);
/// Sends WM_SYSCOLORCHANGE to the top-level windows (the desktop's colours changed).
void KpSysColorChange();
/// Sends WM_CANCELMODE to the capture holder or the active window (a modal window is about to show).
void KpCancelModes();
/// The message being handled, for CWnd::Default.
const MSG& KpCurrentMessage();
/// The PreTranslateMessage walk up from the target, as a message loop does before dispatch; TRUE
/// when a window took the message. A handler may rewrite msg: the caller dispatches what is left.
bool KpPreTranslate(CWndImpl* pTarget, MSG& msg);
/// Converts a toolkit key to a virtual-key code (0 when none).
UINT KpVirtualKey(int qtKey);
/// The toolkit key of a virtual-key code (0 when none).
int KpQtKey(UINT vk);
/// The program's font for bars and menus (DEFAULT_GUI_FONT), and the classic system colours as a palette.
QFont KpGuiFont();
QPalette KpClassicPalette(QPalette base);
/// Gives a bar widget (toolbar, status bar) the program's font and the classic colours.
void KpApplyClassicLook(QWidget* pWidget);
/// Gives every menu bar and menu the program's font and the classic colours (once).
void KpInstallClassicLook();
/// The window layer's surface provider for the drawing layer.
CWindowSurfaceProvider* KpWindowSurfaces();
/// Installs the window layer's surface provider for the drawing layer (once).
void KpEnsureSurfaceProvider();
/// Notes the widget under the mouse, which SetCursor shapes.
void KpSetCursorWidget(QWidget* pWidget);
/// A CString's UTF-8 text as a QString.
inline QString KpQ(const CString& s)
{
    return QString::fromUtf8(s.Str().data(), static_cast<qsizetype>(s.Str().size()));
}
