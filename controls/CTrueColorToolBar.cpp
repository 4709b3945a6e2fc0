/*
 * Turns one bitmap resource into three image lists. It is loaded three times because the disabled
 * and normal pictures are made by changing a bitmap's own pixels.
 */
#include "controls/CTrueColorToolBar.h"

namespace {

constexpr int kImageSide = 24;

void FillList(CImageList& list, CBitmap& bitmap, COLORREF crMask)
{
    list.Create(kImageSide, kImageSide, ILC_COLOR24 | ILC_MASK, 1, 1);
    list.Add(&bitmap, crMask);
}

} // namespace

CTrueColorToolBar::CTrueColorToolBar() = default;

CTrueColorToolBar::~CTrueColorToolBar() = default;

void CTrueColorToolBar::LoadTrueColorImages(UINT nIDResource, COLORREF crMask)
{
    m_bmpHot.LoadBitmap(nIDResource);
    FillList(m_ilHot, m_bmpHot, crMask);
    GetToolBarCtrl().SetHotImageList(&m_ilHot);

    m_bmpDisabled.LoadBitmap(nIDResource);
    // The recolouring comes before FillList, since adding to an image list copies the pixels as
    // they are then.
    m_bmpDisabled.MakeDisabledImage(crMask);
    FillList(m_ilDisabled, m_bmpDisabled, crMask);
    GetToolBarCtrl().SetDisabledImageList(&m_ilDisabled);

    m_bmpNormal.LoadBitmap(nIDResource);
    m_bmpNormal.MakeNormalImage(crMask);
    FillList(m_ilNormal, m_bmpNormal, crMask);
    GetToolBarCtrl().SetImageList(&m_ilNormal);
}
