#pragma once

// The window beneath a CWnd: the record an HWND points at. It lives as a child object of its
// widget, so it goes when the widget goes; a CWnd attaches to it and detaches again. Only the
// window layer's sources include this header.

#include "platform/gdi/CDrawSurface.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/impl/KpTopWidget.h"

#include <QImage>
#include <QPalette>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QMenuBar>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct CWndImpl;
class QTimer;
class QMenuBar;
class QPainter;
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
    /// TRUE when the window paints through the backing image (WM_ERASEBKGND and WM_PAINT).
    virtual bool PaintsThroughMessages(const CWndImpl* /*pImpl*/) const { return true; }
    /// TRUE when the class's procedure handles this input message itself, so the toolkit widget
    /// never sees the event (a button presses and clicks through messages).
    virtual bool OwnsInput(const CWndImpl* /*pImpl*/, UINT /*message*/, WPARAM /*wParam*/) const { return false; }
    /// Called once the widget exists, to connect its signals to notifications.
    virtual void Connect(CWndImpl* /*pImpl*/) {}
    /// The temporary object of a window without one: of the control's own class, so that the
    /// framework's usual casts of GetDlgItem's result hold.
    virtual CWnd* NewWrapper() const { return new CWnd; }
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

    void Invalidate(const QRect& rc, bool bErase);
    void DestroyFromFramework();
    /// The widget moved, shown or titled as the whole window.
    QWidget* Outer() const { return m_pTop ? m_pTop.data() : m_pWidget.data(); }
    /// Sends WM_SIZE when the client size changed since the last one.
    void ReportSize();
    /// Posts WM_COMMAND/WM_NOTIFY from a control to its parent.
    void NotifyParentCommand(UINT nCode);
    LRESULT NotifyParent(UINT nCode, NMHDR* pHeader = nullptr);

    QImage* GetSurfaceImage() override;
    QPoint GetSurfaceOrigin() override;
    void OnSurfaceDrawn(const RECT& rcDevice) override;

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    /// Sends a mouse or key event on as its messages; TRUE when the window consumed it.
    bool TranslateInput(QEvent* pEvent);
    /// Paints the window's invalid part into its image, then shows the exposed part of the image.
    /// pDevice: where the toolkit paints the widget to (null: not known).
    void PaintWidget(const QRegion& exposed, const QPaintDevice* pDevice = nullptr);
    /// Sends WM_PAINT for the invalid area: once, or once for each kept part of the image.
    void SendPaint();
    /// The client area less the shown children the toolkit takes as opaque.
    QRegion UncoveredRegion() const;
    /// Once the current message is over, keeps pixels only where the children leave the window
    /// open: none when they cover it, a few strips when they leave only those.
    void FitImageToChildren();
    /// Lets the parent window fit its image to what this child now leaves open of it.
    void FitParentImage();

private:
    QRegion PartsRegion() const;
    /// Keeps the pixels of the strips of shown only.
    void SplitIntoParts(const QRegion& shown);
    /// Makes the whole image again from the parts, the rest to be painted anew.
    void JoinParts();
    static void ShowImage(QPainter& painter, const QImage& image, QPoint origin, const QRect& asked);
    /// The toolkit's pixels of this window as an image sharing them, where they can be drawn on.
    std::optional<QImage> ShownPixels() const;
    /// Paints the exposed area straight into the toolkit's pixels; FALSE where it cannot.
    bool PaintDirect(const QRegion& exposed, const QPaintDevice* pDevice);
    /// Makes the kept image a copy of what shows; FALSE where that is not known.
    bool CopyShownPixels();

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
    QImage m_image; // the backing image of the client area (1 x 1 while m_bCovered, null with parts)
    /// A part of the client area with its pixels, kept instead of m_image.
    struct ImagePart {
        QRect rect;
        QImage image;
    };
    std::vector<ImagePart> m_parts;
    ImagePart* m_pPart = nullptr; // the part being painted
    /// Paints straight into the toolkit's pixels, keeping no image of its own (views: all they
    /// show comes from their paints).
    bool m_bPaintsDirect = false;
    QImage* m_pDirect = nullptr; // the toolkit's pixels during such a paint
    bool m_bCovered = false; // children cover the client area: its pixels never show
    bool m_bFitPending = false;
    QRect m_rcInvalid;
    bool m_bErase = false;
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
    bool m_bInPaintEvent = false;
    bool m_bReplayingKey = false; // a rewritten key goes to the control's own handling
    QPointer<KpTopWidget> m_pTop; // a top-level window's outer widget (menu bar above the client)
};

/// Marks a window as painting for the scope's life: what its contexts draw meanwhile shows with
/// this paint and schedules no other (an idle window stays idle).
class KpPaintScope {
public:
    explicit KpPaintScope(CWndImpl* pImpl) : m_p(pImpl), m_bSaved(pImpl->m_bInPaintEvent)
    {
        pImpl->m_bInPaintEvent = true;
    }
    ~KpPaintScope()
    {
        if (!m_p.isNull())
            m_p->m_bInPaintEvent = m_bSaved;
    }
    KpPaintScope(const KpPaintScope&) = delete;
    KpPaintScope& operator=(const KpPaintScope&) = delete;

private:
    QPointer<CWndImpl> m_p;
    bool m_bSaved;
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
/// Installs the window layer's surface provider for the drawing layer (once).
void KpEnsureSurfaceProvider();
/// Notes the widget under the mouse, which SetCursor shapes.
void KpSetCursorWidget(QWidget* pWidget);
/// A CString's UTF-8 text as a QString.
inline QString KpQ(const CString& s)
{
    return QString::fromUtf8(s.Str().data(), static_cast<qsizetype>(s.Str().size()));
}
