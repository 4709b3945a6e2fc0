// The button's options: face bitmaps with their masks and placement, own cursor, link and the
// captured parent background.

#include "controls/COwnerDrawButton.h"

#include "platform/gdi/CClientDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/ImageResources.h"

#include <cstring>

// Keeps and draws the button's bitmaps, and holds its image placement, cursor, link and captured
// background. The bitmap setter frees the old images, stores each new handle in m_aBitmaps and
// derives a mask from its transparent colour; drawing later picks the active or normal bitmap,
// places it and blends it through the mask. The icon setter and the bitmap setter both start with
// ReleaseImages(TRUE), so a button has icons or bitmaps but not both. The parent background is
// copied on first drawing and reused until SetTransparent drops it.
void COwnerDrawButton::ReleaseImages(BOOL bDestroy)
{
    if (bDestroy) {
        DestroyIcons();
        for (ButtonBitmapRecord& rec : m_aBitmaps)
            if (rec.hBitmap != nullptr)
                ::DeleteObject(rec.hBitmap);
        for (ButtonBitmapRecord& rec : m_aBitmaps)
            if (rec.hMask != nullptr)
                ::DeleteObject(rec.hMask);
    }
    // With bDestroy FALSE the handles are only forgotten, not freed. After the deletes, the reset
    // keeps a dead handle from being drawn or deleted twice.
    for (ButtonIconRecord& rec : m_aIcons)
        rec = ButtonIconRecord{};
    for (ButtonBitmapRecord& rec : m_aBitmaps)
        rec = ButtonBitmapRecord{};
}

// ---- Placement and drawing ----

void COwnerDrawButton::CalcImageRect(BOOL bHasCaption, const CRect& rcItem, CRect& rcCaption, BOOL bPressed, DWORD cx,
                                     DWORD cy, CRect& rcImage) const
{
    const int w = static_cast<int>(cx), h = static_cast<int>(cy);
    // Only the top left corner is placed; the image's size is not applied to the right and bottom
    // edges.
    rcImage = rcItem;
    switch (m_nImageAlign) {
    case ODB_IMAGE_LEFT:
        if (!bHasCaption) {
            rcImage.left += (rcImage.Width() - w) / 2;
        } else {
            rcImage.left += 3;
            rcCaption.left += w + 3;
        }
        rcImage.top += (rcImage.Height() - h) / 2;
        break;
    case ODB_IMAGE_TOP:
        rcImage.left += (rcImage.Width() - w) / 2;
        if (!bHasCaption) {
            rcImage.top += (rcImage.Height() - h) / 2;
        } else {
            rcImage.top = 3;
            rcCaption.top += h;
        }
        break;
    case ODB_IMAGE_RIGHT:
        if (!bHasCaption) {
            rcImage.left += (rcImage.Width() - w) / 2;
        } else {
            CRect client;
            GetClientRect(&client);
            // The width is read before left is overwritten, so these two lines must keep their
            // order. A caption from 0 to 100 with a 16 pixel image becomes 3 to 81, and in a
            // client area 100 wide the image starts at 81.
            rcCaption.right = rcCaption.Width() - w - 3;
            rcCaption.left = 3;
            rcImage.left = client.right - w - 3;
        }
        rcImage.top += (rcImage.Height() - h) / 2;
        break;
    default: break;
    }
    if (bPressed && !m_bCheckBox)
        rcImage.OffsetRect(1, 1);
}

// Index 1, the normal image, is used only when the button is inactive and such an image exists;
// otherwise index 0 serves. A check box counts as active by its pressed state alone, a plain
// button also while hovered.
int COwnerDrawButton::ChooseImage(bool bNormalSet) const
{
    const bool active = m_bCheckBox ? m_bPressed != FALSE : (m_bPressed || m_bHover);
    return (!active && bNormalSet) ? 1 : 0;
}

void COwnerDrawButton::DrawImages(CDC* pDC, BOOL bHasCaption, const CRect& rcItem, CRect& rcCaption)
{
    if (m_aIcons[0].hIcon != nullptr)
        DrawIconImage(pDC, bHasCaption, rcItem, rcCaption, m_bPressed, m_bDisabled);
    if (m_aBitmaps[0].hBitmap != nullptr) {
        // Blitting the one-bit mask to a colour context turns its 1 bits into the background
        // colour. White there lets the AND keep what is already drawn under transparent pixels.
        pDC->SetBkColor(RGB(255, 255, 255));
        DrawBitmapImage(pDC, bHasCaption, rcItem, rcCaption, m_bPressed, m_bDisabled);
    }
}

void COwnerDrawButton::DrawBitmapImage(CDC* pDC, BOOL bHasCaption, const CRect& rcItem, CRect& rcCaption, BOOL bPressed,
                                       BOOL bDisabled)
{
    const ButtonBitmapRecord& rec = m_aBitmaps[ChooseImage(m_aBitmaps[1].hBitmap != nullptr)];
    CRect rcImage;
    CalcImageRect(bHasCaption, rcItem, rcCaption, bPressed, rec.cx, rec.cy, rcImage);
    const int x = rcImage.left, y = rcImage.top;
    const int cx = static_cast<int>(rec.cx), cy = static_cast<int>(rec.cy);

    CDC dcImage, dcMask;
    dcImage.CreateCompatibleDC(pDC);
    dcMask.CreateCompatibleDC(pDC);
    CBitmap* pOldImage = dcImage.SelectObject(CBitmap::FromHandle(rec.hBitmap));
    CBitmap* pOldMask = dcMask.SelectObject(CBitmap::FromHandle(rec.hMask));
    if (bDisabled && m_bEmbossDisabled) {
        // The image on white, then embossed from its non-white pixels.
        CDC dcCompose;
        CBitmap composed;
        dcCompose.CreateCompatibleDC(pDC);
        composed.CreateCompatibleBitmap(pDC, cx, cy);
        CBitmap* pOldCompose = dcCompose.SelectObject(&composed);
        dcCompose.PatBlt(0, 0, cx, cy, WHITENESS);
        dcCompose.SetBkColor(RGB(255, 255, 255));
        dcCompose.BitBlt(0, 0, cx, cy, &dcMask, 0, 0, SRCAND);
        dcCompose.BitBlt(0, 0, cx, cy, &dcImage, 0, 0, SRCPAINT);
        // DrawState selects the bitmap into a context of its own, and a bitmap can be in only one
        // at a time, so it must leave dcCompose first.
        dcCompose.SelectObject(pOldCompose);
        dcCompose.DeleteDC();
        pDC->DrawState(CPoint(x, y), CSize(cx, cy), &composed, DST_BITMAP | DSS_DISABLED);
    } else {
        // Where the image is transparent the mask is white: the AND keeps the target and the OR
        // adds black, so the target shows. Elsewhere the AND gives black and the OR puts in the
        // image's pixel.
        pDC->BitBlt(x, y, cx, cy, &dcMask, 0, 0, SRCAND);
        pDC->BitBlt(x, y, cx, cy, &dcImage, 0, 0, SRCPAINT);
    }
    dcImage.SelectObject(pOldImage);
    dcMask.SelectObject(pOldMask);
}

// Returns a one-bit mask that the caller owns, or null. It also changes hBitmap itself: the
// transparent pixels are made black, so that the later OR leaves the target alone there.
HBITMAP COwnerDrawButton::CreateMaskBitmap(HBITMAP hBitmap, DWORD cx, DWORD cy, COLORREF crTransparent)
{
    CBitmap mask;
    if (!mask.CreateBitmap(static_cast<int>(cx), static_cast<int>(cy), 1, 1, nullptr))
        return nullptr;
    CDC dcSource, dcMask;
    dcSource.CreateCompatibleDC(nullptr);
    dcMask.CreateCompatibleDC(nullptr);
    CBitmap* pOldSource = dcSource.SelectObject(CBitmap::FromHandle(hBitmap));
    CBitmap* pOldMask = dcMask.SelectObject(&mask);
    // A copy from colour to one bit turns pixels equal to the source's background colour into 1
    // and the others into 0, so crTransparent becomes the 1 bits.
    const COLORREF oldBk = dcSource.SetBkColor(crTransparent);
    dcMask.BitBlt(0, 0, static_cast<int>(cx), static_cast<int>(cy), &dcSource, 0, 0, SRCCOPY);
    // Now the mask's 1 bits read as black and its 0 bits as white, so the AND blackens just the
    // transparent pixels.
    dcSource.SetTextColor(RGB(255, 255, 255));
    dcSource.SetBkColor(RGB(0, 0, 0));
    dcSource.BitBlt(0, 0, static_cast<int>(cx), static_cast<int>(cy), &dcMask, 0, 0, SRCAND);
    dcSource.SetBkColor(oldBk);
    dcSource.SelectObject(pOldSource);
    dcMask.SelectObject(pOldMask);
    return static_cast<HBITMAP>(mask.Detach());
}

// ---- Bitmaps ----

DWORD COwnerDrawButton::SetStateBitmaps(int nActive, COLORREF crActiveTransparent, int nNormal,
                                        COLORREF crNormalTransparent)
{
    const auto load = [](int nBitmap) -> HBITMAP {
        if (nBitmap == 0)
            return nullptr;
        const LPCTSTR name = MAKEINTRESOURCE(nBitmap);
        return static_cast<HBITMAP>(
            ::LoadImage(::AfxFindResourceHandle(name, RT_BITMAP), name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    };
    HBITMAP hActive = load(nActive);
    HBITMAP hNormal = load(nNormal);
    return SetStateBitmaps(hActive, crActiveTransparent, hNormal, crNormalTransparent);
}

DWORD COwnerDrawButton::SetStateBitmaps(HBITMAP hActive, COLORREF crActiveTransparent, HBITMAP hNormal,
                                        COLORREF crNormalTransparent)
{
    ReleaseImages(TRUE);
    if (hActive == nullptr) {
        if (hNormal != nullptr)
            ::DeleteObject(hNormal); // handed over, and no active image to go with it
        Invalidate();
        return ODB_SUCCESS;
    }
    const HBITMAP handles[2] = {hActive, hNormal};
    const COLORREF transparent[2] = {crActiveTransparent, crNormalTransparent};
    for (int i = 0; i < 2; ++i) {
        if (handles[i] == nullptr)
            continue;
        ButtonBitmapRecord& rec = m_aBitmaps[i];
        // Stored before anything can fail, so that ReleaseImages frees this bitmap on the error
        // paths.
        rec.hBitmap = handles[i];
        rec.crTransparent = transparent[i];
        BITMAP bm{};
        if (::GetObject(handles[i], sizeof(bm), &bm) == 0) {
            // In the first round hNormal is in no record yet and must be freed here. In the second
            // ReleaseImages frees it, and doing both would delete it twice.
            if (i == 0 && hNormal != nullptr)
                ::DeleteObject(hNormal);
            ReleaseImages(TRUE);
            return ODB_ERR_RESOURCE;
        }
        rec.cx = static_cast<DWORD>(bm.bmWidth);
        rec.cy = static_cast<DWORD>(bm.bmHeight);
        rec.hMask = CreateMaskBitmap(rec.hBitmap, rec.cx, rec.cy, rec.crTransparent);
        if (rec.hMask == nullptr) {
            if (i == 0 && hNormal != nullptr)
                ::DeleteObject(hNormal);
            ReleaseImages(TRUE);
            return ODB_ERR_MASK;
        }
    }
    Invalidate();
    return ODB_SUCCESS;
}

DWORD COwnerDrawButton::SetImageAlign(BYTE nAlign, BOOL bRepaint)
{
    if (nAlign > ODB_IMAGE_RIGHT)
        return ODB_ERR_ALIGN;
    m_nImageAlign = nAlign;
    if (bRepaint)
        Invalidate();
    return ODB_SUCCESS;
}

// ---- Cursor and link ----

DWORD COwnerDrawButton::SetButtonCursor(int nCursor, BOOL bRepaint)
{
    // The cursor is loaded below without LR_SHARED, so the button owns it and must destroy it
    // before taking another.
    if (m_hCursor != nullptr) {
        ::DestroyCursor(m_hCursor);
        m_hCursor = nullptr;
    }
    if (nCursor == 0)
        return ODB_SUCCESS;
    const LPCTSTR name = MAKEINTRESOURCE(nCursor);
    m_hCursor = static_cast<HCURSOR>(
        ::LoadImage(::AfxFindResourceHandle(name, RT_GROUP_CURSOR), name, IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR));
    if (bRepaint)
        Invalidate();
    return m_hCursor == nullptr ? ODB_ERR_RESOURCE : ODB_SUCCESS;
}

DWORD COwnerDrawButton::SetLink(LPCTSTR lpszLink)
{
    // The zeros supply the terminator that strncpy leaves out when it cuts a long link. A null
    // link just clears the old one.
    std::memset(m_szLink, 0, sizeof(m_szLink));
    if (lpszLink != nullptr)
        std::strncpy(m_szLink, lpszLink, sizeof(m_szLink) - 1); // the last byte stays the terminator
    return ODB_SUCCESS;
}

void COwnerDrawButton::OpenLink()
{
    // The platform's opener takes only http, https and mailto addresses and never a shell.
    ::ShellExecute(nullptr, "open", m_szLink, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

// ---- Captured parent background ----

void COwnerDrawButton::SetTransparent(BOOL bRepaint)
{
    m_bTransparent = TRUE;
    // The bitmap must be out of the context before it is deleted, so the original one goes back in
    // first. With the context gone, the next DrawCapturedBackground takes a fresh copy.
    if (m_dcBack.GetSafeHdc() != nullptr && m_pOldBackBitmap != nullptr)
        m_dcBack.SelectObject(m_pOldBackBitmap);
    m_pOldBackBitmap = nullptr;
    m_bmpBack.DeleteObject();
    m_dcBack.DeleteDC();
    if (bRepaint)
        Invalidate();
}

void COwnerDrawButton::DrawCapturedBackground(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    if (m_dcBack.GetSafeHdc() == nullptr) {
        CWnd* pParent = GetParent();
        if (pParent == nullptr)
            return;
        // The parent's context is taken only to copy from: it is let go at once, since letting one
        // go may mark the parent for a repaint, which would paint this button again.
        CClientDC dcParent(pParent);
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        // The copy starts at the button's place in the parent's client area: a button at 40, 20
        // there copies from 40, 20.
        pParent->ScreenToClient(&rcWindow);
        m_dcBack.CreateCompatibleDC(&dcParent);
        m_bmpBack.CreateCompatibleBitmap(&dcParent, rcClient.Width(), rcClient.Height());
        m_pOldBackBitmap = m_dcBack.SelectObject(&m_bmpBack);
        m_dcBack.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &dcParent, rcWindow.left, rcWindow.top, SRCCOPY);
    }
    pDC->BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &m_dcBack, 0, 0, SRCCOPY);
}
