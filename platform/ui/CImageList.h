#pragma once

/// The framework's image list: images of one size cut from bitmaps, with a mask colour made
/// transparent. Used for the toolbar's normal, hot and disabled images.

#include "platform/core/CRect.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/WinUser.h"

#include <memory>

class CBitmap;
class CDC;
struct KpImageList;
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    /// Adds the images of a bitmap strip (width a multiple of cx); pixels of crMask become
    /// transparent. The index of the first image added, or -1.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int GetImageCount() const;
    BOOL GetImageSize(CSize& size) const;
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL Remove(int nImage);

    /// The list behind a handle (platform use).
    static KpImageList* FromHandle(HIMAGELIST h);

private:
    std::unique_ptr<KpImageList> m_pList;
};
