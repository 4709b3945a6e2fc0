/*
 * Shows a splash picture and lets a key or left click leave it once a start-up timer has run.
 * OnInitialUpdate starts the timer, OnTimer sets m_bReady, and OnDraw picks its text by that flag.
 * Keys and clicks go through Dismiss, which ignores them until the flag is set, then hands over to
 * the host. The dismissed flag lives in the host, so it outlasts this view and keeps a later intro
 * free of text.
 */
#include "views/intro/CIntroView.h"

#include "platform/gdi/CFont.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CWinApp.h"
#include "views/common/COffscreenDC.h"
#include "views/intro/CIntroHost.h"
#include "views/intro/CSplashBitmap.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CIntroView, CView)

BEGIN_MESSAGE_MAP(CIntroView, CView)
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CIntroView::CIntroView() : m_pMainFrame(dynamic_cast<CIntroHost*>(AfxGetMainWnd())) {}

void CIntroView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    // One logical unit is one pixel, which OnDraw relies on when it places things by client
    // pixels.
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

void CIntroView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    SetTimer(kReadyTimer, kReadyMs, nullptr);
}

BOOL CIntroView::OnEraseBkgnd(CDC*) { return FALSE; }

void CIntroView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kReadyTimer) {
        // A window timer repeats until it is killed; one tick is enough.
        KillTimer(kReadyTimer);
        m_bReady = 1;
        // Only the text changes: repainting its area spares a full-screen paint just when the
        // intro starts taking keys.
        CRect client;
        GetClientRect(&client);
        const CRect area = TextArea(client.Width());
        InvalidateRect(&area, TRUE);
    }
    Default();
}

void CIntroView::OnKeyDown(UINT, UINT, UINT)
{
    // Default comes before Dismiss, because the view may be gone when Dismiss returns.
    Default();
    Dismiss();
}

void CIntroView::OnLButtonDown(UINT, CPoint)
{
    Default();
    Dismiss();
}

void CIntroView::Dismiss()
{
    if (m_bReady != 1 || m_pMainFrame == nullptr)
        return;
    m_pMainFrame->m_bIntroDismissed = 1;
    // The switch destroys this view: nothing of it may be touched afterwards.
    m_pMainFrame->SwitchMode(3);
}

UINT CIntroView::PictureFor(int width, int height, CPoint& topLeft)
{
    // 1280 x 800 gives picture 174 at (90, 55); 1024 x 768 is too narrow and gives 175 at (117,
    // 137). Below 790 pixels the left turns negative, which crops both sides alike.
    if (width > 1150 && height > 750) {
        topLeft = CPoint((width - 1100) / 2, (height - 700) / 2 + 5);
        return 174;
    }
    topLeft = CPoint((width - 790) / 2, (height - 503) / 2 + 5);
    return 175;
}

void CIntroView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    COffscreenDC surface(pDC);

    CPoint topLeft;
    const UINT picture = PictureFor(w, h, topLeft);
    CSplashBitmap copy(picture, picture, &surface, topLeft);

    LOGFONT lf;
    std::memset(&lf, 0, sizeof(lf));
    std::strcpy(lf.lfFaceName, "Arial");
    lf.lfHeight = 17;
    lf.lfWeight = 400;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = surface.SelectObject(&font);
    surface.SetTextColor(RGB(255, 255, 255));

    CString text;
    if (m_pMainFrame == nullptr || m_pMainFrame->m_bIntroDismissed == 0)
        text = LaGetStr(m_bReady == 1 ? "Press any key to continue ..." : "Loading ...");
    const CRect area = TextArea(w);
    surface.TextOut(area.left, area.top, text);
    // GDI must not delete a font that is still selected, so the old one goes back before `font` is
    // destroyed.
    surface.SelectObject(pOldFont);
}

CRect CIntroView::TextArea(int width)
{
    // Room for the longest text at 17 pixels, descenders included.
    return CRect(width - 350, 20, width, 48);
}
