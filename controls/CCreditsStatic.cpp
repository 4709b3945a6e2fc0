/*
 * Shows scrolling credits that lean back over a moving star field. Attaching the control scatters
 * the stars, times a first frame to set the scroll step and starts the timer. Each tick then draws
 * stars and text into a memory bitmap and invalidates the window; painting only copies that
 * bitmap. Resizing replaces the bitmap, and a click opens the server's address.
 */
#include "controls/CCreditsStatic.h"

#include "platform/core/KpRand.h"
#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CPaintDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiApi.h"
#include "platform/sys/ServerHost.h"
#include "platform/ui/OpenAddress.h"
#include "platform/sys/WinThreads.h"

#include <algorithm>
#include <cctype>
#include <cstring>

BEGIN_MESSAGE_MAP(CCreditsStatic, CStatic)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// Scale of the projection: a star's offset from the centre is its coordinate times 100 divided by
// its depth.
constexpr int kPerspective = 100;

} // namespace

CCreditsStatic::CCreditsStatic()
{
    m_font.CreateFont(36, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma");
}

CCreditsStatic::~CCreditsStatic()
{
    // GDI does not delete a bitmap that is still selected into a device context, so the original
    // one goes back before the members are destroyed.
    if (m_pOldBitmap != nullptr && m_dcMem.GetSafeHdc() != nullptr)
        m_dcMem.SelectObject(m_pOldBitmap);
}

// Scales the scroll step by how long one frame took, so slow machines scroll about as fast as
// others. A frame within the period leaves the step as it is, one of twice the period doubles it,
// and kMaxStepFactor caps the growth.
int CCreditsStatic::CalibratedStep(int nStep, DWORD nElapsedMs)
{
    // A first frame slowed by something passing (start-up, a busy machine) must not make the text
    // race for good.
    const DWORD d = std::clamp<DWORD>(nElapsedMs, kFramePeriodMs, kFramePeriodMs * kMaxStepFactor);
    return static_cast<int>(static_cast<unsigned>(nStep) * d / kFramePeriodMs);
}

// Builds the address only from letters, digits, dots and hyphens. A host with a port such as
// "name:80" gives an empty string, as does an empty host.
CString CCreditsStatic::CreditsAddress()
{
    const CString host = GetServerHost();
    const char* p = host;
    if (*p == '\0')
        return CString();
    for (; *p != '\0'; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '.' && *p != '-')
            return CString(); // a host name only: nothing that would change the address's meaning
    return CString("http://") + host;
}

void CCreditsStatic::PreSubclassWindow()
{
    {
        // The inner block releases this device context before RenderFrame opens its own.
        CClientDC dc(this);
        GetClientRect(&m_rcClient);
    }
    for (Star& s : m_stars) {
        s.x = KpRand() % 1025 - 512;
        s.y = KpRand() % 1025 - 512;
        s.z = KpRand() % 513 - 256;
    }
    m_nScrollPos = m_rcClient.Height();
    // Times one complete frame, including the creation of the memory bitmap, before the timer
    // starts; the step is not adjusted again afterwards.
    const DWORD start = ::GetTickCount();
    RenderFrame();
    m_nScrollStep = CalibratedStep(m_nScrollStep, ::GetTickCount() - start);
    SetTimer(kTimerId, kFramePeriodMs, nullptr);
    CStatic::PreSubclassWindow();
}

void CCreditsStatic::RenderFrame()
{
    CClientDC dc(this);
    // The first frame creates the memory context and bitmap; later frames reuse them, and OnSize
    // replaces the bitmap.
    if (m_dcMem.GetSafeHdc() == nullptr) {
        m_dcMem.CreateCompatibleDC(&dc);
        m_bmpMem.CreateCompatibleBitmap(&dc, m_rcClient.Width(), m_rcClient.Height());
        m_pOldBitmap = m_dcMem.SelectObject(&m_bmpMem);
    }
    m_dcMem.SetBkColor(RGB(0, 0, 0));
    m_dcMem.SetTextColor(RGB(255, 255, 255));
    m_dcMem.FillSolidRect(&m_rcClient, RGB(0, 0, 0));
    // Stars go first because the text is then combined with them; nothing reaches the window until
    // OnPaint copies the result.
    DrawStars(&dc);
    DrawLines(&dc);
    InvalidateRect(&m_rcClient, TRUE);
}

void CCreditsStatic::DrawStars(CDC*)
{
    const int W = m_rcClient.Width(), H = m_rcClient.Height();
    for (Star& s : m_stars) {
        // A positive speed brings stars closer and a negative one moves them away, which is why
        // the depth wraps at both ends.
        s.z -= m_nStarSpeed;
        if (s.z > 255)
            s.z = -255;
        if (s.z < -255)
            s.z = 255;
        // After the wrap z lies in -255 to 255, so d is 1 to 511 and the divisions below cannot
        // hit zero.
        const int d = s.z + 256;
        // A star with x = 512 appears 200 pixels right of the centre at z = 0 (d = 256) and 512
        // pixels right at z = -156 (d = 100).
        const int x = (s.x * kPerspective) / d + W / 2;
        const int y = (s.y * kPerspective) / d + H / 2;
        // A star that projects outside the window is not drawn rather than piled on an edge.
        if (x < 0 || y < 0 || x > W - 3 || y > H - 3)
            continue;
        // Black at z = 255, brightening to full white at z = 0; nearer stars would exceed 255 and
        // are clamped.
        const int b = std::clamp(255 - s.z, 0, 255);
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, RGB(b, b, b));
        CPen* pOld = m_dcMem.SelectObject(&pen);
        m_dcMem.Rectangle(x, y, x + 2, y + 2);
        // The pen is destroyed at the end of each pass and must not be selected any more by then.
        m_dcMem.SelectObject(pOld);
    }
}

// Draws the lines flat into a temporary bitmap, then copies it row by row into the frame with a
// width that grows downward. It also advances the scroll position, so it must run once per frame.
void CCreditsStatic::DrawLines(CDC* pDC)
{
    const int W = m_rcClient.Width(), H = m_rcClient.Height();
    CDC text;
    CBitmap bmp;
    text.CreateCompatibleDC(pDC);
    bmp.CreateCompatibleBitmap(pDC, W, H);
    CBitmap* pOldBmp = text.SelectObject(&bmp);
    CFont* pOldFont = text.SelectObject(&m_font);
    text.SetBkColor(RGB(0, 0, 0));
    text.SetBkMode(TRANSPARENT);
    text.PatBlt(0, 0, W, H, BLACKNESS);

    const INT_PTR count = m_lines.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        const CString& line = m_lines[i];
        const CSize extent = text.GetTextExtent(line);
        const int y = m_nScrollPos + static_cast<int>(i) * extent.cy;
        if (y > 0) {
            const int x = W / 2 - extent.cx / 2;
            // Fades a line as it rises: at y = 100 it is RGB(100, 100, 100), and above 255 it is
            // fully white.
            text.SetTextColor(y > 255 ? RGB(255, 255, 255) : RGB(y, y, y));
            text.TextOut(x, y, line);
        } else if (i == count - 1) {
            // Safe to change inside the loop only because this is the last line; no other line of
            // this frame uses the new value.
            m_nScrollPos = H; // the last line reached the top: start again from the bottom edge
        }
    }
    // Each row narrower toward the top: the lines lean back.
    for (int j = 0; j < H; ++j) {
        // With W = 300 and H = 400, row 200 gets f = 0.5, a width of 150 and a left edge of 75;
        // row 0 shrinks to nothing.
        const double f = static_cast<double>(j) / H;
        const int w = static_cast<int>(W * f);
        const int left = static_cast<int>(W - W * f) / 2;
        // SRCPAINT combines source and target with OR, so the black text background leaves the
        // stars visible.
        m_dcMem.StretchBlt(left, j, w, 1, &text, 0, j, W, 1, SRCPAINT);
    }
    // Both go back before the function ends, because bmp is destroyed before the context it would
    // still be selected into.
    text.SelectObject(pOldFont);
    text.SelectObject(pOldBmp);
    m_nScrollPos -= m_nScrollStep;
}

void CCreditsStatic::OnPaint()
{
    // Constructed before the early returns, since it validates the window; otherwise Windows would
    // keep sending paint messages.
    CPaintDC dc(this);
    const int W = m_rcClient.Width(), H = m_rcClient.Height();
    if (m_dcMem.GetSafeHdc() == nullptr)
        return;
    CDC temp;
    if (!temp.CreateCompatibleDC(&dc))
        return;
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, W, H);
    CBitmap* pOld = temp.SelectObject(&bmp);
    temp.BitBlt(0, 0, W, H, &m_dcMem, 0, 0, SRCCOPY);
    dc.BitBlt(0, 0, W, H, &temp, 0, 0, SRCCOPY);
    temp.SelectObject(pOld);
}

void CCreditsStatic::OnSize(UINT nType, int cx, int cy)
{
    CStatic::OnSize(nType, cx, cy);
    GetClientRect(&m_rcClient);
    // Before the first frame there is no bitmap to replace, and RenderFrame will create one in the
    // current size.
    if (m_pOldBitmap != nullptr && m_bmpMem.GetSafeHandle() != nullptr && m_dcMem.GetSafeHdc() != nullptr) {
        // The order matters: the bitmap must be deselected before it can be deleted, and the new
        // one is created from the window's context, since a fresh memory context is monochrome.
        m_dcMem.SelectObject(m_pOldBitmap);
        m_bmpMem.DeleteObject();
        CClientDC dc(this);
        m_bmpMem.CreateCompatibleBitmap(&dc, m_rcClient.Width(), m_rcClient.Height());
        m_pOldBitmap = m_dcMem.SelectObject(&m_bmpMem);
    }
}

void CCreditsStatic::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerId)
        RenderFrame();
    CStatic::OnTimer(nIDEvent);
}

void CCreditsStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    const CString address = CreditsAddress();
    // An unusable host makes the click open nothing; the base class still receives it.
    if (!address.IsEmpty())
        OpenAddressOrSay(this, address);
    CStatic::OnLButtonDown(nFlags, point);
}
