/*
 * Turns a dialog button into an owner-drawn one that looks after its own hover, check and default
 * state. PreSubclassWindow reads the original button type before replacing it with BS_OWNERDRAW;
 * from then on members hold what the style bits no longer can. Message handlers and setters change
 * those members and invalidate, and DrawItem turns them into pixels, layer by layer: frame, face,
 * border, images, caption, focus rectangle. Hover starts in OnMouseMove and ends through EndHover,
 * which several handlers share.
 */
#include "controls/COwnerDrawButton.h"

#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiApi.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(COwnerDrawButton, CButton)
    ON_WM_SETCURSOR()
    ON_WM_KILLFOCUS()
    ON_WM_MOUSEMOVE()
    ON_WM_SYSCOLORCHANGE()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_CANCELMODE()
    ON_WM_GETDLGCODE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_WM_MOUSELEAVE()
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
END_MESSAGE_MAP()

namespace {

// The style bits that are read as the button type and exchanged for BS_OWNERDRAW.
constexpr DWORD kTypeMask = 0x1F;

// One line of the non-flat 3-D edge: colour, start, corner, end, relative to the rectangle.
struct EdgeLine {
    int nColor;
    int x0, y0, x1, y1, x2, y2; // offsets: left/top for x/y from l/t, negative from r/b
};

void DrawPolyline3(CDC* pDC, int nColor, CPoint a, CPoint b, CPoint c)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, ::GetSysColor(nColor));
    CPen* old = pDC->SelectObject(&pen);
    pDC->MoveTo(a);
    pDC->LineTo(b);
    pDC->LineTo(c);
    // The pen must be deselected before it goes out of scope, as GDI does not delete a selected
    // pen.
    pDC->SelectObject(old);
}

} // namespace

COwnerDrawButton::COwnerDrawButton()
{
    // Nothing is owned yet, so the image records are only cleared; likewise the colours are set
    // without a repaint, as no window exists.
    ReleaseImages(FALSE);
    ResetColors(FALSE);
}

COwnerDrawButton::~COwnerDrawButton()
{
    // The bitmap has to leave the device context before the members are destroyed, or it could not
    // be deleted.
    if (m_dcBack.GetSafeHdc() != nullptr && m_pOldBackBitmap != nullptr)
        m_dcBack.SelectObject(m_pOldBackBitmap);
    ReleaseImages(TRUE);
    if (m_hCursor != nullptr)
        ::DestroyCursor(m_hCursor);
    m_hCursor = nullptr;
}

void COwnerDrawButton::PreSubclassWindow()
{
    const DWORD style = GetStyle() & 0xFF;
    m_nButtonType = style & kTypeMask;
    // Styles with bit 0x2 count as check boxes, such as BS_CHECKBOX (2) and BS_AUTOCHECKBOX (3);
    // BS_PUSHBUTTON (0) and BS_DEFPUSHBUTTON (1) do not.
    if (style & 0x2)
        m_bCheckBox = TRUE;
    // BS_DEFPUSHBUTTON shares its bits with BS_OWNERDRAW, so the default state moves to
    // m_bDefault, which OnGetDlgCode reports and OnSetStyle updates.
    if (m_nButtonType == BS_DEFPUSHBUTTON) {
        m_bDefault = TRUE;
        m_nButtonType = BS_PUSHBUTTON;
    }
    ModifyStyle(kTypeMask, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

BOOL COwnerDrawButton::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip is created on the first message and must exist before RelayEvent, which lets it
    // follow the mouse.
    EnsureToolTip();
    m_wndToolTip.RelayEvent(pMsg);
    return CButton::PreTranslateMessage(pMsg);
}

LRESULT COwnerDrawButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // An owner-drawn button would answer a double click with BN_DOUBLECLICKED; as a plain press,
    // each of two quick clicks reaches OnClicked and toggles a check box twice.
    if (message == WM_LBUTTONDBLCLK)
        message = WM_LBUTTONDOWN;
    return CButton::DefWindowProc(message, wParam, lParam);
}

void COwnerDrawButton::EnsureToolTip()
{
    // Repeated calls stop here. A new tip starts inactive, and its maximum width lets long text
    // wrap.
    if (m_wndToolTip.GetSafeHwnd() != nullptr)
        return;
    m_wndToolTip.Create(this);
    m_wndToolTip.Activate(FALSE);
    m_wndToolTip.SetMaxTipWidth(400);
}

void COwnerDrawButton::EndHover()
{
    // Does nothing unless the button is hot, so the handlers can call it freely without causing
    // extra repaints.
    if (m_bFlatLook && m_bHover) {
        m_bHover = FALSE;
        Invalidate();
    }
}

// ---- Drawing ----

void COwnerDrawButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    const UINT state = lpDIS->itemState;
    // A checked box keeps the pressed look after the mouse is released, and a push button keeps it
    // while its menu is shown.
    if (m_bCheckBox)
        m_bPressed = (state & ODS_SELECTED) != 0 || m_nCheckState != 0;
    else
        m_bPressed = (state & ODS_SELECTED) != 0 || m_bMenuShown;
    m_bFocused = (state & ODS_FOCUS) != 0;
    m_bDisabled = (state & ODS_DISABLED) != 0;

    // The control's font, as the system hands it to an owner-drawn control.
    CFont* pFont = GetFont();
    CFont* pOldFont = pFont != nullptr ? pDC->SelectObject(pFont) : nullptr;

    CRect rcItem(lpDIS->rcItem);
    CRect r = rcItem;
    pDC->SetBkMode(TRANSPARENT);

    // The black frame takes the outermost pixel, so r shrinks and the face, edges and focus
    // rectangle fall inside it.
    if (!m_bFlatLook && (m_bFocused || m_bDefault)) {
        CBrush black;
        black.CreateSolidBrush(RGB(0, 0, 0));
        pDC->FrameRect(&r, &black);
        r.DeflateRect(1, 1);
    }

    if (m_bTransparent)
        DrawCapturedBackground(pDC);
    else
        PaintBackground(pDC, &r);

    if (m_bPressed) {
        if (m_bFlatLook) {
            if (m_bFlatBorder)
                PaintBorder(pDC, &r);
        } else {
            CBrush shadow;
            shadow.CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
            pDC->FrameRect(&r, &shadow);
        }
    } else if (m_bFlatLook) {
        if (m_bHover && m_bFlatBorder)
            PaintBorder(pDC, &r);
    } else {
        const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
        // The order matters, because later lines overwrite shared corners. LineTo leaves out its
        // end pixel: on a 20 by 10 rectangle at 0,0 the highlight covers x 0 to 19 of the top row,
        // then the dark shadow climbs column 19 through row 0 and takes the corner.
        DrawPolyline3(pDC, COLOR_BTNHIGHLIGHT, {l, b - 1}, {l, t}, {rr, t});
        DrawPolyline3(pDC, COLOR_3DLIGHT, {l + 1, b - 1}, {l + 1, t + 1}, {rr, t + 1});
        DrawPolyline3(pDC, COLOR_3DDKSHADOW, {l, b - 1}, {rr - 1, b - 1}, {rr - 1, t - 1});
        DrawPolyline3(pDC, COLOR_BTNSHADOW, {l + 1, b - 2}, {rr - 2, b - 2}, {rr - 2, t});
    }

    CString caption;
    GetWindowText(caption);
    CRect rcCaption = rcItem;
    const BOOL bHasCaption = !caption.IsEmpty();
    // The caption rectangle goes in by reference, so this call comes before the text is measured
    // and placed.
    DrawImages(pDC, bHasCaption, rcItem, rcCaption);

    if (bHasCaption) {
        // The text moves with the press; check boxes are left out because being checked also
        // counts as pressed.
        if (m_bPressed && !m_bCheckBox)
            rcCaption.OffsetRect(1, 1);
        const CRect keep = rcCaption;
        // DT_CALCRECT draws nothing and fits the rectangle to the text, which is then centred in
        // the saved one: text 40 wide in 100 moves right by 30.
        pDC->DrawText(caption, &rcCaption, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
        rcCaption.OffsetRect((keep.Width() - rcCaption.Width()) / 2, (keep.Height() - rcCaption.Height()) / 2);
        pDC->SetBkMode(TRANSPARENT);
        if (m_bDisabled) {
            // The light copy goes one pixel down and right, then the shadow copy covers it at the
            // true position, giving an etched look.
            rcCaption.OffsetRect(1, 1);
            pDC->SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
            pDC->DrawText(caption, &rcCaption, DT_WORDBREAK | DT_CENTER);
            rcCaption.OffsetRect(-1, -1);
            pDC->SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
            pDC->DrawText(caption, &rcCaption, DT_WORDBREAK | DT_CENTER);
        } else {
            const bool active = m_bHover || m_bPressed;
            pDC->SetTextColor(m_crStateColors[active ? ODB_COLOR_TEXT_ACTIVE : ODB_COLOR_TEXT_NORMAL]);
            pDC->SetBkColor(m_crStateColors[active ? ODB_COLOR_FACE_ACTIVE : ODB_COLOR_FACE_NORMAL]);
            pDC->DrawText(caption, &rcCaption, DT_WORDBREAK | DT_CENTER);
        }
    }

    // The flat look shows focus only on request; the 3-D look shows it whenever the button has it.
    if (m_bFocused && (!m_bFlatLook || m_bFlatFocusRect)) {
        CRect focus = r;
        focus.DeflateRect(3, 3);
        pDC->DrawFocusRect(&focus);
    }
    if (pFont != nullptr)
        pDC->SelectObject(pOldFont);
}

DWORD COwnerDrawButton::PaintBackground(CDC* pDC, CRect* pRect)
{
    // Hover or press outranks focus, and focus outranks the normal colour.
    BYTE index = ODB_COLOR_FACE_NORMAL;
    if (m_bHover || m_bPressed)
        index = ODB_COLOR_FACE_ACTIVE;
    else if (m_bFocused)
        index = ODB_COLOR_FACE_FOCUS;
    CBrush brush;
    brush.CreateSolidBrush(m_crStateColors[index]);
    pDC->FillRect(pRect, &brush);
    return 0;
}

DWORD COwnerDrawButton::PaintBorder(CDC* pDC, CRect* pRect)
{
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    // Swapping the two colours makes the raised border look sunken.
    if (m_bPressed)
        pDC->Draw3dRect(pRect, shadow, light);
    else
        pDC->Draw3dRect(pRect, light, shadow);
    return 0;
}

// ---- Messages ----

BOOL COwnerDrawButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // TRUE ends the message here; passing it on would let the default handling set another cursor.
    if (m_hCursor != nullptr) {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void COwnerDrawButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    EndHover();
}

void COwnerDrawButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CButton::OnMouseMove(nFlags, point);
    // WindowFromPoint expects screen coordinates. The test is needed because a captured mouse
    // keeps sending moves from outside the button, and those must end the hover.
    ClientToScreen(&point);
    CWnd* pUnder = CWnd::WindowFromPoint(point);
    if ((nFlags & MK_LBUTTON) && !m_bHover)
        return; // a drag that enters the button does not make it hot
    if (!m_bFlatLook)
        return;
    const bool activeOk = m_bTrackInactive || CWnd::GetActiveWindow() != nullptr;
    if (pUnder != nullptr && pUnder->GetSafeHwnd() == m_hWnd && activeOk) {
        if (!m_bHover) {
            m_bHover = TRUE;
            Invalidate();
            // A leave request is used up by one WM_MOUSELEAVE, so it is made anew each time hover
            // starts.
            TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            ::_TrackMouseEvent(&tme);
        }
        return;
    }
    EndHover();
}

void COwnerDrawButton::OnSysColorChange()
{
    CButton::OnSysColorChange();
    // Drops the stored background when the system colours change. The bitmap is deselected first,
    // since it cannot be deleted while a device context holds it.
    if (m_dcBack.GetSafeHdc() != nullptr && m_pOldBackBitmap != nullptr)
        m_dcBack.SelectObject(m_pOldBackBitmap);
    m_pOldBackBitmap = nullptr;
    m_dcBack.DeleteDC();
    m_bmpBack.DeleteObject();
}

BOOL COwnerDrawButton::OnClicked()
{
    SetFocus();
    // The owner-drawn control keeps no check state, so the toggle happens here. A link is opened
    // only by a button that is not a check box.
    if (m_bCheckBox) {
        m_nCheckState = m_nCheckState ? 0 : 1;
        Invalidate();
    } else if (m_szLink[0] != '\0') {
        OpenLink();
    }
    return FALSE; // the parent still gets BN_CLICKED
}

void COwnerDrawButton::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CButton::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE)
        EndHover();
}

void COwnerDrawButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    if (bEnable)
        return;
    // Only a button that had the focus hands it on; another control keeps it.
    CWnd* pFocus = CWnd::GetFocus();
    CWnd* pParent = GetParent();
    if (pFocus != nullptr && pFocus->GetSafeHwnd() == m_hWnd && pParent != nullptr) {
        // With no other tab stop the search can return this button, and then the parent takes the
        // focus; a disabled window holding it would leave the keyboard dead.
        CWnd* pNext = pParent->GetNextDlgTabItem(this, FALSE);
        if (pNext != nullptr && pNext->GetSafeHwnd() != m_hWnd)
            pNext->SetFocus();
        else
            pParent->SetFocus();
    }
    EndHover();
}

void COwnerDrawButton::OnCancelMode()
{
    CButton::OnCancelMode();
    EndHover();
}

UINT COwnerDrawButton::OnGetDlgCode()
{
    // The dialog manager uses these codes to find the default button, which the BS_OWNERDRAW style
    // cannot tell it.
    const UINT code = CButton::OnGetDlgCode();
    return code | (m_bDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// The hollow stock brush paints no background ahead of DrawItem, and stock objects need no
// deletion.
HBRUSH COwnerDrawButton::CtlColor(CDC*, UINT) { return reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)); }

LRESULT COwnerDrawButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    // The dialog manager moves the default button with this message. Passed on unchanged it would
    // remove BS_OWNERDRAW: a request for BS_DEFPUSHBUTTON (1) sets m_bDefault and goes on as
    // BS_OWNERDRAW (11). Other types leave m_bDefault alone.
    const DWORD type = static_cast<DWORD>(wParam) & kTypeMask;
    if (type == BS_DEFPUSHBUTTON)
        m_bDefault = TRUE;
    else if (type == BS_PUSHBUTTON)
        m_bDefault = FALSE;
    const WPARAM style = (wParam & ~static_cast<WPARAM>(kTypeMask)) | BS_OWNERDRAW;
    return DefWindowProc(BM_SETSTYLE, style, lParam);
}

void COwnerDrawButton::OnMouseLeave() { EndHover(); }

LRESULT COwnerDrawButton::OnSetCheck(WPARAM wParam, LPARAM)
{
    // The indeterminate value 2 counts as checked, since only two states are kept.
    SetCheckState((wParam == 1 || wParam == 2) ? 1 : 0, TRUE);
    return 0;
}

LRESULT COwnerDrawButton::OnGetCheck(WPARAM, LPARAM) { return m_nCheckState; }

// ---- Setters ----

DWORD COwnerDrawButton::SetFlatLook(BOOL bFlat, BOOL bRepaint)
{
    m_bFlatLook = bFlat;
    if (bRepaint)
        Invalidate();
    return ODB_SUCCESS;
}

DWORD COwnerDrawButton::SetFlatBorder(BOOL bDraw, BOOL bRepaint)
{
    // Matters only in the flat look; the 3-D edges are drawn regardless.
    m_bFlatBorder = bDraw;
    if (bRepaint)
        Invalidate();
    return ODB_SUCCESS;
}

DWORD COwnerDrawButton::SetFlatFocusRect(BOOL bDraw, BOOL bRepaint)
{
    m_bFlatFocusRect = bDraw;
    if (bRepaint)
        Invalidate();
    return ODB_SUCCESS;
}

DWORD COwnerDrawButton::SetTrackInactive(BOOL bTrack)
{
    // No repaint is needed, as the flag is only read at the next mouse move.
    m_bTrackInactive = bTrack;
    return ODB_SUCCESS;
}

DWORD COwnerDrawButton::SetCheckState(int nCheck, BOOL bRepaint)
{
    // A push button ignores the request but still reports success.
    if (!m_bCheckBox)
        return ODB_SUCCESS;
    m_nCheckState = nCheck != 0 ? 1 : 0;
    if (bRepaint)
        Invalidate();
    return ODB_SUCCESS;
}

DWORD COwnerDrawButton::ResetColors(BOOL bRepaint)
{
    // Even entries are face colours and odd ones text colours, so each state takes a pair.
    for (BYTE i = 0; i < ODB_COLOR_COUNT; ++i)
        m_crStateColors[i] = ::GetSysColor(i % 2 == 0 ? COLOR_BTNFACE : COLOR_BTNTEXT);
    if (bRepaint)
        Invalidate();
    return ODB_SUCCESS;
}

DWORD COwnerDrawButton::SetStateColor(BYTE nIndex, COLORREF crColor, BOOL bRepaint)
{
    if (nIndex >= ODB_COLOR_COUNT)
        return ODB_ERR_INDEX;
    m_crStateColors[nIndex] = crColor;
    if (bRepaint)
        Invalidate();
    return ODB_SUCCESS;
}

DWORD COwnerDrawButton::GetStateColor(BYTE nIndex, COLORREF* pColor) const
{
    if (nIndex >= ODB_COLOR_COUNT)
        return ODB_ERR_INDEX;
    // A null pointer is accepted, which turns the call into a plain index check.
    if (pColor != nullptr)
        *pColor = m_crStateColors[nIndex];
    return ODB_SUCCESS;
}

DWORD COwnerDrawButton::ShiftStateColor(BYTE nIndex, short nShift, BOOL bRepaint)
{
    if (nIndex >= ODB_COLOR_COUNT)
        return ODB_ERR_INDEX;
    if (nShift < -255 || nShift > 255)
        return ODB_ERR_SHADE;
    const COLORREF c = m_crStateColors[nIndex];
    const int channels[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
    // The channel with the least room limits the offset for all three, so their differences
    // survive: 200, 100, 250 shifted by 20 has room for 5 and becomes 205, 105, 255. Shifting 10,
    // 100, 50 by -30 stops at -10 and gives 0, 90, 40.
    int offset = nShift;
    for (int v : channels) {
        if (nShift > 0)
            offset = std::min(offset, v + nShift > 255 ? 255 - v : static_cast<int>(nShift));
        else
            offset = std::max(offset, v + nShift < 0 ? -v : static_cast<int>(nShift));
    }
    m_crStateColors[nIndex] = RGB(channels[0] + offset, channels[1] + offset, channels[2] + offset);
    if (bRepaint)
        Invalidate();
    return ODB_SUCCESS;
}
