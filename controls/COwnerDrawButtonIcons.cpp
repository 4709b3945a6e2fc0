// The button's icons, with a grey copy made on request.

#include "controls/COwnerDrawButton.h"

#include "platform/gdi/GdiApi.h"
#include "platform/ui/ImageResources.h"

namespace {

// Loads, stores and draws the button's one or two icons. The icon for the active state goes into
// m_aIcons[0] and the one for the normal state into m_aIcons[1]; drawing picks between them
// through ChooseImage. The setter that takes resource numbers turns them into handles and passes
// these to the handle setter, which frees the images held before, takes over the new ones and
// records their sizes. ODB_GRAY_ICON travels between the two cast to a handle, so it may only be
// compared, not drawn or destroyed.
HICON GrayIconMarker() { return reinterpret_cast<HICON>(static_cast<INT_PTR>(ODB_GRAY_ICON)); }

HICON LoadButtonIcon(int nIcon)
{
    const LPCTSTR name = MAKEINTRESOURCE(nIcon);
    return static_cast<HICON>(
        ::LoadImage(::AfxFindResourceHandle(name, RT_GROUP_ICON), name, IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
}

} // namespace

void COwnerDrawButton::DestroyIcons()
{
    for (ButtonIconRecord& rec : m_aIcons)
        if (rec.hIcon != nullptr)
            ::DestroyIcon(rec.hIcon);
}

DWORD COwnerDrawButton::SetStateIcons(int nActive, int nNormal)
{
    HICON hActive = nActive != 0 ? LoadButtonIcon(nActive) : nullptr;
    HICON hNormal = nullptr;
    if (nNormal == ODB_GRAY_ICON)
        hNormal = GrayIconMarker();
    else if (nNormal != 0)
        hNormal = LoadButtonIcon(nNormal);
    return SetStateIcons(hActive, hNormal);
}

// A null hActive clears the button's images and counts as success. Don't pass an icon the button
// already holds: the first step destroys it.
DWORD COwnerDrawButton::SetStateIcons(HICON hActive, HICON hNormal)
{
    ReleaseImages(TRUE);
    const auto dropNormal = [&hNormal]() {
        if (hNormal != nullptr && hNormal != GrayIconMarker())
            ::DestroyIcon(hNormal); // handed over: the button owns it even when it fails
    };
    if (hActive == nullptr) {
        dropNormal();
        Invalidate();
        return ODB_SUCCESS;
    }
    const auto store = [this](int i, HICON hIcon) {
        // Stored before the size query, so that ReleaseImages destroys the icon if the query
        // fails.
        m_aIcons[i].hIcon = hIcon;
        ICONINFO ii{};
        if (!::GetIconInfo(hIcon, &ii))
            return false;
        // An icon's hotspot lies at its centre, so doubling it gives the size: 16 becomes 32.
        m_aIcons[i].cx = 2 * ii.xHotspot;
        m_aIcons[i].cy = 2 * ii.yHotspot;
        ::DeleteObject(ii.hbmMask);
        ::DeleteObject(ii.hbmColor);
        return true;
    };
    if (!store(0, hActive)) {
        dropNormal();
        ReleaseImages(TRUE);
        return ODB_ERR_RESOURCE;
    }
    if (hNormal != nullptr) {
        // The marker must be swapped for a real icon before store, which asks the system for the
        // icon's details.
        if (hNormal == GrayIconMarker())
            hNormal = MakeGrayIcon(hActive);
        if (hNormal == nullptr || !store(1, hNormal)) {
            ReleaseImages(TRUE);
            return ODB_ERR_RESOURCE;
        }
    }
    Invalidate();
    return ODB_SUCCESS;
}

// Returns a new icon that the caller must destroy, or null on failure. hIcon stays unchanged,
// since GetIconInfo hands out copies of its bitmaps.
HICON COwnerDrawButton::MakeGrayIcon(HICON hIcon)
{
    ICONINFO ii{};
    if (!::GetIconInfo(hIcon, &ii))
        return nullptr;
    HICON hGray = nullptr;
    CDC* pWndDC = GetDC();
    {
        CDC dcColor, dcGray;
        if (pWndDC != nullptr && dcColor.CreateCompatibleDC(pWndDC) && dcGray.CreateCompatibleDC(pWndDC)) {
            BITMAP bm{};
            CBitmap gray;
            const int w = static_cast<int>(2 * ii.xHotspot), h = static_cast<int>(2 * ii.yHotspot);
            if (::GetObject(ii.hbmColor, sizeof(bm), &bm) != 0 &&
                gray.CreateBitmap(w, h, bm.bmPlanes, bm.bmBitsPixel, nullptr)) {
                CBitmap* pOldColor = dcColor.SelectObject(CBitmap::FromHandle(ii.hbmColor));
                CBitmap* pOldGray = dcGray.SelectObject(&gray);
                dcGray.BitBlt(0, 0, w, h, &dcColor, 0, 0, SRCCOPY);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const COLORREF c = dcGray.GetPixel(x, y);
                        if ((c & 0xFFFFFF) == 0)
                            continue; // black stays black
                        // Weighted brightness, cut to a whole number: RGB(200, 100, 50) gives 59.8
                        // + 58.7 + 5.7 = 124.2, so 124 in each channel.
                        const int v = static_cast<int>(0.299 * GetRValue(c) + 0.587 * GetGValue(c) +
                                                       0.114 * GetBValue(c));
                        dcGray.SetPixel(x, y, RGB(v, v, v));
                    }
                // Both bitmaps leave their contexts before CreateIconIndirect reads them. It makes
                // its own copies, so the originals can be deleted afterwards.
                dcGray.SelectObject(pOldGray);
                dcColor.SelectObject(pOldColor);
                ICONINFO made{TRUE, 0, 0, ii.hbmMask, static_cast<HBITMAP>(gray.GetSafeHandle())};
                hGray = ::CreateIconIndirect(&made);
            }
        }
    }
    ::DeleteObject(ii.hbmMask);
    ::DeleteObject(ii.hbmColor);
    if (pWndDC != nullptr)
        ReleaseDC(pWndDC);
    return hGray;
}

void COwnerDrawButton::DrawIconImage(CDC* pDC, BOOL bHasCaption, const CRect& rcItem, CRect& rcCaption, BOOL bPressed,
                                     BOOL bDisabled)
{
    const ButtonIconRecord& rec = m_aIcons[ChooseImage(m_aIcons[1].hIcon != nullptr)];
    CRect rcImage;
    CalcImageRect(bHasCaption, rcItem, rcCaption, bPressed, rec.cx, rec.cy, rcImage);
    // The icon's own size: the image rectangle reaches to the item's corner and would stretch it.
    pDC->DrawState(rcImage.TopLeft(), CSize(static_cast<int>(rec.cx), static_cast<int>(rec.cy)), rec.hIcon,
                   DST_ICON | (bDisabled ? DSS_DISABLED : 0), static_cast<HBRUSH>(nullptr));
}
